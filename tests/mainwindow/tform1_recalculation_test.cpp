/*
 * Changes the castle count, the difficulty and the two check boxes, and compares the grid with
 * what ComputeScoreTable gives for the same inputs, in the order castles, difficulty, enemies,
 * grail. Tests that set only some of these rely on the start-up state: 10 castles, Lehetetlen and
 * both boxes ticked. A fill handles waiting events between its rows, so a newer change can start a
 * second fill inside the first; the last tests provoke this. FillCount tells whether a change
 * started a fill at all, and TakeErrors returns the failures reported since it was last called.
 */
#include "difficulties.h"
#include "tcombobox.h"
#include "texceptionhandler.h"
#include "tform1testfixture.h"
#include "tpbnumedit.h"

#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>

#include <random>

namespace {

class TForm1RecalculationTest : public TShownForm1Test
{
protected:
    // A point near the left end, because the boxes reach past the panel's right edge.
    void Click(QCheckBox* Box) { QTest::mouseClick(Box, Qt::LeftButton, {}, QPoint(6, 8)); }

    // Leaves a key press and release in the event queue instead of handling them at once, so that
    // whoever next processes events, a running fill included, delivers them. The queue owns the
    // events and deletes them.
    static void PostKey(QWidget* Target, Qt::Key Key, const QString& Text = {})
    {
        QCoreApplication::postEvent(Target, new QKeyEvent(QEvent::KeyPress, Key, {}, Text));
        QCoreApplication::postEvent(Target, new QKeyEvent(QEvent::KeyRelease, Key, {}, Text));
    }
};

TEST_F(TForm1RecalculationTest, EmptyOrLoneMinusCastleCountReadsAsZero)
{
    const struct
    {
        const char* Name;
        QString Text;
    } Cases[] = {{"Empty", QString()}, {"LoneMinus", QStringLiteral("-")}};
    for (const auto& [Name, Text] : Cases) {
        SCOPED_TRACE(Name);
        TypeCastles(Text);
        // The text stays as typed while the edit has the focus; it is tidied to "0" only on
        // leaving.
        EXPECT_EQ(Edit()->text(), Text);
        EXPECT_EQ(RowTexts(1), QStringList({"500", "-", "-"}));
        EXPECT_EQ(RowTexts(2), QStringList({"498", "-", "-"}));
        EXPECT_EQ(RowTexts(3), QStringList({"496", "1", "4"}));
    }
}

TEST_F(TForm1RecalculationTest, CheckBoxesChangeOnlyTheScores)
{
    Click(Enemies());
    EXPECT_FALSE(Enemies()->isChecked());
    // At this difficulty each box is worth 50 points in row 1: 500 falls to 450 here and to 400
    // below, while the days stay 1 to 4.
    EXPECT_EQ(RowTexts(1), QStringList({"450", "1", "4"}));
    EXPECT_TRUE(GridShows(ComputeScoreTable({10, Lehetetlen, false, true})));

    Grail()->setFocus();
    QTest::keyClick(Grail(), Qt::Key_Space);
    EXPECT_FALSE(Grail()->isChecked());
    EXPECT_EQ(RowTexts(1), QStringList({"400", "1", "4"}));
    EXPECT_TRUE(GridShows(ComputeScoreTable({10, Lehetetlen, false, false})));
}

TEST_F(TForm1RecalculationTest, PickingADifficultyRecomputes)
{
    Combo()->setFocus();
    for (int Up = 0; Up < 3; ++Up)
        QTest::keyClick(Combo(), Qt::Key_Up);
    EXPECT_EQ(Combo()->currentText(), "Normál");
    // Three steps up from Lehetetlen halve the first score, from 500 to 250.
    EXPECT_EQ(RowTexts(1), QStringList({"250", "1", "4"}));
    EXPECT_EQ(RowTexts(30), QStringList({"221", "425", "439"}));

    // The start of a name is enough: the box completes it to the entry and the table follows.
    TypeDifficulty("Kön");
    EXPECT_EQ(Combo()->currentText(), "Könnyű");
    EXPECT_TRUE(GridShows(ComputeScoreTable({10, Konnyu, true, true})));
}

TEST_F(TForm1RecalculationTest, EveryKeystrokeInTheCastleCountRecomputes)
{
    TypeCastles("7");
    EXPECT_TRUE(GridShows(ComputeScoreTable({7, Lehetetlen, true, true})));
    QTest::keyClicks(Edit(), "5");
    EXPECT_TRUE(GridShows(ComputeScoreTable({75, Lehetetlen, true, true})));
    QTest::keyClick(Edit(), Qt::Key_Home);
    QTest::keyClick(Edit(), Qt::Key_Minus);
    EXPECT_TRUE(GridShows(ComputeScoreTable({-75, Lehetetlen, true, true})));
    QTest::keyClick(Edit(), Qt::Key_End);
    // The fraction is dropped, not rounded: -75.9 still counts as -75, where rounding or flooring
    // would give -76.
    QTest::keyClicks(Edit(), ".9");
    EXPECT_TRUE(GridShows(ComputeScoreTable({-75, Lehetetlen, true, true})));
}

TEST_F(TForm1RecalculationTest, OnlyTheCastleCountMovesTheDays)
{
    // Both day texts of all rows in one list, so that a single comparison covers the whole table.
    const auto DayColumns = [this] {
        QStringList Days;
        for (int Row = 1; Row <= ScoreRowCount; ++Row)
            Days << Grid()->Cell(1, Row) << Grid()->Cell(2, Row);
        return Days;
    };
    const QStringList Before = DayColumns();
    Click(Enemies());
    Click(Grail());
    Combo()->setFocus();
    QTest::keyClick(Combo(), Qt::Key_Up);
    EXPECT_EQ(RowTexts(1)[0], "320"); // 200 x 1.6
    EXPECT_EQ(DayColumns(), Before);

    TypeCastles("11");
    EXPECT_NE(DayColumns(), Before);
}

TEST_F(TForm1RecalculationTest, HungarianDecimalCommaIsRead)
{
    // Set on the edit alone; the comma is then its decimal sign, and 12,9 reads as 12.
    Edit()->setLocale(QLocale(QLocale::Hungarian, QLocale::Hungary));
    TypeCastles("12,9");
    EXPECT_TRUE(GridShows(ComputeScoreTable({12, Lehetetlen, true, true})));
}

TEST_F(TForm1RecalculationTest, CastleCountBeyondThe32BitRangeIsClamped)
{
    TypeCastles("99999999999");
    EXPECT_TRUE(GridShows(ComputeScoreTable({2147483647, Lehetetlen, true, true})));
    // The days need more than 32 bits. In row 30 a castle adds 30 to the last day, which is 439
    // for 10 castles: 439 + 30 * (2147483647 - 10) = 64424509549.
    EXPECT_EQ(RowTexts(30), QStringList({"442", "62277025898", "64424509549"}));
    // Pasted whole: typed, "-1e" on the way would be no number.
    Edit()->selectAll();
    QApplication::clipboard()->setText("-1e12");
    QTest::keyClick(Edit(), Qt::Key_V, Qt::ControlModifier);
    // The lowest 32-bit value, written as a subtraction because 2147483648 by itself does not fit
    // an int.
    EXPECT_TRUE(GridShows(ComputeScoreTable({-2147483647 - 1, Lehetetlen, true, true})));
}

TEST_F(TForm1RecalculationTest, TextThatIsNoNumberShowsTheErrorBoxAndKeepsTheTable)
{
    TypeCastles("1");
    const TScoreTable Shown = ComputeScoreTable({1, Lehetetlen, true, true});
    ASSERT_TRUE(GridShows(Shown));

    const TShownBox Box = AnswerErrorBox([this] { QTest::keyClicks(Edit(), "e"); });
    EXPECT_EQ(Box.Icon, QMessageBox::Critical);
    EXPECT_EQ(Box.Title, "Quelt pontszámítás");
    EXPECT_EQ(Box.Text, "'1e' is not a valid floating point value.");
    EXPECT_EQ(Edit()->text(), "1e");
    // A failed read leaves both the cells and the stored table as they were, so the two still
    // agree.
    EXPECT_TRUE(GridShows(Shown));
    EXPECT_EQ(Form->ScoreTable(), Shown);

    // The window goes on: the next change recomputes.
    QTest::keyClicks(Edit(), "2");
    // The text is now "1e2", which reads as 100.
    EXPECT_TRUE(GridShows(ComputeScoreTable({100, Lehetetlen, true, true})));
}

TEST_F(TForm1RecalculationTest, EveryFailedReadIsReportedOnce)
{
    TypeCastles("1e");
    // The "1" on the way was a valid count and filled the table; only the "e" failed. Taking the
    // errors also empties the list, so the next check sees the click's report alone.
    EXPECT_EQ(TakeErrors(), QStringList{"'1e' is not a valid floating point value."});
    Click(Grail());
    EXPECT_EQ(TakeErrors(), QStringList{"'1e' is not a valid floating point value."});
    EXPECT_EQ(ErrorTitles().value(0), "Quelt pontszámítás");
    // The table still shows the grail as dug although its box is now unticked: the failed read
    // stopped that change from reaching it.
    EXPECT_TRUE(GridShows(ComputeScoreTable({1, Lehetetlen, true, true})));
}

TEST_F(TForm1RecalculationTest, ARejectedHugePasteIsQuotedByItsStartInABoxThatFits)
{
    TypeCastles("1e");
    // Drops the report that typing "1e" caused, which is not the one under test.
    TakeErrors();
    // 1 << 20 is 1048576 digits, which land behind the "1e". The message must quote just the start
    // of them, followed by an ellipsis.
    QApplication::clipboard()->setText(QString(1 << 20, u'9'));
    const TShownBox Box =
        AnswerErrorBox([this] { QTest::keyClick(Edit(), Qt::Key_V, Qt::ControlModifier); });
    EXPECT_EQ(Box.Text, QStringLiteral("'1e99999999999999999999999999999999999999\u2026' is not "
                                       "a valid floating point value."));
    EXPECT_LE(Box.Width, Form->screen()->availableGeometry().width());
    EXPECT_LE(Box.Width, 800);
}

TEST_F(TForm1RecalculationTest, RespellingTheDifficultyOnLeavingStartsNoFill)
{
    TypeDifficulty("haladó");
    // Taken after the typing, which may fill the table itself, so that only leaving the box is
    // measured.
    const uint64_t FillsBefore = Form->FillCount();
    Grail()->setFocus();
    EXPECT_EQ(Combo()->currentText(), "Haladó");
    EXPECT_EQ(Form->FillCount(), FillsBefore);

    // With a castle count that is no number, every fill reports it; leaving
    // the box must not report it again, least of all inside an open box.
    TypeCastles("1e");
    TypeDifficulty("normá");
    // Clears what the count and the unfinished name have reported so far, leaving the next
    // letter's report to be counted alone.
    TakeErrors();
    TypeText(Combo()->lineEdit(), "l");
    EXPECT_EQ(TakeErrors().size(), 1);
    Grail()->setFocus();
    EXPECT_EQ(Combo()->currentText(), "Normál");
    EXPECT_EQ(TakeErrors(), QStringList());
}

TEST_F(TForm1RecalculationTest, CastleCountWorksInLocalesWithTheirOwnDigits)
{
    for (const char* Name : {"ar_EG", "fa_IR", "sv_SE"}) {
        // The default locale matters while the window is built, as its widgets take it over then.
        // It is put back at once so that nothing else in the run is affected.
        QLocale::setDefault(QLocale(QString::fromLatin1(Name)));
        TForm1 Local;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        auto* LocalEdit = Local.findChild<TPBNumEdit*>(QStringLiteral("PBNumEdit1"));
        EXPECT_EQ(LocalEdit->text(), "10") << Name;
        // The first two locales have digits of their own, and Swedish has a minus sign other than
        // the ASCII hyphen; plain "-3" must be accepted in all three.
        LocalEdit->selectAll();
        QTest::keyClicks(LocalEdit, "-3");
        QTest::keyClick(LocalEdit, Qt::Key_Return);
        // The edit refuses these letters, so the text stays "-3" and no failed read is reported.
        QTest::keyClicks(LocalEdit, "abc");
        EXPECT_EQ(LocalEdit->text(), "-3") << Name;
        EXPECT_EQ(Local.ScoreTable(), ComputeScoreTable({-3, Lehetetlen, true, true})) << Name;
        EXPECT_EQ(TakeErrors(), QStringList()) << Name;
    }
}

TEST_F(TForm1RecalculationTest, UnknownDifficultyKeepsTheTableUntilAnEntryIsChosen)
{
    const uint64_t FillsBefore = Form->FillCount();
    TypeDifficulty("Extrém"); // no entry starts with "E", so nothing completes
    EXPECT_EQ(Combo()->ItemIndex(), -1);
    Click(Enemies());
    TypeCastles("3");
    // With no entry chosen, neither the click nor the new count starts a fill.
    EXPECT_EQ(Form->FillCount(), FillsBefore);
    EXPECT_TRUE(GridShows(ComputeScoreTable({10, Lehetetlen, true, true})));

    TypeDifficulty("nehéz");
    EXPECT_EQ(Combo()->ItemIndex(), Nehez);
    // Choosing an entry brings in everything changed in the meantime: 3 castles and the enemies
    // box off.
    EXPECT_TRUE(GridShows(ComputeScoreTable({3, Nehez, false, true})));
}

TEST_F(TForm1RecalculationTest, ClosingTheWindowWhileEditingChangesNothingAnyMore)
{
    // The edit loses its focus while the window is destroyed, and would tidy
    // "-" to "0" once that is done: the tidy goes with the edit.
    // Under the sanitizers, a recalculation reaching the dead window fails here.
    TypeCastles("-");
    ASSERT_TRUE(Edit()->hasFocus());
    QSignalSpy Changes(Edit(), &TPBNumEdit::OnChange);
    Form.reset();
    // Gives anything still queued after the window's end its chance to run before the changes are
    // counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(Changes.count(), 0);
}

TEST_F(TForm1RecalculationTest, AFillShowsItsRowsOneByOneAndANewerChangeOvertakesIt)
{
    const uint64_t FillsBefore = Form->FillCount();
    QStringList FirstRowSeen, LastRowSeen;
    uint64_t FillsSeen = 0;
    // Runs in the fill's own event processing, between two of its rows.
    QTimer::singleShot(0, Form.get(), [&] {
        FirstRowSeen = RowTexts(1);
        LastRowSeen = RowTexts(30);
        FillsSeen = Form->FillCount();
        Grail()->toggle(); // a newer change, while the first fill is under way
    });
    // Fills the table before it returns, and the timer fires during that fill. The locals the
    // timer captures by reference are therefore set by the time they are checked.
    Enemies()->toggle();

    // Enemies off, grail still dug: the first row was already new, the last
    // still the start-up one.
    EXPECT_EQ(FillsSeen, FillsBefore + 1);
    EXPECT_EQ(FirstRowSeen, QStringList({"450", "1", "4"}));
    EXPECT_EQ(LastRowSeen, QStringList({"442", "425", "439"}));
    // The newer fill wrote the whole table; the older one stopped.
    EXPECT_EQ(Form->FillCount(), FillsBefore + 2);
    // Had the older fill gone on after the newer one, it would have written its own rows, with the
    // grail still counted, over these.
    EXPECT_EQ(RowTexts(1), QStringList({"400", "1", "4"}));
    EXPECT_EQ(RowTexts(30), QStringList({"342", "425", "439"}));
    EXPECT_TRUE(GridShows(ComputeScoreTable({10, Lehetetlen, false, false})));
}

TEST_F(TForm1RecalculationTest, AChangeArrivingDuringAFillWins)
{
    TypeCastles("");
    // Delivered by the fill's own event processing after its first row.
    PostKey(Edit(), Qt::Key_5, "5");
    // Handled at once, it starts a fill for 2 castles, and the waiting 5 arrives during that fill.
    // Had the 5 come first, the text would read "52".
    QTest::keyClicks(Edit(), "2");
    QApplication::processEvents();
    EXPECT_EQ(Edit()->text(), "25");
    EXPECT_TRUE(GridShows(ComputeScoreTable({25, Lehetetlen, true, true})));
    EXPECT_EQ(Form->ScoreTable(), ComputeScoreTable({25, Lehetetlen, true, true}));
}

TEST_F(TForm1RecalculationTest, ABurstOfChangesEndsWithTheNewestInputs)
{
    TypeCastles("");
    // A fixed seed, and plain remainders instead of a standard distribution, whose results may
    // differ between libraries: a failing sequence can be repeated anywhere.
    std::mt19937 Random(20261215);
    const Qt::Key Digits[] = {Qt::Key_0, Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4,
                              Qt::Key_5, Qt::Key_6, Qt::Key_7, Qt::Key_8, Qt::Key_9};
    for (int I = 0; I < 200; ++I) {
        // Of five outcomes one is a backspace, one toggles the enemies box and three type a digit,
        // so the count tends to grow. A backspace in an empty edit changes nothing.
        switch (Random() % 5) {
        case 0:
            PostKey(Edit(), Qt::Key_Backspace);
            break;
        case 1:
            PostKey(Enemies(), Qt::Key_Space, " ");
            break;
        default: {
            const int Digit = static_cast<int>(Random() % 10);
            PostKey(Edit(), Digits[Digit], QString::number(Digit));
        }
        }
    }
    // The only key not queued: its fill is the first to process events and so meets the 200 posted
    // key strokes.
    QTest::keyClicks(Edit(), "4");
    QApplication::processEvents();

    // Taken from the controls as they ended up, without replaying the sequence. Only digits were
    // typed, so the text can be read as a number, or as zero if empty.
    const TScoreTable Expected = ComputeScoreTable(
        {Edit()->AsInteger(), Combo()->ItemIndex(), Enemies()->isChecked(), Grail()->isChecked()});
    EXPECT_TRUE(GridShows(Expected));
    EXPECT_EQ(Form->ScoreTable(), Expected);
}

} // namespace
