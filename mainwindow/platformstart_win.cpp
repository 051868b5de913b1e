#include "platformstart.h"

#include <QApplication>

// Windows always has a desktop to open the window on: there is no missing
// display to explain.
TPlatformStartGuard::TPlatformStartGuard() = default;
TPlatformStartGuard::~TPlatformStartGuard() = default;

// Windows closes a program from outside (taskkill without /F, a session
// ending) by sending WM_CLOSE to its window, which Qt turns into the same
// close event as the close button's: the program ends with status 0 as it is.
void QuitOnTerminationSignals() {}

void UsePlatformLook()
{
    QApplication::setStyle(QStringLiteral("windowsvista"));
}
