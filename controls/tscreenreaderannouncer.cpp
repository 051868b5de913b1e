/*
 * Speaks texts through a hidden, zero-sized widget that a factory presents to screen readers as a
 * notification.
 */
#include "tscreenreaderannouncer.h"

#include "spokennotification.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QString>

namespace {

QAccessibleInterface* CreateNotification(const QString& ClassName, QObject* Object)
{
    if (ClassName != QLatin1String(TScreenReaderAnnouncer::staticMetaObject.className()))
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(Object), QAccessible::Notification);
}

} // namespace

TScreenReaderAnnouncer::TScreenReaderAnnouncer(QWidget* Parent) : QWidget(Parent)
{
    // The static makes the factory install once, however many announcers are created.
    static const bool FactoryInstalled = [] {
        QAccessible::installFactory(&CreateNotification);
        return true;
    }();
    Q_UNUSED(FactoryInstalled);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    hide();
}

void TScreenReaderAnnouncer::Announce(const QString& Text)
{
    // The name must be set before the widget shows, so that the notification already carries the
    // new text when it appears.
    setAccessibleName(Text);
    // Showing is what is heard: from hidden, every time.
    hide();
    show();
    RaiseSpokenNotification(this, Text);
}
