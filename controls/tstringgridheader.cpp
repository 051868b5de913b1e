#include "tstringgridheader.h"

#include "tstringgrid.h"

#include <QPainter>

TStringGridHeader::TStringGridHeader(TStringGrid& Grid)
    : QHeaderView(Qt::Horizontal, &Grid), FGrid(Grid)
{}

QSize TStringGridHeader::sizeHint() const
{
    return {length(), maximumHeight()};
}

void TStringGridHeader::paintSection(QPainter* Painter, const QRect& Rect, int LogicalIndex) const
{
    // The grid paints the whole section; the style's header drawing is not
    // used.
    FGrid.DrawCell(*Painter, LogicalIndex, 0, Rect, TGridDrawStateFlag::gdFixed);
}

void TStringGridHeader::paintEvent(QPaintEvent* Event)
{
    QHeaderView::paintEvent(Event);
    const int ColumnsEnd = length() - offset();
    if (ColumnsEnd < viewport()->width()) {
        QPainter Painter(viewport());
        Painter.fillRect(QRect(ColumnsEnd, 0, viewport()->width() - ColumnsEnd, height()),
                         FGrid.palette().color(QPalette::Base));
    }
}
