#pragma once

#include <QStyledItemDelegate>

class TStringGrid;

// Has the grid paint a cell, and then marks the current cell with a dotted
// focus rectangle. The style's own item drawing is never used: the grid's
// cells are painted whole by the grid.
class TStringGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY(TStringGridDelegate)

public:
    TStringGridDelegate(TStringGrid& Grid, QObject* Parent);

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override;

private:
    TStringGrid& FGrid;
};
