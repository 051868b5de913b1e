#pragma once

#include "applicationiconsizes.h"

#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>

#include <array>

// The application's icon: a pocket calculator showing "500", described in a
// 32 x 32 unit square (with a simpler 16-unit one for the smallest sizes).
// Small renditions are drawn on whole pixels without smoothing, so they stay
// crisp; large ones are smoothed, with rounded corners.

// The sizes the window offers its window manager, which shows a window's icon
// at 16 to 48 pixels (title bar, task bar, window switcher); docks, menus and
// software centres take larger ones from the installed icon theme. An X11
// window sends every offered size to the X server when it is created.
inline constexpr std::array<int, 4> ApplicationWindowIconSizes{16, 24, 32, 48};
// Up to this size a rendition is drawn pixel-crisp.
inline constexpr int ApplicationIconLargestCrispSize = 32;

QImage ApplicationIconImage(int Size);

// One rendition of each of ApplicationIconSizes, smallest first.
QList<QImage> ApplicationIconImages();

// The same drawing as a scalable SVG document.
QString ApplicationIconSvg();

// The window's icon: it offers ApplicationWindowIconSizes, and draws any
// size asked of it (a high-DPI screen's) on demand.
QIcon ApplicationIcon();
