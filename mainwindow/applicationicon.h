#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

#include <array>

// The application's icon: a pocket calculator showing "500", described in a
// 32 x 32 unit square (with a simpler 16-unit one for the smallest sizes).
// Small renditions are drawn on whole pixels without smoothing, so they stay
// crisp; large ones are smoothed, with rounded corners.

// The sizes installed in the icon theme and offered to the window manager.
inline constexpr std::array<int, 7> ApplicationIconSizes{16, 24, 32, 48, 64, 128, 256};
// Up to this size a rendition is drawn pixel-crisp.
inline constexpr int ApplicationIconLargestCrispSize = 32;

QImage ApplicationIconImage(int Size);

// The same drawing as a scalable SVG document.
QString ApplicationIconSvg();

// Every rendition the program offers its window manager and high-DPI screens.
QIcon ApplicationIcon();
