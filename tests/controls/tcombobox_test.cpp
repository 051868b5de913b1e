#include "tcombobox.h"
#include "uitestfixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

class TComboBoxTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        Box.setEditable(true);
        Box.setInsertPolicy(QComboBox::NoInsert);
        Box.addItems({"Könnyű", "Normál", "Nehéz", "Haladó", "Lehetetlen"});
        Box.setCurrentIndex(4);
        Box.show();
        QApplication::setActiveWindow(&Box);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Box));
        Box.setFocus();
    }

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
    EXPECT_GE(Changes.count(), 2); // cleared, "x"
    Changes.clear();
    QTest::keyClick(Box.lineEdit(), Qt::Key_Up);
    EXPECT_EQ(Changes.count(), 1);
    EXPECT_GE(Box.ItemIndex(), 0);
}

TEST_F(TComboBoxTest, LeavingTheBoxTakesTheEntrysSpelling)
{
    Retype("haladó");
    EXPECT_EQ(Box.ItemIndex(), 3);
    QLineEdit Other;
    Other.show();
    Other.activateWindow();
    QApplication::setActiveWindow(&Other);
    Other.setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Box.currentText(), "Haladó");
}

} // namespace
