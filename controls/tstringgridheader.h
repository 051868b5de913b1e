#pragma once

#include <QHeaderView>

class TStringGrid;

// The grid's fixed row 0, each section painted by the grid. Past the last
// column it shows the grid's background, as the rows below do.
class TStringGridHeader : public QHeaderView
{
    Q_OBJECT
    Q_DISABLE_COPY(TStringGridHeader)

public:
    explicit TStringGridHeader(TStringGrid& Grid);

    // The grid fixes the header's height and every column's width, so the
    // size is known without measuring the header texts through the style.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void paintSection(QPainter* Painter, const QRect& Rect, int LogicalIndex) const override;

private:
    TStringGrid& FGrid;
};
