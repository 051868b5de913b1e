#pragma once

class QString;
class QWidget;

// Makes the screen readers of the system speak Text as a notification of the
// window Source is in, without moving the keyboard focus. On Windows this is
// UI Automation's notification event, which Narrator and NVDA speak and which
// Qt 6.4 does not raise; elsewhere the notification TScreenReaderAnnouncer
// shows is what is heard, and this does nothing.
void RaiseSpokenNotification(QWidget* Source, const QString& Text);
