/*
 * Steers Qt through process-wide state: an environment variable read as QApplication is
 * constructed, then static settings.
 */
#include "offscreenstart.h"

#include <QApplication>

void ChooseOffscreenUnlessNamed()
{
    // A variable set but empty counts as unset, so it is overwritten too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

void KeepPixelsStill()
{
    QApplication::setCursorFlashTime(0);
    QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false);
    QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, false);
    QApplication::setEffectEnabled(Qt::UI_AnimateMenu, false);
}
