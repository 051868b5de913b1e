#pragma once

#include <QHeaderView>

class TStringGrid;

// The grid's fixed row 0: drawn by default, then handed to OnDrawCell.
class TStringGridHeader : public QHeaderView
{
    Q_OBJECT
    Q_DISABLE_COPY(TStringGridHeader)

public:
    explicit TStringGridHeader(TStringGrid& Grid);

protected:
    void paintSection(QPainter* Painter, const QRect& Rect, int LogicalIndex) const override;

private:
    TStringGrid& FGrid;
};
