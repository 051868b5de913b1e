#pragma once

// Start-up and shut-down where the systems differ (platformstart_unix.cpp,
// platformstart_win.cpp).

// Where no display can be opened (on Unix), Qt prints a plugin diagnosis with advice to
// reinstall and aborts. While this guard lives (around the QApplication's
// construction), that ends instead with one line that says what is missing
// and exit status 1. Qt's other messages of those moments reach the previous
// message handler once the platform is up.
class TPlatformStartGuard
{
public:
    TPlatformStartGuard();
    ~TPlatformStartGuard();
    TPlatformStartGuard(const TPlatformStartGuard&) = delete;
    TPlatformStartGuard& operator=(const TPlatformStartGuard&) = delete;
};

// A request from outside to end (on Unix SIGTERM and SIGINT: a session
// ending, a service manager, Ctrl+C in a terminal) closes the program as its
// window's close button does, with exit status 0, instead of killing it.
void QuitOnTerminationSignals();

// The look of the window's controls. On Windows the classic one, windowsvista,
// on Windows 10 and 11 alike (Qt would pick windows11 on Windows 11); on Unix
// the desktop's own.
void UsePlatformLook();
