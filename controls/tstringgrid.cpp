/*
 * Builds a text grid from a table view, with grid row 0 living in the horizontal header and the
 * later rows in the view's body. Texts are held by the model, and most calls here pass on to it or
 * to the headers. Painting of a body cell comes from the delegate into DrawCell, which calls the
 * handler or draws the cell itself. Copying and accessibility read the same model, so they do not
 * depend on what is painted.
 */
#include "tstringgrid.h"

#include "tstringgriddelegate.h"
#include "tstringgridheader.h"
#include "tstringgridmodel.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMimeData>
#include <QPainter>

namespace {

constexpr int InitialColCount = 5;
// Counts the fixed row, so a new grid has one header row and four rows that scroll.
constexpr int InitialRowCount = 5;

} // namespace

TStringGrid::TStringGrid(QWidget* Parent)
    : QTableView(Parent), FModel(new TStringGridModel(this)), FCopyAction(new QAction(this))
{
    // No row headers, hidden before anything lays the view out, which would
    // measure all their texts. The column header before the model: set
    // after it, it would meet the model twice.
    verticalHeader()->hide();
    setHorizontalHeader(new TStringGridHeader(*this));
    FModel->SetSize(InitialColCount, InitialRowCount);
    setModel(FModel);
    // The view does not own its delegate; the parent passed here is what deletes it.
    setItemDelegate(new TStringGridDelegate(*this, this));

    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    // Without this, the style's minimum would widen narrow columns set through SetColWidth.
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(0);
    setDefaultRowHeight(FDefaultRowHeight);

    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Tab leaves the grid for the next control instead of walking its cells.
    setTabKeyNavigation(false);

    FCopyAction->setShortcuts(QKeySequence::Copy);
    // The shortcut works only while the grid itself has the focus, so the copy key of other
    // controls in the window is left alone.
    FCopyAction->setShortcutContext(Qt::WidgetShortcut);
    connect(FCopyAction, &QAction::triggered, this, &TStringGrid::CopyCells);
    connect(FModel, &TStringGridModel::HeaderCellChanged, this, [this](int ACol) {
        // CellRect answers in grid coordinates, while the update wants the header's own, so the
        // header's offset is taken off again.
        horizontalHeader()->viewport()->update(
            CellRect(ACol, 0).translated(-horizontalHeader()->geometry().topLeft()));
    });
    addAction(FCopyAction);
    // The menu is built from the widget's actions, so the action added above serves both the key
    // and the menu.
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

int TStringGrid::ColCount() const
{
    return FModel->ColCount();
}

void TStringGrid::setColCount(int Count)
{
    FModel->SetSize(Count, FModel->GridRowCount());
}

int TStringGrid::RowCount() const
{
    return FModel->GridRowCount();
}

void TStringGrid::setRowCount(int Count)
{
    FModel->SetSize(FModel->ColCount(), Count);
}

void TStringGrid::setDefaultRowHeight(int Height)
{
    FDefaultRowHeight = Height;
    verticalHeader()->setDefaultSectionSize(Height);
    // The header shows row 0, so it takes the same height as the body rows.
    horizontalHeader()->setFixedHeight(Height);
}

int TStringGrid::ColWidth(int ACol) const
{
    return horizontalHeader()->sectionSize(ACol);
}

void TStringGrid::SetColWidth(int ACol, int Width)
{
    horizontalHeader()->resizeSection(ACol, Width);
}

QString TStringGrid::Cell(int ACol, int ARow) const
{
    return FModel->Cell(ACol, ARow);
}

void TStringGrid::SetCell(int ACol, int ARow, const QString& Text)
{
    FModel->SetCell(ACol, ARow, Text);
}

QRect TStringGrid::CellRect(int ACol, int ARow) const
{
    const QHeaderView* Header = horizontalHeader();
    // Header and body are separate child widgets, each with its own origin; both branches end by
    // shifting the result into the grid's coordinates.
    if (ARow == 0) {
        const QRect InHeader(Header->sectionViewportPosition(ACol), 0, Header->sectionSize(ACol),
                             Header->height());
        return InHeader.translated(Header->geometry().topLeft());
    }
    // The model's rows leave out the fixed one: grid row 3 is model row 2.
    const QRect InViewport = visualRect(FModel->index(ARow - 1, ACol));
    return InViewport.translated(viewport()->geometry().topLeft());
}

void TStringGrid::DrawCell(QPainter& Painter, int ACol, int ARow, const QRect& Rect,
                           TGridDrawState State)
{
    // The canvas is made anew for each cell, but the width cache belongs to the grid and so lasts
    // from one repaint to the next.
    TCanvas Canvas(Painter, font(), palette(), &FTextWidths);
    // A text wider than its cell must not spill into a neighbour that was
    // already painted.
    Painter.setClipRect(Rect, Qt::IntersectClip);
    if (FOnDrawCell) {
        FOnDrawCell(*this, Canvas, ACol, ARow, Rect, State);
        return;
    }
    // Only the fixed flag affects the default drawing; selection and focus are left to a handler
    // or the delegate.
    const bool Fixed = State.testFlag(TGridDrawStateFlag::gdFixed);
    Canvas.SetBrushColor(palette().color(Fixed ? QPalette::Button : QPalette::Base));
    Canvas.SetFontColor(palette().color(Fixed ? QPalette::ButtonText : QPalette::Text));
    Canvas.FillRect(Rect);
    constexpr int TextMargin = 2;
    Canvas.TextOut(Rect.left() + TextMargin, Rect.top() + TextMargin, Cell(ACol, ARow));
}

QString TStringGrid::CellsAsText() const
{
    QString Text;
    for (int Row = 0; Row < RowCount(); ++Row) {
        for (int Col = 0; Col < ColCount(); ++Col) {
            // Tabs go between cells and a line feed after every row, so two rows of two cells give
            // "a\tb\nc\td\n".
            if (Col > 0)
                Text += u'\t';
            Text += Cell(Col, Row);
        }
        Text += u'\n';
    }
    return Text;
}

QString TStringGrid::CellsAsHtml() const
{
    QString Html = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body><table>\n");
    for (int Row = 0; Row < RowCount(); ++Row) {
        // The fixed row heads the columns.
        const QLatin1StringView Tag(Row == 0 ? "th" : "td");
        Html += QStringLiteral("<tr>");
        for (int Col = 0; Col < ColCount(); ++Col)
            Html += QStringLiteral("<%1>%2</%1>").arg(Tag, Cell(Col, Row).toHtmlEscaped());
        Html += QStringLiteral("</tr>\n");
    }
    return Html + QStringLiteral("</table></body></html>\n");
}

void TStringGrid::CopyCells() const
{
    auto* Data = new QMimeData;
    Data->setText(CellsAsText());
    Data->setHtml(CellsAsHtml());
    // The clipboard takes ownership of the data, so it must not be deleted here. Carrying both
    // forms lets the pasting program choose.
    QGuiApplication::clipboard()->setMimeData(Data);
}

void TStringGrid::SetSpokenText(const QString& Shown, const QString& Spoken)
{
    FModel->SetSpokenText(Shown, Spoken);
}

void TStringGrid::focusInEvent(QFocusEvent* Event)
{
    QTableView::focusInEvent(Event);
    // Qt announces the current cell before the grid itself takes the focus,
    // so a screen reader ends on the grid and reads no cell. Announce the
    // cell again once the grid's own announcement is out.
    QMetaObject::invokeMethod(this, &TStringGrid::AnnounceCurrentCell, Qt::QueuedConnection);
}

void TStringGrid::AnnounceCurrentCell()
{
    const QModelIndex Current = currentIndex();
    // This runs from the event queue, by which time the focus may have moved on or the current
    // cell may be gone.
    if (!hasFocus() || !Current.isValid())
        return;
    QAccessibleInterface* Grid = QAccessible::queryAccessibleInterface(this);
    QAccessibleTableInterface* Table = Grid ? Grid->tableInterface() : nullptr;
    if (!Table)
        return;
    QAccessibleEvent Focus(this, QAccessible::Focus);
    // The focus event is sent for the grid, and the child index tells the screen reader which cell
    // is meant.
    Focus.setChild(Grid->indexOfChild(Table->cellAt(Current.row(), Current.column())));
    QAccessible::updateAccessibility(&Focus);
}
