#pragma once

#include <QIcon>
#include <QImage>

// The pocket calculator drawn as a 32 x 32 pixel picture. Larger renditions
// repeat its pixels, so the drawing stays crisp at any scale.
QImage ApplicationIconImage(int Size);

// Every rendition the program offers its window manager and high-DPI screens.
QIcon ApplicationIcon();

constexpr int ApplicationIconBaseSize = 32;
constexpr int ApplicationIconLargeSize = 128;
