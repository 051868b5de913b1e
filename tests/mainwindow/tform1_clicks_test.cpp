#include "difficulties.h"
#include "tform1testfixture.h"

#include <QAbstractItemView>
#include <QSignalSpy>
#include <qpa/qwindowsysteminterface.h>

#include <ostream>

namespace {

// A click as a window system delivers it: the press and the release are both
// queued before either is handled, and the focus moves on the press. Whatever
// the press sets off may therefore meet the release.
void ClickAsTheWindowSystem(QWidget* Target, QPoint At)
{
    using TWsi = QWindowSystemInterface;
    QWidget* Top = Target->window();
    const QPointF Local = Target->mapTo(Top, At);
    const QPointF Global = Target->mapToGlobal(At);
    TWsi::handleMouseEvent<TWsi::AsynchronousDelivery>(Top->windowHandle(), Local, Global,
                                                       Qt::LeftButton, Qt::LeftButton,
                                                       QEvent::MouseButtonPress);
    TWsi::handleMouseEvent<TWsi::AsynchronousDelivery>(Top->windowHandle(), Local, Global,
                                                       Qt::NoButton, Qt::LeftButton,
                                                       QEvent::MouseButtonRelease);
    // The click, then whatever it left posted (the edit's tidy among them).
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Castle counts that the edit tidies as the focus leaves it.
struct TTidyCase
{
    const char* Name;
    const char* Typed;
    const char* Tidied;
    int32_t Castles;
    bool Hungarian;
};

void PrintTo(const TTidyCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

const TTidyCase TidyCases[] = {
    {"LeadingZeros", "007", "7", 7, false},
    {"MinusZero", "-0", "0", 0, false},
    {"HungarianTrailingZero", "1,50", "1,5", 1, true},
    {"Empty", "", "0", 0, false},
    // The one tidy that changes the value: 15 decimals round to 14.
    {"RoundedToTheNextWholeCastle", "0.999999999999999", "1", 1, false},
};

class TForm1ClickAfterTidyTest : public TShownForm1Test,
                                 public testing::WithParamInterface<TTidyCase>
{
protected:
    void SetUp() override
    {
        TShownForm1Test::SetUp();
        if (GetParam().Hungarian)
            Edit()->setLocale(QLocale(QLocale::Hungarian, QLocale::Hungary));
    }

    // Types the count and leaves it with a click on Target.
    void TypeThenClick(QWidget* Target, QPoint At)
    {
        TypeCastles(QString::fromUtf8(GetParam().Typed));
        ASSERT_TRUE(Edit()->hasFocus());
        ClickAsTheWindowSystem(Target, At);
        EXPECT_EQ(Edit()->text(), QString::fromUtf8(GetParam().Tidied));
    }
};

TEST_P(TForm1ClickAfterTidyTest, EachCheckBoxTicksOnceAndTheTableFollowsBoth)
{
    const int32_t Castles = GetParam().Castles;
    const struct
    {
        QCheckBox* Box;
        TScoreInputs Then;
    } Clicks[] = {{Enemies(), {Castles, Lehetetlen, false, true}},
                  {Grail(), {Castles, Lehetetlen, false, false}}};
    for (const auto& [Box, Then] : Clicks) {
        SCOPED_TRACE(Box->objectName().toStdString());
        QSignalSpy Toggles(Box, &QCheckBox::toggled);
        TypeThenClick(Box, QPoint(6, 8));
        EXPECT_EQ(Toggles.count(), 1);
        EXPECT_FALSE(Box->isChecked());
        EXPECT_FALSE(Box->isDown()) << "left drawn half pressed";
        EXPECT_TRUE(Box->hasFocus());
        EXPECT_TRUE(GridShows(ComputeScoreTable(Then)));
    }
}

TEST_P(TForm1ClickAfterTidyTest, TheDifficultyBoxArrowOpensItsList)
{
    // Qt 6.8's windowsvista style makes a hidden top-level helper window the
    // first time it draws the list. Wine activates that window, which Windows
    // does not, and the program loses the focus, which closes the list. The
    // list is opened and closed once beforehand, with the window active
    // again, so that under Wine the click meets what it meets on Windows.
    Combo()->showPopup();
    QCoreApplication::processEvents();
    Combo()->hidePopup();
    ASSERT_TRUE(ShowActive(*Form));
    Edit()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Edit()->hasFocus(); }));
    TypeThenClick(Combo(), QPoint(Combo()->width() - 6, Combo()->height() / 2));
    EXPECT_TRUE(Combo()->view()->isVisible());
    EXPECT_TRUE(GridShows(ComputeScoreTable({GetParam().Castles, Lehetetlen, true, true})));
    Combo()->hidePopup();
}

TEST_P(TForm1ClickAfterTidyTest, AGridCellBecomesCurrent)
{
    TypeThenClick(Grid(), Grid()->CellRect(1, 3).center());
    EXPECT_TRUE(Grid()->hasFocus());
    EXPECT_EQ(Grid()->currentIndex(), Grid()->model()->index(2, 1));
    EXPECT_TRUE(GridShows(ComputeScoreTable({GetParam().Castles, Lehetetlen, true, true})));
}

INSTANTIATE_TEST_SUITE_P(Counts, TForm1ClickAfterTidyTest, testing::ValuesIn(TidyCases),
                         [](const testing::TestParamInfo<TTidyCase>& Info) {
                             return std::string(Info.param.Name);
                         });

} // namespace
