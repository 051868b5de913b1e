#pragma once

#include <QWidget>

class QString;

// Makes a screen reader say a short text without moving the keyboard focus.
// Qt 6.4 has no announcement of its own (it comes with Qt 6.8), and the
// changes of a name or description it reports carry no text a screen reader
// can speak (Orca 43 fails on them); a notification that shows is spoken.
// So this is an empty, never drawn notification: each announcement names it
// with the text and shows it anew. On Windows, where Qt 6.4 raises no UI
// Automation event for it, the announcement is also raised as UI
// Automation's notification (spokennotification.h).
class TScreenReaderAnnouncer : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TScreenReaderAnnouncer)

public:
    explicit TScreenReaderAnnouncer(QWidget* Parent);

    void Announce(const QString& Text);
};
