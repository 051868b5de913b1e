#include "tstringgrid.h"
#include "uitestfixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QPaintEvent>
#include <QTest>

namespace {

// Collects what a widget was asked to repaint.
class TPaintRecorder : public QObject
{
public:
    using QObject::QObject;
    QRegion Painted;

protected:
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
    EXPECT_EQ(Body.Painted, QRegion(Expected));

    TPaintRecorder Header;
    Grid.horizontalHeader()->viewport()->installEventFilter(&Header);
    Body.Painted = {};
    Grid.SetCell(2, 0, "Fej");
    QApplication::processEvents();
    EXPECT_TRUE(Body.Painted.isEmpty());
    const QHeaderView* View = Grid.horizontalHeader();
    EXPECT_EQ(Header.Painted.boundingRect(),
              QRect(View->sectionViewportPosition(2), 0, View->sectionSize(2), View->height()));
}

TEST_F(TStringGridTest, OnDrawCellSeesEveryCellAfterItsDefaultDrawing)
{
    Grid.SetCell(0, 0, "Fej");
    Grid.SetCell(2, 30, "utolsó");
    QSet<std::pair<int, int>> Seen;
    Grid.SetOnDrawCell([&](TStringGrid& Sender, TCanvas&, int ACol, int ARow, const QRect& Rect,
                           TGridDrawState State) {
        EXPECT_EQ(&Sender, &Grid);
        EXPECT_EQ(Rect.height(), 21);
        EXPECT_EQ(ARow == 0, State.testFlag(TGridDrawStateFlag::gdFixed));
        Seen.insert({ACol, ARow});
    });
    Grid.scrollToBottom();
    Grid.viewport()->repaint();
    Grid.horizontalHeader()->viewport()->repaint();
    EXPECT_TRUE(Seen.contains({0, 0}));
    EXPECT_TRUE(Seen.contains({2, 0}));
    EXPECT_TRUE(Seen.contains({2, 30}));
}

TEST_F(TStringGridTest, KeepsTextsAndIgnoresCellsOutsideTheGrid)
{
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
