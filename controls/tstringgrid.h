#pragma once

#include "tcanvas.h"
#include "textwidths.h"

#include <QFlags>
#include <QTableView>

#include <functional>

class TStringGridModel;

enum class TGridDrawStateFlag
{
    gdSelected = 0x1,
    gdFocused = 0x2,
    gdFixed = 0x4
};
Q_DECLARE_FLAGS(TGridDrawState, TGridDrawStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridDrawState)

// A read-only grid of texts addressed by (column, row). Row 0 is a fixed
// header row that stays in view while the other rows scroll under it. Every
// cell, the header included, is painted by OnDrawCell where it is set, and
// otherwise drawn by default.
class TStringGrid : public QTableView
{
    Q_OBJECT
    Q_DISABLE_COPY(TStringGrid)
    // uic sets a property from the form through a setter named set<Property>,
    // hence the lower-case setters among this grid's upper-case names.
    Q_PROPERTY(int ColCount READ ColCount WRITE setColCount)
    Q_PROPERTY(int RowCount READ RowCount WRITE setRowCount)
    Q_PROPERTY(int DefaultRowHeight READ DefaultRowHeight WRITE setDefaultRowHeight)

public:
    using TDrawCellEvent = std::function<void(TStringGrid& Sender, TCanvas& Canvas, int ACol,
                                              int ARow, const QRect& Rect, TGridDrawState State)>;

    explicit TStringGrid(QWidget* Parent = nullptr);

    int ColCount() const;
    void setColCount(int Count);
    // Includes the fixed row.
    int RowCount() const;
    void setRowCount(int Count);
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    void setDefaultRowHeight(int Height);

    int ColWidth(int ACol) const;
    void SetColWidth(int ACol, int Width);

    QString Cell(int ACol, int ARow) const;
    // Stores the text and repaints that cell alone.
    void SetCell(int ACol, int ARow, const QString& Text);

    // Where the cell is now, in the grid's own coordinates.
    QRect CellRect(int ACol, int ARow) const;

    // Every cell, the fixed row first: as lines of tab-separated texts and as
    // an HTML table, which spreadsheets paste as columns.
    QString CellsAsText() const;
    QString CellsAsHtml() const;
    // Puts every cell on the clipboard in both forms. The grid's copy key
    // (Ctrl+C) and its context menu's one entry, CopyAction, do this.
    void CopyCells() const;
    QAction* CopyAction() const { return FCopyAction; }

    // Screen readers hear Spoken for a cell that shows Shown. Each row is
    // heard with its first column's text as its header.
    void SetSpokenText(const QString& Shown, const QString& Spoken);

    void SetOnDrawCell(TDrawCellEvent Handler) { FOnDrawCell = std::move(Handler); }
    // Paints one cell: by OnDrawCell where it is set, which paints the whole
    // cell; otherwise by default, the cell's background filled and its text
    // written at its left.
    void DrawCell(QPainter& Painter, int ACol, int ARow, const QRect& Rect, TGridDrawState State);

protected:
    void focusInEvent(QFocusEvent* Event) override;

private:
    void AnnounceCurrentCell();

    TStringGridModel* FModel;
    QAction* FCopyAction;
    int FDefaultRowHeight = 24;
    TDrawCellEvent FOnDrawCell;
    TTextWidths FTextWidths;
};
