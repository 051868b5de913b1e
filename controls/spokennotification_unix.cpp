#include "spokennotification.h"

// AT-SPI screen readers hear the notification TScreenReaderAnnouncer shows.
void RaiseSpokenNotification(QWidget*, const QString&) {}
