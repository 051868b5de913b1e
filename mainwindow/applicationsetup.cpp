#include "applicationsetup.h"

#include "applicationicon.h"

#include <QApplication>

void SetUpApplication(QApplication& Application)
{
    Application.setApplicationName(QStringLiteral("quelt-pontszamitas"));
    Application.setApplicationDisplayName(QStringLiteral("Quelt pontszámítás"));
    Application.setDesktopFileName(QStringLiteral("quelt-pontszamitas"));
    Application.setWindowIcon(ApplicationIcon());
}
