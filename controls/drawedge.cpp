#include "drawedge.h"

#include <QPainter>

namespace {

// One line of the edge on each side Flags names; Rect's right and bottom are
// its last pixels.
void DrawBorder(QPainter& Painter, const QRect& Rect, const QColor& TopLeft,
                const QColor& BottomRight, int Flags)
{
    const int L = Rect.left(), T = Rect.top(), R = Rect.right(), B = Rect.bottom();
    if (Flags & BF_TOP)
        Painter.fillRect(QRect(QPoint(L, T), QPoint(R - 1, T)), TopLeft);
    if (Flags & BF_LEFT)
        Painter.fillRect(QRect(QPoint(L, T), QPoint(L, B - 1)), TopLeft);
    if (Flags & BF_BOTTOM)
        Painter.fillRect(QRect(QPoint(L, B), QPoint(R, B)), BottomRight);
    if (Flags & BF_RIGHT)
        Painter.fillRect(QRect(QPoint(R, T), QPoint(R, B)), BottomRight);
}

} // namespace

void DrawEdge(TCanvasHandle Dc, const QRect& Rect, TEdge Edge, int Flags)
{
    const QPalette& P = Dc.Palette;
    const bool Sunken = Edge == EDGE_SUNKEN;
    const QColor OuterTopLeft = P.color(Sunken ? QPalette::Dark : QPalette::Midlight);
    const QColor OuterBottomRight = P.color(Sunken ? QPalette::Light : QPalette::Shadow);
    const QColor InnerTopLeft = P.color(Sunken ? QPalette::Shadow : QPalette::Light);
    const QColor InnerBottomRight = P.color(Sunken ? QPalette::Midlight : QPalette::Dark);

    DrawBorder(Dc.Painter, Rect, OuterTopLeft, OuterBottomRight, Flags);
    const QRect Inner(Rect.left() + ((Flags & BF_LEFT) ? 1 : 0),
                      Rect.top() + ((Flags & BF_TOP) ? 1 : 0),
                      Rect.width() - ((Flags & BF_LEFT) ? 1 : 0) - ((Flags & BF_RIGHT) ? 1 : 0),
                      Rect.height() - ((Flags & BF_TOP) ? 1 : 0) - ((Flags & BF_BOTTOM) ? 1 : 0));
    DrawBorder(Dc.Painter, Inner, InnerTopLeft, InnerBottomRight, Flags);
}
