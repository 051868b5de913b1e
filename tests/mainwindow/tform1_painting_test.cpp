#include "ink.h"
#include "tform1testfixture.h"
#include "tpbnumedit.h"

#include <QImage>
#include <QPainter>

namespace {

// The two-line sunken frame just inside each cell's rectangle.
constexpr int EdgeWidth = 2;
constexpr int DayTextMargin = 3;

class TForm1PaintingTest : public TShownForm1Test
{
protected:
    QImage GrabGrid() const { return Grid()->grab().toImage(); }

    // As the 8-bit pixel it is painted with.
    QColor Role(QPalette::ColorRole ColorRole) const
    {
        return QColor(Grid()->palette().color(ColorRole).rgb());
    }

    TInk CellInk(const QImage& Image, int ACol, int ARow) const
    {
        const QRect Cell = Grid()->CellRect(ACol, ARow);
        EXPECT_TRUE(Image.rect().contains(Cell))
            << "cell " << ACol << ", " << ARow << " is in view";
        return TInk::In(Image, Cell.adjusted(EdgeWidth, EdgeWidth, -EdgeWidth, -EdgeWidth));
    }
};

TEST_F(TForm1PaintingTest, HeaderIsButtonFaceAndTableRowsAreWindowBackground)
{
    const QImage Image = GrabGrid();
    ASSERT_NE(Role(QPalette::Button), Role(QPalette::Base));
    for (int Col = 0; Col < ScoreColumnCount; ++Col) {
        const QRect Header = Grid()->CellRect(Col, 0);
        EXPECT_EQ(Image.pixelColor(Header.left() + 4, Header.center().y()), Role(QPalette::Button))
            << "column " << Col;
        const QRect Cell = Grid()->CellRect(Col, 3);
        EXPECT_EQ(Image.pixelColor(Cell.left() + 4, Cell.center().y()), Role(QPalette::Base))
            << "column " << Col;
    }
}

TEST_F(TForm1PaintingTest, EveryCellHasASunkenFrame)
{
    const QImage Image = GrabGrid();
    for (const QPoint Cell : {QPoint(0, 0), QPoint(2, 0), QPoint(0, 1), QPoint(1, 7)}) {
        const QRect R = Grid()->CellRect(Cell.x(), Cell.y());
        const int X = R.left() + 6; // clear of centred and right-aligned text
        const int Y = R.center().y();
        SCOPED_TRACE(testing::Message() << "cell " << Cell.x() << ", " << Cell.y());
        EXPECT_EQ(Image.pixelColor(X, R.top()), Role(QPalette::Dark));
        EXPECT_EQ(Image.pixelColor(X, R.top() + 1), Role(QPalette::Shadow));
        EXPECT_EQ(Image.pixelColor(R.left(), Y), Role(QPalette::Dark));
        EXPECT_EQ(Image.pixelColor(R.left() + 1, Y), Role(QPalette::Shadow));
        EXPECT_EQ(Image.pixelColor(X, R.bottom()), Role(QPalette::Light));
        EXPECT_EQ(Image.pixelColor(X, R.bottom() - 1), Role(QPalette::Midlight));
        EXPECT_EQ(Image.pixelColor(R.right(), Y), Role(QPalette::Light));
        EXPECT_EQ(Image.pixelColor(R.right() - 1, Y), Role(QPalette::Midlight));
    }
}

TEST_F(TForm1PaintingTest, HeaderAndScoresAreCentred)
{
    const QImage Image = GrabGrid();
    for (const QPoint Cell : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(0, 12)}) {
        const QRect R = Grid()->CellRect(Cell.x(), Cell.y());
        const TInk Ink = CellInk(Image, Cell.x(), Cell.y());
        ASSERT_GE(Ink.Left, 0);
        const int LeftGap = Ink.Left - R.left();
        const int RightGap = R.right() - Ink.Right;
        EXPECT_LE(std::abs(LeftGap - RightGap), 2)
            << "cell " << Cell.x() << ", " << Cell.y() << ": " << LeftGap << " vs " << RightGap;
    }
}

// Each text drawn again on its own at the position the alignment rules give,
// in a font fixed for the test: its ink must fall on exactly the same pixels.
TEST_F(TForm1PaintingTest, TextsSitExactlyWhereTheAlignmentRulesPutThem)
{
    QFont Fixed(QStringLiteral("DejaVu Sans"));
    Fixed.setPixelSize(12);
    Grid()->setFont(Fixed);
    TypeCastles("0"); // rows 1 and 2 show "-"
    const QImage Image = GrabGrid();

    constexpr int TextTop = 3; // below the cell's top edge
    constexpr int DayRoom = 3; // between a day's text and the cell's right edge
    const struct
    {
        const char* Name;
        int ACol, ARow;
        bool Centred;
    } Cells[] = {{"ScoreHeader", 0, 0, true}, {"MaximumHeader", 2, 0, true},
                 {"Score", 0, 1, true},       {"NoDayRange", 1, 1, false},
                 {"Days", 2, 3, false},       {"LaterDays", 1, 12, false}};
    for (const auto& Cell : Cells) {
        SCOPED_TRACE(Cell.Name);
        const QRect R = Grid()->CellRect(Cell.ACol, Cell.ARow);
        ASSERT_TRUE(Image.rect().contains(R));
        const QString Text = Grid()->Cell(Cell.ACol, Cell.ARow);
        QFont Font = Fixed;
        Font.setBold(Cell.Centred);
        const QFontMetrics Metrics(Font, Grid());
        const int Width = Metrics.horizontalAdvance(Text);
        const int RectRight = R.left() + R.width();
        const int X =
            Cell.Centred ? (R.left() + RectRight - Width) / 2 : RectRight - Width - DayRoom;

        QImage Expected(Image.size(), Image.format());
        Expected.fill(Qt::white);
        QPainter Painter(&Expected);
        Painter.setFont(Font);
        Painter.setPen(Qt::black);
        Painter.drawText(QPoint(X, R.top() + TextTop + Metrics.ascent()), Text);
        Painter.end();

        const QRect Inside = R.adjusted(EdgeWidth, EdgeWidth, -EdgeWidth, -EdgeWidth);
        EXPECT_EQ(TInk::In(Image, Inside).Box(), TInk::In(Expected, Inside).Box())
            << Text.toStdString();
    }
}

TEST_F(TForm1PaintingTest, ScoresAreBoldAndDaysRegular)
{
    TypeCastles("506"); // row 1: score 500, days 1 to 500
    ASSERT_EQ(RowTexts(1), QStringList({"500", "1", "500"}));
    const QImage Image = GrabGrid();
    const TInk Score = CellInk(Image, 0, 1);
    const TInk Day = CellInk(Image, 2, 1);
    EXPECT_GT(Score.Pixels * 100, Day.Pixels * 115)
        << "bold " << Score.Pixels << " ink pixels, regular " << Day.Pixels;
}

TEST_F(TForm1PaintingTest, DayNumbersAndDashesEndThreePixelsFromTheRight)
{
    TypeCastles(""); // rows 1 and 2 have no day range
    ASSERT_EQ(RowTexts(1)[1], "-");
    const QImage Image = GrabGrid();
    for (const QPoint Cell : {QPoint(1, 1), QPoint(2, 2), QPoint(1, 3), QPoint(2, 10)}) {
        const QRect R = Grid()->CellRect(Cell.x(), Cell.y());
        const TInk Ink = CellInk(Image, Cell.x(), Cell.y());
        ASSERT_GE(Ink.Right, 0);
        const int Gap = R.right() - Ink.Right; // pixels clear of ink at the right
        EXPECT_GE(Gap, DayTextMargin) << Grid()->Cell(Cell.x(), Cell.y()).toStdString();
        EXPECT_LE(Gap, DayTextMargin + 3) << Grid()->Cell(Cell.x(), Cell.y()).toStdString();
        EXPECT_GT(Ink.Left - R.left(), R.width() / 2) << "text is on the right half";
    }
}

TEST_F(TForm1PaintingTest, TextIsInThePalettesTextColours)
{
    const QImage Image = GrabGrid();
    const auto Distance = [](const QColor& A, const QColor& B) {
        return std::abs(A.red() - B.red()) + std::abs(A.green() - B.green()) +
               std::abs(A.blue() - B.blue());
    };
    // How near each cell's pixels come to the text colour: a thin stroke is
    // smoothed a little, but comes far nearer than an eighth of the way from
    // the background.
    const auto Nearest = [&](int ACol, int ARow, const QColor& Wanted) {
        const QRect Cell =
            Grid()->CellRect(ACol, ARow).adjusted(EdgeWidth, EdgeWidth, -EdgeWidth, -EdgeWidth);
        int Best = 255 * 3;
        for (int X = Cell.left(); X <= Cell.right(); ++X) {
            for (int Y = Cell.top(); Y <= Cell.bottom(); ++Y) {
                Best = std::min(Best, Distance(Image.pixelColor(X, Y), Wanted));
            }
        }
        return Best;
    };
    const int HeaderSpan = Distance(Role(QPalette::ButtonText), Role(QPalette::Button));
    const int TableSpan = Distance(Role(QPalette::Text), Role(QPalette::Base));
    EXPECT_LT(Nearest(0, 0, Role(QPalette::ButtonText)), HeaderSpan / 8) << "header";
    EXPECT_LT(Nearest(0, 1, Role(QPalette::Text)), TableSpan / 8) << "score";
    EXPECT_LT(Nearest(1, 3, Role(QPalette::Text)), TableSpan / 8) << "days";
}

TEST_F(TForm1PaintingTest, SelectedCellKeepsItsBackgroundAndGetsAFocusRectangle)
{
    const QRect Cell = Grid()->CellRect(1, 5);
    const QPoint InViewport = Cell.center() - Grid()->viewport()->geometry().topLeft();
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, InViewport);
    ASSERT_TRUE(Grid()->hasFocus());
    ASSERT_TRUE(Grid()->selectionModel()->isSelected(Grid()->model()->index(4, 1)));
    QTest::keyClick(Grid(), Qt::Key_Down);
    ASSERT_TRUE(Grid()->selectionModel()->isSelected(Grid()->model()->index(5, 1)));

    const QImage Image = GrabGrid();
    const QRect Selected = Grid()->CellRect(1, 6);
    EXPECT_EQ(Image.pixelColor(Selected.left() + 6, Selected.center().y()), Role(QPalette::Base));
    // The dotted focus rectangle lies on the cell's outer frame line.
    int FrameChanged = 0;
    for (int X = Selected.left(); X < Selected.right(); ++X)
        FrameChanged += Image.pixelColor(X, Selected.top()) != Role(QPalette::Dark);
    EXPECT_GT(FrameChanged, Selected.width() / 4);
    // The cell left behind has its plain frame again.
    const QRect Left = Grid()->CellRect(1, 5);
    EXPECT_EQ(Image.pixelColor(Left.left() + 6, Left.top()), Role(QPalette::Dark));
    EXPECT_EQ(Image.pixelColor(Left.left() + 7, Left.top()), Role(QPalette::Dark));
}

} // namespace
