#include "applicationsetup.h"

#include "applicationicon.h"

#include <QApplication>
#include <QFont>

void SetUpApplication(QApplication& Application)
{
    Application.setApplicationName(QStringLiteral("quelt-pontszamitas"));
    Application.setApplicationDisplayName(QStringLiteral("Quelt pontszámítás"));
    Application.setDesktopFileName(QStringLiteral("quelt-pontszamitas"));
    Application.setWindowIcon(ApplicationIcon());
    // The window's font is MS Sans Serif; where it is missing, the nearest sans
    // serif that has every Hungarian accented letter. Substituting here, before
    // any window exists, lets the font be looked up once.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Microsoft Sans Serif"),
                                QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                QStringLiteral("DejaVu Sans")});
}
