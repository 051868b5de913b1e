#include "applicationsetup.h"

#include <QApplication>
#include <QIcon>

void SetUpApplication(QApplication& Application)
{
    Application.setApplicationName(QStringLiteral("quelt-pontszamitas"));
    Application.setApplicationDisplayName(QStringLiteral("Quelt pontszámítás"));
    Application.setDesktopFileName(QStringLiteral("quelt-pontszamitas"));
    Application.setWindowIcon(QIcon(QStringLiteral(":/icons/quelt-pontszamitas.xpm")));
}
