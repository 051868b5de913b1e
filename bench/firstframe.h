#pragma once

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

// Ends the event loop right after the window's first frame is painted.
class TQuitAfterFirstFrame : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint)
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return QObject::eventFilter(Watched, Event);
    }
};

inline int ShowUntilFirstFrame(QWidget& Window)
{
    TQuitAfterFirstFrame Quitter;
    Window.installEventFilter(&Quitter);
    Window.show();
    return QApplication::exec();
}
