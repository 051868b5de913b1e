#pragma once

#include "applicationsetup.h"
#include "tcombobox.h"
#include "tform1.h"
#include "tpbnumedit.h"
#include "tstringgrid.h"
#include "uitestfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <memory>

// A freshly created main window, found control by control as a user sees it.
class TForm1Test : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Runs before the form is built, so that the form starts out under the application's
        // settings.
        SetUpApplication(*qApp);
        Form = std::make_unique<TForm1>();
    }

    void TearDown() override
    {
        // The form goes before the base fixture cleans up. A test may have destroyed it already;
        // resetting an empty pointer does nothing.
        Form.reset();
        UiTest::TearDown();
    }

    void ShowForm() { ASSERT_TRUE(ShowActive(*Form)); }

    template <class T> T* Control(const char* Name) const
    {
        T* Found = Form->findChild<T*>(QString::fromLatin1(Name));
        // A wrong name or type is recorded as a failure and gives null. ASSERT cannot be used
        // here, since it needs a function that returns void.
        EXPECT_NE(Found, nullptr) << Name;
        return Found;
    }

    TStringGrid* Grid() const { return Control<TStringGrid>("StringGrid1"); }
    TPBNumEdit* Edit() const { return Control<TPBNumEdit>("PBNumEdit1"); }
    TComboBox* Combo() const { return Control<TComboBox>("ComboBox1"); }
    QCheckBox* Enemies() const { return Control<QCheckBox>("CheckBox1"); }
    QCheckBox* Grail() const { return Control<QCheckBox>("CheckBox2"); }

    // Replaces the castle count key by key, as a user does.
    void TypeCastles(const QString& Text)
    {
        Edit()->setFocus();
        Edit()->selectAll();
        // Clearing is a change of its own: typing "11" passes through an empty text and "1", and
        // each step recomputes.
        QTest::keyClick(Edit(), Qt::Key_Delete);
        TypeText(Edit(), Text);
    }

    // Replaces the difficulty text key by key; completion may add to it.
    void TypeDifficulty(const QString& Text)
    {
        // Keys go to the line edit inside the combo box, which holds the editable text.
        QLineEdit* Line = Combo()->lineEdit();
        Line->setFocus();
        Line->selectAll();
        QTest::keyClick(Line, Qt::Key_Delete);
        TypeText(Line, Text);
    }

    QStringList RowTexts(int Row) const
    {
        return {Grid()->Cell(0, Row), Grid()->Cell(1, Row), Grid()->Cell(2, Row)};
    }

    // True when every table row of the grid shows Table's texts.
    testing::AssertionResult GridShows(const TScoreTable& Table) const
    {
        for (int Row = 1; Row <= ScoreRowCount; ++Row) {
            // Table is indexed like the grid, with its first row at 1.
            const auto Texts = ScoreRowTexts(Table[Row]);
            for (int Col = 0; Col < ScoreColumnCount; ++Col) {
                const QString Expected = QString::fromStdString(Texts[Col]);
                // Stops at the first differing cell and names it as column, then row.
                if (Grid()->Cell(Col, Row) != Expected)
                    return testing::AssertionFailure()
                           << "cell (" << Col << ", " << Row << ") shows "
                           << Grid()->Cell(Col, Row).toStdString() << ", expected "
                           << Expected.toStdString();
            }
        }
        return testing::AssertionSuccess();
    }

    std::unique_ptr<TForm1> Form;
};

// The main window shown and active, as a user meets it.
class TShownForm1Test : public TForm1Test
{
protected:
    void SetUp() override
    {
        TForm1Test::SetUp();
        ShowForm();
    }
};
