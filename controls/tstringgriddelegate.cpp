/*
 * Bridges the view's painting to the grid's DrawCell, translating style flags and model positions,
 * then draws the focus frame on top so a handler cannot paint over it.
 */
#include "tstringgriddelegate.h"

#include "tstringgrid.h"

#include <QPainter>

TStringGridDelegate::TStringGridDelegate(TStringGrid& Grid, QObject* Parent)
    : QStyledItemDelegate(Parent), FGrid(Grid)
{}

void TStringGridDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                                const QModelIndex& Index) const
{
    TGridDrawState State;
    if (Option.state & QStyle::State_Selected)
        State |= TGridDrawStateFlag::gdSelected;
    const bool Focused = Option.state & QStyle::State_HasFocus;
    if (Focused)
        State |= TGridDrawStateFlag::gdFocused;
    // Model row 0 is grid row 1, below the fixed row.
    FGrid.DrawCell(*Painter, Index.column(), Index.row() + 1, Option.rect, State);

    if (Focused) {
        Painter->save();
        Painter->setPen(QPen(Option.palette.color(QPalette::Text), 1, Qt::DotLine));
        Painter->setBrush(Qt::NoBrush);
        // A one-pixel outline reaches one pixel past its rectangle, so an 80 by 24 cell is
        // outlined as 79 by 23.
        Painter->drawRect(Option.rect.adjusted(0, 0, -1, -1));
        Painter->restore();
    }
}
