#pragma once

#include <QStyledItemDelegate>

class TStringGrid;

// Draws a grid cell by default, hands it to the grid's OnDrawCell, and then
// marks the current cell with a dotted focus rectangle.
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
