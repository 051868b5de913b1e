/*
 * Drives the form by keyboard and by direct calls, and checks what Qt's accessibility interfaces
 * then tell a screen reader: names, labels, table cells, editable text and events. Tests about
 * events create a TAccessibleEvents first, which switches accessibility on and records into one
 * static list. They then change an input, wait with Settled, and take the spoken texts with
 * Announced, which empties the list for the next step. Checking before Settled returns could miss
 * an announcement still to come.
 */
#include "difficulties.h"
#include "tform1testfixture.h"
#include "tpbnumedit.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTimer>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

class TForm1AccessibilityTest : public TShownForm1Test
{
protected:
    // Waits until the last input change has settled: the window's settle
    // timer has fired (or never started), so what it announces is announced.
    testing::AssertionResult Settled() const
    {
        // Found by object name, so renaming the timer in the form makes the tests that wait here
        // fail with the message below, not pass unnoticed.
        const auto* Timer = Form->findChild<QTimer*>(QStringLiteral("SettledTimer"));
        if (!Timer)
            return testing::AssertionFailure() << "the window has no settle timer";
        // qWaitFor runs the event loop, without which the timer could not fire. An idle timer
        // counts as settled at once, so the input must be sent before this is called.
        if (!QTest::qWaitFor([Timer] { return !Timer->isActive(); }, 10000))
            return testing::AssertionFailure() << "the change did not settle within 10 s";
        return testing::AssertionSuccess();
    }

    static QString NameOf(QObject* Object)
    {
        QAccessibleInterface* Interface = QAccessible::queryAccessibleInterface(Object);
        // The marker tells a widget without an interface from one whose name is empty.
        return Interface ? Interface->text(QAccessible::Name) : QStringLiteral("<none>");
    }
};

TEST_F(TForm1AccessibilityTest, InputsAreNamedByTheirCaptions)
{
    EXPECT_EQ(NameOf(Form.get()), "Quelt pontszámítás");
    EXPECT_EQ(NameOf(Control<QWidget>("PBNumEdit1")), "Várak száma:");
    EXPECT_EQ(NameOf(Control<QWidget>("CheckBox1")), "Ellenségek legyőzése");
    EXPECT_EQ(NameOf(Control<QWidget>("CheckBox2")), "Grál kiásása");
}

TEST_F(TForm1AccessibilityTest, EditAndDifficultyBoxAreLabelledByTheirCaptions)
{
    // Screen readers on Linux take a combo box's label from this relation.
    for (const char* Name : {"PBNumEdit1", "ComboBox1"}) {
        QAccessibleInterface* Input = QAccessible::queryAccessibleInterface(Control<QWidget>(Name));
        ASSERT_NE(Input, nullptr);
        // Each entry pairs the related interface with its relation. Exactly one is expected, and
        // its own text must equal the input's accessible name, so the two ways of finding the
        // caption agree.
        const auto Labels = Input->relations(QAccessible::Label);
        ASSERT_EQ(Labels.size(), 1) << Name;
        EXPECT_EQ(Labels.first().first->text(QAccessible::Name),
                  Control<QWidget>(Name)->accessibleName())
            << Name;
    }
    EXPECT_EQ(Control<QWidget>("ComboBox1")->accessibleName(), "Játszott nehézségi fok:");
    // The box's own edit, which has the keyboard while the box has the focus.
    EXPECT_EQ(NameOf(Control<QComboBox>("ComboBox1")->lineEdit()), "Játszott nehézségi fok:");
}

TEST_F(TForm1AccessibilityTest, GridReadsAsATableOfTheTextsOnScreen)
{
    QAccessibleInterface* Interface = QAccessible::queryAccessibleInterface(Grid());
    ASSERT_NE(Interface, nullptr);
    EXPECT_EQ(Interface->role(), QAccessible::Table);
    QAccessibleTableInterface* Table = Interface->tableInterface();
    ASSERT_NE(Table, nullptr);
    EXPECT_EQ(Table->columnCount(), ScoreColumnCount);
    EXPECT_EQ(Table->rowCount(), ScoreRowCount);
    EXPECT_EQ(Table->columnDescription(0), "Elérhető pontszám");
    EXPECT_EQ(Table->columnDescription(1), "Minimum (nap)");
    EXPECT_EQ(Table->columnDescription(2), "Maximum (nap)");

    // Takes the row first and counts from the first score, whereas Grid()->Cell takes the column
    // first and has the captions in row 0. CellText(0, 1) and Grid()->Cell(1, 1) are therefore the
    // same cell.
    const auto CellText = [Table](int Row, int Col) {
        QAccessibleInterface* Cell = Table->cellAt(Row, Col);
        return Cell ? Cell->text(QAccessible::Name) : QStringLiteral("<none>");
    };
    EXPECT_EQ(CellText(0, 0), "500");
    EXPECT_EQ(CellText(0, 2), "4");
    EXPECT_EQ(CellText(29, 1), "425");

    auto* Edit = this->Edit();
    Edit->setFocus();
    // The count starts at "10", so one Backspace leaves "1".
    QTest::keyClick(Edit, Qt::Key_Backspace); // castles 1: row 1 has no day range
    EXPECT_EQ(Grid()->Cell(1, 1), "-");
    EXPECT_EQ(CellText(0, 1), "nincs") << "a sign read aloud says nothing";
    EXPECT_EQ(CellText(0, 2), "nincs");
    EXPECT_EQ(CellText(1, 1), "1");
}

TEST_F(TForm1AccessibilityTest, EachRowIsHeadedByItsScore)
{
    QAccessibleTableInterface* Table =
        QAccessible::queryAccessibleInterface(Grid())->tableInterface();
    // Header is the score expected as the row's heading, Text the cell's own content: row 4 is
    // headed "492" and its third column reads "64".
    const struct
    {
        int Row, Col;
        const char* Header;
        const char* Text;
    } Cells[] = {{0, 1, "500", "1"}, {4, 2, "492", "64"}, {29, 1, "442", "425"}};
    for (const auto& Cell : Cells) {
        QAccessibleTableCellInterface* Interface =
            Table->cellAt(Cell.Row, Cell.Col)->tableCellInterface();
        ASSERT_NE(Interface, nullptr);
        // Qt 6.4 makes new header cells on each call and keeps none of them:
        // registered here, so that they can be freed.
        const auto Headers = Interface->rowHeaderCells();
        const auto Columns = Interface->columnHeaderCells();
        ASSERT_EQ(Headers.size(), 1);
        EXPECT_EQ(Headers.first()->text(QAccessible::Name), Cell.Header) << Cell.Row;
        ASSERT_EQ(Columns.size(), 1);
        // Row 0 of the grid holds the captions, so the column header must read the same as the one
        // on screen.
        EXPECT_EQ(Columns.first()->text(QAccessible::Name), Grid()->Cell(Cell.Col, 0));
        for (QAccessibleInterface* Header : Headers + Columns)
            QAccessible::deleteAccessibleInterface(
                QAccessible::registerAccessibleInterface(Header));
        EXPECT_EQ(Table->cellAt(Cell.Row, Cell.Col)->text(QAccessible::Name), Cell.Text);
    }
    // The rows' headers are for screen readers only.
    EXPECT_FALSE(Grid()->verticalHeader()->isVisible());
}

// Attributes are asked at every offset, and the answer must span the whole text each time; a text
// split into several runs would give a later start or an earlier end.
TEST_F(TForm1AccessibilityTest, CastleCountIsOneRunOfTextWhateverItHolds)
{
    auto* Edit = this->Edit();
    for (const QString& Text :
         {QStringLiteral("10"), QStringLiteral("5"), QStringLiteral("05e"), QString()}) {
        Edit->setText(Text);
        QAccessibleInterface* Interface = QAccessible::queryAccessibleInterface(Edit);
        ASSERT_NE(Interface, nullptr);
        EXPECT_EQ(Interface->role(), QAccessible::EditableText);
        EXPECT_EQ(Interface->text(QAccessible::Name), "Várak száma:");
        EXPECT_EQ(Interface->text(QAccessible::Value), Text);
        QAccessibleTextInterface* TextInterface = Interface->textInterface();
        ASSERT_NE(TextInterface, nullptr);
        EXPECT_EQ(TextInterface->characterCount(), Text.size());
        EXPECT_EQ(TextInterface->text(0, TextInterface->characterCount()), Text);
        // The end offset is included because the cursor can stand behind the last character. An
        // empty text still gets one pass, at offset 0, and must report the run 0 to 0.
        for (int Offset = 0; Offset <= Text.size(); ++Offset) {
            // Starting at -1 shows up a call that leaves the bounds unset, as 0 would pass for a
            // valid start.
            int Start = -1, End = -1;
            TextInterface->attributes(Offset, &Start, &End);
            EXPECT_EQ(Start, 0) << Text.toStdString() << " at " << Offset;
            EXPECT_EQ(End, Text.size()) << Text.toStdString() << " at " << Offset;
        }
    }
    // Of the four texts only "05e" raises an error; the empty edit raises none.
    EXPECT_EQ(TakeErrors(), QStringList{"'05e' is not a valid floating point value."});
}

TEST_F(TForm1AccessibilityTest, ScreenReaderEditsGoThroughTheFilter)
{
    auto* Edit = this->Edit();
    QAccessibleEditableTextInterface* Editable =
        QAccessible::queryAccessibleInterface(Edit)->editableTextInterface();
    ASSERT_NE(Editable, nullptr);
    // Inserting "5" at offset 2 turns "10" into "105". The "x" is then refused and leaves the text
    // alone, and replacing characters 0 to 3 swaps all of "105" for "7".
    Editable->insertText(2, "5");
    EXPECT_EQ(Edit->text(), "105");
    Editable->insertText(0, "x");
    EXPECT_EQ(Edit->text(), "105");
    Editable->replaceText(0, 3, "7");
    EXPECT_EQ(Edit->text(), "7");
    // The edit's text alone would not prove that the change reached the calculation, so the table
    // is compared as well.
    EXPECT_TRUE(GridShows(ComputeScoreTable({7, Lehetetlen, true, true})));
}

// Records what reaches screen readers while it lives. Qt only sends it while
// a screen reader listens, which the platform's accessibility is told here.
class TAccessibleEvents
{
public:
    TAccessibleEvents()
    {
        // The list is static and outlives each recorder, so events left by an earlier test must go
        // first.
        Recorded().clear();
        // Qt takes a plain function pointer here, so the lambda can capture nothing and has to
        // reach the list through the static Recorded().
        QAccessible::installUpdateHandler([](QAccessibleEvent* Event) {
            // What a notification said as it showed.
            QString Spoken;
            // The text is read while the event is being handled, since the notification may be
            // gone by the time a test looks at the record.
            if (Event->type() == QAccessible::ObjectShow) {
                QAccessibleInterface* Shown = Event->accessibleInterface();
                if (Shown && Shown->role() == QAccessible::Notification)
                    Spoken = Shown->text(QAccessible::Name);
            }
            Recorded().append({Event->object(), Event->type(), Event->child(), Spoken});
        });
        // Activated only after the handler is in place, so that events sent from here on are
        // recorded. The destructor undoes the two steps in reverse order.
        Platform()->setActive(true);
    }
    ~TAccessibleEvents()
    {
        Platform()->setActive(false);
        QAccessible::installUpdateHandler(nullptr);
    }

    static QPlatformAccessibility* Platform()
    {
        // Reached through Qt's private and platform headers, which carry no compatibility promise
        // between Qt versions.
        return QGuiApplicationPrivate::platformIntegration()->accessibility();
    }

    struct TEvent
    {
        // Not owned and possibly outlived by the record: fit for comparing, not for use once the
        // object may be gone.
        QObject* Object;
        QAccessible::Event Type;
        // Index of the child the event is about, or -1 if it is about the object itself.
        int Child;
        QString Spoken;
    };

    // What notifications said since the last call.
    static QStringList Announced()
    {
        QStringList Texts;
        for (const TEvent& Event : Recorded())
            if (!Event.Spoken.isEmpty())
                Texts << Event.Spoken;
        // Drops all recorded events, not just the spoken ones. A test interested in focus events
        // has to read Recorded() without calling this before.
        Recorded().clear();
        return Texts;
    }
    static QList<TEvent>& Recorded()
    {
        static QList<TEvent> Events;
        return Events;
    }
};

TEST_F(TForm1AccessibilityTest, TabbingIntoTheGridAnnouncesItsCurrentCellLast)
{
    // The current cell and the starting focus are set before recording begins, so the record holds
    // only what the Tab key causes.
    Grid()->setCurrentIndex(Grid()->model()->index(4, 2));
    Control<QWidget>("CheckBox2")->setFocus();
    const TAccessibleEvents Events;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Grid());
    // Lets the event loop run for a moment, so that focus events sent after the key press returned
    // are in the record too.
    QTest::qWait(20);

    QList<TAccessibleEvents::TEvent> Focus;
    for (const auto& Event : TAccessibleEvents::Recorded())
        if (Event.Type == QAccessible::Focus)
            Focus << Event;
    ASSERT_FALSE(Focus.isEmpty());
    QAccessibleInterface* Table = QAccessible::queryAccessibleInterface(Grid());
    // Several focus events may arrive; the last one decides what a screen reader ends up reading,
    // so it has to name the cell.
    EXPECT_EQ(Focus.last().Object, Grid());
    ASSERT_GE(Focus.last().Child, 0) << "the last focus event names the grid, not a cell";
    // The child number is resolved by the table itself, and the cell then tells its row and
    // column, so the test assumes nothing about how children are numbered.
    QAccessibleInterface* Cell = Table->child(Focus.last().Child);
    ASSERT_NE(Cell, nullptr);
    EXPECT_EQ(Cell->text(QAccessible::Name), "64");
    EXPECT_EQ(Cell->tableCellInterface()->rowIndex(), 4);
    EXPECT_EQ(Cell->tableCellInterface()->columnIndex(), 2);
}

TEST_F(TForm1AccessibilityTest, ASettledChangeIsHeardOnceWhileTheFocusStaysAtTheInput)
{
    ShowForm();
    const TAccessibleEvents Events;

    TypeCastles("123"); // four changes: emptied, "1", "12", "123"
    ASSERT_TRUE(Settled());
    // The list must match exactly, so an announcement for an intermediate count such as "12" would
    // fail here. It names the first row's score and day range.
    EXPECT_EQ(TAccessibleEvents::Announced(), QStringList{"500 pont, 1–117. nap"});
    EXPECT_EQ(QApplication::focusWidget(), Edit());

    Enemies()->setFocus();
    QTest::keyClick(Enemies(), Qt::Key_Space);
    ASSERT_TRUE(Settled());
    // With enemies off, the top score falls from 500 to 450 while the days stay. The earlier text
    // is not listed again because the last Announced() emptied the record.
    EXPECT_EQ(TAccessibleEvents::Announced(), QStringList{"450 pont, 1–117. nap"});
    EXPECT_EQ(QApplication::focusWidget(), Enemies());

    Combo()->setFocus();
    QTest::keyClick(Combo(), Qt::Key_Up); // "Haladó"
    ASSERT_TRUE(Settled());
    EXPECT_EQ(TAccessibleEvents::Announced(), QStringList{"360 pont, 1–117. nap"});

    TypeCastles("1"); // no day range in the first row
    ASSERT_TRUE(Settled());
    EXPECT_EQ(TAccessibleEvents::Announced(), QStringList{"360 pont, nincs"});

    // Moving through the inputs announces nothing: each is heard as before.
    for (int Input = 0; Input < 3; ++Input)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(TAccessibleEvents::Announced(), QStringList());
}

TEST_F(TForm1AccessibilityTest, NothingIsAnnouncedInTheTableOrForAChangeThatKeptTheTable)
{
    ShowForm();
    const TAccessibleEvents Events;

    Grid()->setFocus();
    // The same kind of change is announced in the previous test; here the focus is in the table,
    // so silence is expected.
    Enemies()->toggle();
    ASSERT_TRUE(Settled());
    EXPECT_EQ(TAccessibleEvents::Announced(), QStringList());

    TypeDifficulty("Extrém"); // names no entry: the table stays
    ASSERT_TRUE(Settled());
    EXPECT_EQ(TAccessibleEvents::Announced(), QStringList());

    TypeDifficulty("Nehéz");
    TypeCastles("7");
    ASSERT_TRUE(Settled());
    // Discards whatever the two valid entries above announced, leaving only the effect of the "e"
    // to be checked.
    TAccessibleEvents::Announced();
    QTest::keyClicks(Edit(), "e"); // no number: an error, the table stays
    ASSERT_TRUE(Settled());
    // The error shows that the "e" was processed, so the silence checked next does not come from a
    // keystroke that got lost.
    EXPECT_EQ(TakeErrors().size(), 1);
    EXPECT_EQ(TAccessibleEvents::Announced(), QStringList());
}

TEST_F(TForm1AccessibilityTest, ATidiedSpellingOfTheSameCountIsNotHeardAgain)
{
    const TAccessibleEvents Events;
    TypeCastles("007");
    ASSERT_TRUE(Settled());
    EXPECT_EQ(TAccessibleEvents::Announced(), QStringList{"500 pont, 1–1. nap"});

    // Leaving the edit tidies "007" to "7": the same inputs, so the same table.
    QTest::keyClick(Edit(), Qt::Key_Tab);
    // Waiting for the text comes before waiting for the timer: Settled() could return at once
    // while the edit still reads "007", and a later announcement would be missed.
    ASSERT_TRUE(QTest::qWaitFor([this] { return Edit()->text() == "7"; }, 10000))
        << "the count was not tidied: " << Edit()->text().toStdString();
    ASSERT_TRUE(Settled());
    EXPECT_EQ(TAccessibleEvents::Announced(), QStringList());
}

TEST_F(TForm1AccessibilityTest, EverythingWorksFromTheKeyboard)
{
    auto* Edit = this->Edit();
    Edit->setFocus();
    QTest::keyClick(Edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Edit, "8");
    // Each key goes to whichever widget has the focus by then, so the test also proves the Tab
    // order: castle count, difficulty, enemies, Grail, grid.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up); // "Haladó"
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); // enemies off
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_FALSE(Enemies()->isChecked());
    // Grail stays true because the fourth stop is passed without pressing Space.
    EXPECT_TRUE(GridShows(ComputeScoreTable({8, Halado, false, true})));

    ASSERT_EQ(QApplication::focusWidget(), Grid());
    // A known starting cell makes the target certain: two steps down and one right from (0, 0)
    // give (2, 1).
    Grid()->setCurrentIndex(Grid()->model()->index(0, 0));
    QTest::keyClick(Grid(), Qt::Key_Down);
    QTest::keyClick(Grid(), Qt::Key_Down);
    QTest::keyClick(Grid(), Qt::Key_Right);
    EXPECT_EQ(Grid()->currentIndex(), Grid()->model()->index(2, 1));
    // Ctrl+End goes to the last row and column, which are 29 and 2 counted from 0.
    QTest::keyClick(Grid(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Grid()->currentIndex(), Grid()->model()->index(29, 2));
}

} // namespace
