#include "difficulties.h"
#include "tform1testfixture.h"
#include "tpbnumedit.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QCheckBox>

namespace {

class TForm1AccessibilityTest : public TForm1Test
{
protected:
    void SetUp() override
    {
        TForm1Test::SetUp();
        ShowForm();
    }

    static QString NameOf(QObject* Object)
    {
        QAccessibleInterface* Interface = QAccessible::queryAccessibleInterface(Object);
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
        const auto Labels = Input->relations(QAccessible::Label);
        ASSERT_EQ(Labels.size(), 1) << Name;
        EXPECT_EQ(Labels.first().first->text(QAccessible::Name),
                  Control<QWidget>(Name)->accessibleName())
            << Name;
    }
    EXPECT_EQ(Control<QWidget>("ComboBox1")->accessibleName(), "Játszott nehézségi fok:");
}

TEST_F(TForm1AccessibilityTest, GridReadsAsATableOfTheTextsOnScreen)
{
    QAccessibleInterface* Interface = QAccessible::queryAccessibleInterface(Grid());
    ASSERT_NE(Interface, nullptr);
    EXPECT_EQ(Interface->role(), QAccessible::Table);
    QAccessibleTableInterface* Table = Interface->tableInterface();
    ASSERT_NE(Table, nullptr);
    EXPECT_EQ(Table->columnCount(), 3);
    EXPECT_EQ(Table->rowCount(), 30);
    EXPECT_EQ(Table->columnDescription(0), "Elérhető pontszám");
    EXPECT_EQ(Table->columnDescription(1), "Minimum (nap)");
    EXPECT_EQ(Table->columnDescription(2), "Maximum (nap)");

    const auto CellText = [Table](int Row, int Col) {
        QAccessibleInterface* Cell = Table->cellAt(Row, Col);
        return Cell ? Cell->text(QAccessible::Name) : QStringLiteral("<none>");
    };
    EXPECT_EQ(CellText(0, 0), "500");
    EXPECT_EQ(CellText(0, 2), "4");
    EXPECT_EQ(CellText(29, 1), "425");

    auto* Edit = Control<TPBNumEdit>("PBNumEdit1");
    Edit->setFocus();
    QTest::keyClick(Edit, Qt::Key_Backspace); // castles 1: row 1 has no day range
    EXPECT_EQ(CellText(0, 1), "-");
    EXPECT_EQ(CellText(1, 1), "1");
}

TEST_F(TForm1AccessibilityTest, EverythingWorksFromTheKeyboard)
{
    auto* Edit = Control<TPBNumEdit>("PBNumEdit1");
    Edit->setFocus();
    QTest::keyClick(Edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Edit, "8");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up); // "Haladó"
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); // enemies off
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_FALSE(Control<QCheckBox>("CheckBox1")->isChecked());
    EXPECT_TRUE(GridShows(ComputeScoreTable({8, Halado, false, true})));

    ASSERT_EQ(QApplication::focusWidget(), Grid());
    Grid()->setCurrentIndex(Grid()->model()->index(0, 0));
    QTest::keyClick(Grid(), Qt::Key_Down);
    QTest::keyClick(Grid(), Qt::Key_Down);
    QTest::keyClick(Grid(), Qt::Key_Right);
    EXPECT_EQ(Grid()->currentIndex(), Grid()->model()->index(2, 1));
    QTest::keyClick(Grid(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Grid()->currentIndex(), Grid()->model()->index(29, 2));
}

} // namespace
