#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

// A Windows icon file holding the given square renditions, smallest first:
// 32-bit bitmaps with an AND mask up to 128 pixels, which every version of
// Windows and every resource tool reads, and PNG from 256 pixels, as Windows
// itself stores its large icons.
QByteArray IcoFile(const QList<QImage>& Renditions);
