#pragma once

#include "tcanvas.h"

#include <QRect>

// Three-dimensional edges of two lines each, in the palette's colours.
enum TEdge
{
    EDGE_RAISED, // light outside top-left, dark outside bottom-right
    EDGE_SUNKEN, // dark outside top-left, light outside bottom-right
};

enum TBorderFlag
{
    BF_LEFT = 0x1,
    BF_TOP = 0x2,
    BF_RIGHT = 0x4,
    BF_BOTTOM = 0x8,
    BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM,
};

// Draws the edge on the sides of Rect that Flags names, inside the rectangle.
void DrawEdge(TCanvasHandle Dc, const QRect& Rect, TEdge Edge, int Flags);
