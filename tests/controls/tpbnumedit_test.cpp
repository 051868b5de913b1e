#include "econverterror.h"
#include "tpbnumedit.h"
#include "uitestfixture.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>

namespace {

class TPBNumEditTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        Edit.setValue(10);
        Edit.show();
        QApplication::setActiveWindow(&Edit);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Edit));
        Edit.setFocus();
    }

    void Retype(const QString& Text)
    {
        Edit.selectAll();
        QTest::keyClick(&Edit, Qt::Key_Delete);
        QTest::keyClicks(&Edit, Text);
    }

    TPBNumEdit Edit;
};

TEST_F(TPBNumEditTest, RefusesKeysThatCannotBePartOfANumber)
{
    Retype("1a2 +x-e.5");
    EXPECT_EQ(Edit.text(), "12-e.5");
}

TEST_F(TPBNumEditTest, RefusesAPasteWithAnyForeignCharacterWhole)
{
    Edit.clear();
    QApplication::clipboard()->setText("12a");
    QTest::keyClick(&Edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Edit.text(), "");

    QApplication::clipboard()->setText("-12.5e1");
    QTest::keyClick(&Edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Edit.text(), "-12.5e1");
    EXPECT_EQ(Edit.AsInteger(), -125);
}

TEST_F(TPBNumEditTest, TakesTheDecimalSeparatorOfItsLocale)
{
    Edit.setLocale(QLocale(QLocale::Hungarian, QLocale::Hungary));
    Retype("10.9,9");
    EXPECT_EQ(Edit.text(), "109,9");
    EXPECT_EQ(Edit.AsInteger(), 109);
}

TEST_F(TPBNumEditTest, RaisesOnChangeForEveryKindOfChange)
{
    QSignalSpy Changes(&Edit, &TPBNumEdit::OnChange);
    Retype("25");
    EXPECT_EQ(Changes.count(), 3); // cleared, "2", "25"

    QTest::keyClick(&Edit, Qt::Key_Backspace);
    EXPECT_EQ(Changes.count(), 4);

    QApplication::clipboard()->setText("7");
    QTest::keyClick(&Edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Changes.count(), 5);

    Edit.setValue(3);
    EXPECT_EQ(Changes.count(), 6);
}

TEST_F(TPBNumEditTest, TidiesItsTextWhenEditingEnds)
{
    QSignalSpy Changes(&Edit, &TPBNumEdit::OnChange);
    const struct
    {
        const char* Typed;
        const char* Tidy;
    } Cases[] = {{"007", "7"}, {"1e3", "1000"}, {"-0", "0"}, {"2.50", "2.5"}, {"", "0"}};
    for (const auto& Case : Cases) {
        Retype(Case.Typed);
        Changes.clear();
        QTest::keyClick(&Edit, Qt::Key_Return);
        EXPECT_EQ(Edit.text(), Case.Tidy) << Case.Typed;
        EXPECT_EQ(Changes.count(), 1) << Case.Typed;
    }
}

TEST_F(TPBNumEditTest, LeavesTextsThatAreNoNumberOrHugeAsTyped)
{
    for (const char* Typed : {"1e", "--", "1e300"}) {
        Retype(Typed);
        QTest::keyClick(&Edit, Qt::Key_Return);
        EXPECT_EQ(Edit.text(), Typed);
    }
}

TEST_F(TPBNumEditTest, ReportsATextThatIsNoNumber)
{
    Retype("1e");
    EXPECT_THROW(Edit.AsInteger(), EConvertError);
    EXPECT_THROW(Edit.Value(), EConvertError);
}

} // namespace
