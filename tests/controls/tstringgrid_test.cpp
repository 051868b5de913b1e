/*
 * Checks how TStringGrid stores and paints its cells: a test writes cells or sets a draw handler,
 * lets the paint events run, and then looks at repaint regions, grabbed pixels or call counts. The
 * shared fixture shows a grid of 3 columns and 31 rows. Row 0 is drawn by the horizontal header
 * and rows 1 to 30 come from the model, so grid row R is model row R - 1. Header and body paint in
 * viewports of their own, and a test that covers both has to watch or repaint each of them.
 */
#include "ink.h"
#include "tcanvas.h"
#include "tstringgrid.h"
#include "uitestfixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QPaintEvent>
#include <QProxyStyle>
#include <QTest>

namespace {

// Collects what a widget was asked to repaint.
class TPaintRecorder : public QObject
{
public:
    using QObject::QObject;
    QRegion Painted;

protected:
    // Adds up the regions of successive paint events until the test clears Painted. The event is
    // passed on unfiltered, so the watched widget still paints itself.
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint)
            Painted += static_cast<QPaintEvent*>(Event)->region();
        return QObject::eventFilter(Watched, Event);
    }
};

class TStringGridTest : public UiTest
{
protected:
    void SetUp() override
    {
        // 31 rows of 21 pixels need 651 pixels and the grid is 300 high, so the last rows are out
        // of sight until a test scrolls. Waiting for exposure and draining the events here keeps
        // the first full paint out of what a test records later.
        UiTest::SetUp();
        Grid.setColCount(3);
        Grid.setRowCount(31);
        Grid.setDefaultRowHeight(21);
        Grid.resize(420, 300);
        Grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Grid));
        QApplication::processEvents();
    }

    TStringGrid Grid;
};

TEST_F(TStringGridTest, WritingACellRepaintsThatCellAlone)
{
    TPaintRecorder Body;
    Grid.viewport()->installEventFilter(&Body);
    Grid.SetCell(1, 2, "42");
    QApplication::processEvents();
    const QRect Expected = Grid.visualRect(Grid.model()->index(1, 1));
    // Equality of regions fails for a missing repaint as well as for one that spills into a
    // neighbouring cell.
    EXPECT_EQ(Body.Painted, QRegion(Expected));

    TPaintRecorder Header;
    Grid.horizontalHeader()->viewport()->installEventFilter(&Header);
    // The filter on the body stays installed, so the region of the first write has to be dropped
    // before the header cell is written.
    Body.Painted = {};
    Grid.SetCell(2, 0, "Fej");
    // Long enough for any delayed layout of the view to run and paint.
    QTest::qWait(50);
    EXPECT_TRUE(Body.Painted.isEmpty());
    const QHeaderView* View = Grid.horizontalHeader();
    EXPECT_EQ(Header.Painted.boundingRect(),
              QRect(View->sectionViewportPosition(2), 0, View->sectionSize(2), View->height()));
}

TEST_F(TStringGridTest, WithoutOnDrawCellCellsAreFilledAndWrittenByDefault)
{
    Grid.SetCell(1, 0, "Fej");
    Grid.SetCell(1, 2, "42");
    const QImage Image = Grid.grab().toImage();
    // Built from the RGB value so that it compares equal to the opaque colours read from the
    // image.
    const QColor Base(Grid.palette().color(QPalette::Base).rgb());
    const QColor Button(Grid.palette().color(QPalette::Button).rgb());
    const QRect Header = Grid.CellRect(1, 0);
    const QRect Body = Grid.CellRect(1, 2);
    // Sampled two pixels inside the right edge, away from the text at the left.
    EXPECT_EQ(Image.pixelColor(Header.right() - 2, Header.center().y()), Button);
    EXPECT_EQ(Image.pixelColor(Body.right() - 2, Body.center().y()), Base);
    // The texts are written at the cells' left.
    for (const auto& [Name, Cell] : {std::pair{"header", Header}, std::pair{"row", Body}}) {
        SCOPED_TRACE(Name);
        const TInk Ink = TInk::In(Image, Cell);
        EXPECT_GT(Ink.Pixels, 10);
        EXPECT_LE(Ink.Left - Cell.left(), 4);
    }
    // Cell (1, 4) was never written, so this shows that the fill alone does not count as ink.
    const TInk Empty = TInk::In(Image, Grid.CellRect(1, 4));
    EXPECT_EQ(Empty.Pixels, 0);
}

TEST_F(TStringGridTest, OnDrawCellPaintsEveryCellAndNothingElseDoes)
{
    Grid.SetCell(0, 0, "Fej");
    Grid.SetCell(2, 30, "utolsó");
    QSet<std::pair<int, int>> Seen;
    Grid.SetOnDrawCell([&](TStringGrid& Sender, TCanvas& Canvas, int ACol, int ARow,
                           const QRect& Rect, TGridDrawState State) {
        EXPECT_EQ(&Sender, &Grid);
        // A clear brush: no default drawing may show through.
        Canvas.SetBrushColor(Qt::magenta);
        Canvas.FillRect(Rect);
        EXPECT_EQ(Rect.height(), 21);
        EXPECT_EQ(ARow == 0, State.testFlag(TGridDrawStateFlag::gdFixed));
        Seen.insert({ACol, ARow});
    });
    // Row 30 becomes visible only by scrolling, while the header stays in place. repaint() paints
    // before it returns, so Seen is filled when it is checked.
    Grid.scrollToBottom();
    Grid.viewport()->repaint();
    Grid.horizontalHeader()->viewport()->repaint();
    EXPECT_TRUE(Seen.contains({0, 0}));
    EXPECT_TRUE(Seen.contains({2, 0}));
    EXPECT_TRUE(Seen.contains({2, 30}));
    // Every cell is the handler's alone: the header's and the rows' own
    // drawing does not run, so no cell shows anything but its fill.
    const QImage Image = Grid.grab().toImage();
    for (const QRect& Cell : {Grid.CellRect(2, 30), Grid.CellRect(0, 0)})
        for (int X = Cell.left(); X <= Cell.right(); ++X)
            for (int Y = Cell.top(); Y <= Cell.bottom(); ++Y)
                ASSERT_EQ(Image.pixelColor(X, Y), QColor(Qt::magenta)) << X << ", " << Y;
}

// Counts the style's item and header drawing.
class TCountingStyle : public QProxyStyle
{
public:
    void drawControl(ControlElement Element, const QStyleOption* Option, QPainter* Painter,
                     const QWidget* Widget) const override
    {
        if (Element == CE_ItemViewItem || Element == CE_Header || Element == CE_HeaderSection ||
            Element == CE_HeaderLabel)
            ++Draws;
        QProxyStyle::drawControl(Element, Option, Painter, Widget);
    }
    // Mutable because drawControl is const.
    mutable int Draws = 0;
};

TEST_F(TStringGridTest, EachCellIsPaintedOnce)
{
    // setStyle does not take ownership, so the grid is made the parent that deletes the style.
    // Grid and header share the one object, and Draws counts for both.
    auto* Style = new TCountingStyle;
    Style->setParent(&Grid);
    Grid.setStyle(Style);
    Grid.horizontalHeader()->setStyle(Style);
    int Handled = 0;
    Grid.SetOnDrawCell(
        [&](TStringGrid&, TCanvas&, int, int, const QRect&, TGridDrawState) { ++Handled; });
    Grid.viewport()->repaint();
    Grid.horizontalHeader()->viewport()->repaint();
    // More than ten rows of three cells fit in 300 pixels. This proves that painting took place,
    // without which a count of zero draws would mean nothing.
    EXPECT_GT(Handled, 3 * 10);
    EXPECT_EQ(Style->Draws, 0) << "the style drew cells that the handler paints";
}

TEST_F(TStringGridTest, KeepsTextsAndIgnoresCellsOutsideTheGrid)
{
    // Valid columns are 0 to 2 and valid rows 0 to 30, so (2, 30) is the last cell and the three
    // writes after it each miss the grid by one.
    Grid.SetCell(2, 30, "x");
    Grid.SetCell(3, 1, "kívül");
    Grid.SetCell(0, 31, "kívül");
    Grid.SetCell(-1, 0, "kívül");
    EXPECT_EQ(Grid.Cell(2, 30), "x");
    EXPECT_EQ(Grid.Cell(3, 1), "");
    EXPECT_EQ(Grid.model()->rowCount(), 30);
    EXPECT_EQ(Grid.model()->columnCount(), 3);
}

} // namespace
