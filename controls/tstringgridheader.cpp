#include "tstringgridheader.h"

#include "tstringgrid.h"

TStringGridHeader::TStringGridHeader(TStringGrid& Grid)
    : QHeaderView(Qt::Horizontal, &Grid), FGrid(Grid)
{}

void TStringGridHeader::paintSection(QPainter* Painter, const QRect& Rect, int LogicalIndex) const
{
    QHeaderView::paintSection(Painter, Rect, LogicalIndex);
    FGrid.DrawCell(*Painter, LogicalIndex, 0, Rect, TGridDrawStateFlag::gdFixed);
}
