/*
 * Drives an editable TComboBox with real key and mouse events and checks that ItemIndex follows
 * the text in the edit, whether typed, completed or picked. ItemIndex is compared with Qt's own
 * currentIndex where the two must agree again, after an arrow key or on leaving the box. OnChange
 * is watched with a signal spy.
 */
#include "tcombobox.h"
#include "uitestfixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

namespace {

class TComboBoxTest : public UiTest
{
protected:
    // Starts on the last entry, index 4, so a test that types another entry's text can tell a
    // result based on that text from one based on the old selection. NoInsert keeps typed texts
    // out of the list, which would otherwise shift what the cases expect.
    void SetUp() override
    {
        UiTest::SetUp();
        Box.setEditable(true);
        Box.setInsertPolicy(QComboBox::NoInsert);
        Box.addItems({"Könnyű", "Normál", "Nehéz", "Haladó", "Lehetetlen"});
        Box.setCurrentIndex(4);
        ASSERT_TRUE(ShowActive(Box));
        Box.setFocus();
    }

    // Deletes the old text in a step of its own, so OnChange is raised for the emptied box before
    // the first typed letter.
    void Retype(const QString& Text)
    {
        Box.lineEdit()->selectAll();
        QTest::keyClick(Box.lineEdit(), Qt::Key_Delete);
        TypeText(Box.lineEdit(), Text);
    }

    TComboBox Box;
};

TEST_F(TComboBoxTest, ItemIndexFollowsTheText)
{
    // Matching ignores letter case, and "Neh" gives 2 because inline completion fills in the rest
    // of the entry. A text that begins no entry gives -1.
    const struct
    {
        const char* Typed;
        int Index;
    } Cases[] = {{"Nehéz", 2}, {"xyz", -1}, {"NEHÉZ", 2}, {"lehetetlen", 4}, {"Neh", 2}};
    for (const auto& Case : Cases) {
        Retype(QString::fromUtf8(Case.Typed));
        EXPECT_EQ(Box.ItemIndex(), Case.Index)
            << Case.Typed << " shows " << Box.currentText().toStdString();
    }
}

TEST_F(TComboBoxTest, CompletesTheTextInline)
{
    Retype("Nor");
    EXPECT_EQ(Box.currentText(), "Normál");
    EXPECT_EQ(Box.ItemIndex(), 1);
    // The completed part is selected, so typing on replaces it.
    EXPECT_EQ(Box.lineEdit()->selectedText(), "mál");
}

TEST_F(TComboBoxTest, RaisesOnChangeForEditsAndPicks)
{
    QSignalSpy Changes(&Box, &TComboBox::OnChange);
    Retype("x");
    // Only a lower bound, since the test leaves open whether the box raises further changes while
    // typing. The arrow key below must raise exactly one.
    EXPECT_GE(Changes.count(), 2); // cleared, "x"
    Changes.clear();
    QTest::keyClick(Box.lineEdit(), Qt::Key_Up);
    EXPECT_EQ(Changes.count(), 1);
    EXPECT_GE(Box.ItemIndex(), 0);
}

TEST_F(TComboBoxTest, LeavingTheBoxTakesTheEntrysSpellingWithoutAChange)
{
    Retype("haladó");
    EXPECT_EQ(Box.ItemIndex(), 3);
    QSignalSpy Changes(&Box, &TComboBox::OnChange);
    QLineEdit Other;
    ASSERT_TRUE(ShowActive(Other));
    Other.setFocus();
    // Lets events still pending from the focus change run before the text is checked.
    QApplication::processEvents();
    EXPECT_EQ(Box.currentText(), "Haladó");
    EXPECT_EQ(Box.currentIndex(), 3);
    // The entry the text names is the same, so there is nothing to recompute.
    EXPECT_EQ(Changes.count(), 0);
}

// Movement starts from the entry the text names, not from the index last selected: "Ne" completes
// to entry 2, so Up shows entry 1, although the first case begins with index 4 selected.
TEST_F(TComboBoxTest, ArrowKeysMoveFromTheTypedEntry)
{
    const struct
    {
        const char* Name;
        const char* Typed;
        Qt::Key Key;
        const char* Shown;
    } Cases[] = {{"UpFromCompletedNehez", "Ne", Qt::Key_Up, "Normál"},
                 {"DownFromCompletedNormal", "Nor", Qt::Key_Down, "Nehéz"},
                 {"DownFromLowerCaseKonnyu", "könnyű", Qt::Key_Down, "Normál"},
                 {"UpFromUpperCaseHalado", "HALADÓ", Qt::Key_Up, "Nehéz"}};
    for (const auto& Case : Cases) {
        Retype(QString::fromUtf8(Case.Typed));
        QTest::keyClick(Box.lineEdit(), Case.Key);
        EXPECT_EQ(Box.currentText(), QString::fromUtf8(Case.Shown)) << Case.Name;
        EXPECT_EQ(Box.currentIndex(), Box.ItemIndex()) << Case.Name;
    }
}

TEST_F(TComboBoxTest, ListOpensOnTheFirstClickWhateverTheLetterCase)
{
    for (const char* Typed : {"nehéz", "HALADÓ", "Normál"}) {
        Retype(QString::fromUtf8(Typed));
        // The arrow's place depends on the style, so the style is asked for it. initFrom fills in
        // only the general widget state, so the editable flag is set by hand.
        QStyleOptionComboBox Option;
        Option.initFrom(&Box);
        Option.editable = true;
        const QRect Arrow = Box.style()->subControlRect(QStyle::CC_ComboBox, &Option,
                                                        QStyle::SC_ComboBoxArrow, &Box);
        QTest::mouseClick(&Box, Qt::LeftButton, {}, Arrow.center());
        EXPECT_TRUE(QTest::qWaitFor([this] { return Box.view()->isVisible(); })) << Typed;
        // The list must highlight the entry that the text names when letter case is ignored, as
        // MatchFixedString does.
        EXPECT_EQ(Box.view()->currentIndex().row(),
                  Box.findText(QString::fromUtf8(Typed), Qt::MatchFixedString))
            << Typed;
        Box.hidePopup();
        // The list has to be gone before the next round, whose key presses are meant for the edit.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !Box.view()->isVisible(); }));
        Box.setFocus();
    }
}

} // namespace
