/*
 * Sends key, clipboard, focus and context menu events to a numeric edit and checks the text it
 * shows, the number it reads and the changes it signals. The fixtures start from a focused edit
 * showing "10", and expected results depend on that start: a refused paste leaves it standing.
 * Typed characters are filtered one by one, a paste is taken or refused as a whole, and Return or
 * a lost focus starts the tidying. The clipboard is shared by the whole application, so the tests
 * fill it just before they paste.
 */
#include "econverterror.h"
#include "tpbnumedit.h"
#include "uitestfixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>
#include <ostream>

namespace {

class TPBNumEditTest : public UiTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first. The value is set before a test creates its signal spy, so
        // this change is not counted, and the focus is needed for clearFocus() to have something
        // to take away.
        UiTest::SetUp();
        Edit.setValue(10);
        ASSERT_TRUE(ShowActive(Edit));
        Edit.setFocus();
    }

    // Replaces the text as a user would, by key events and not setText(), so the key filter
    // applies. Clearing a filled edit counts as one change of its own.
    void Retype(const QString& Text)
    {
        Edit.selectAll();
        QTest::keyClick(&Edit, Qt::Key_Delete);
        TypeText(&Edit, Text);
    }

    TPBNumEdit Edit;
};

TEST_F(TPBNumEditTest, RefusesKeysThatCannotBePartOfANumber)
{
    // The filter looks at characters, not at the number's form: "a", the space, "+" and "x" are
    // dropped, while "12-e.5" stays although it reads as no number.
    Retype("1a2 +x-e.5");
    EXPECT_EQ(Edit.text(), "12-e.5");
}

TEST_F(TPBNumEditTest, RefusesAPasteWithAnyForeignCharacterWhole)
{
    // Starting from an empty text shows that not even the valid "12" of "12a" gets in.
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
    // With a decimal comma the point is the refused key, so "10.9,9" becomes "109,9". Its value
    // 109.9 is truncated to 109, not rounded to 110.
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

    // A value set by code raises the signal just as typing does.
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
        // Forgets the changes made by typing, so that the count below covers the tidying alone:
        // one signal, even where several characters change.
        Changes.clear();
        QTest::keyClick(&Edit, Qt::Key_Return);
        EXPECT_EQ(Edit.text(), Case.Tidy) << Case.Typed;
        EXPECT_EQ(Changes.count(), 1) << Case.Typed;
    }
}

TEST_F(TPBNumEditTest, TidiesOnLeavingOnceTheEventThatTookTheFocusIsHandled)
{
    Retype("007");
    QSignalSpy Changes(&Edit, &TPBNumEdit::OnChange);
    Edit.clearFocus();
    EXPECT_EQ(Edit.text(), "007") << "tidied inside the focus change";
    // Leaving the edit only queues the tidying; running the event loop carries it out.
    QCoreApplication::processEvents();
    EXPECT_EQ(Edit.text(), "7");
    EXPECT_EQ(Changes.count(), 1);

    // Back in the edit before the tidy ran: the text stays as the user has it.
    Retype("007");
    Edit.clearFocus();
    Edit.setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(Edit.text(), "007");
}

TEST_F(TPBNumEditTest, LeavesTextsThatAreNoNumberOrHugeAsTyped)
{
    // "1e" and "--" pass the key filter but are no numbers. "1e300" is one, but too large to have
    // a fraction left, so it is not written out as some 300 digits.
    for (const char* Typed : {"1e", "--", "1e300"}) {
        Retype(Typed);
        QTest::keyClick(&Edit, Qt::Key_Return);
        EXPECT_EQ(Edit.text(), Typed);
    }
}

// The locales whose digits, minus signs or separators differ from English.
const char* const ForeignLocales[] = {"ar_EG", "fa_IR", "sv_SE", "de_CH", "fr_FR", "hu_HU"};

class TPBNumEditLocaleTest : public TPBNumEditTest, public testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        // The base SetUp() must run before the locale changes; "10" is therefore written under the
        // default locale.
        TPBNumEditTest::SetUp();
        Edit.setLocale(QLocale(QString::fromLatin1(GetParam())));
    }
};

TEST_P(TPBNumEditLocaleTest, ShowsAndReadsBackItsOwnSpelling)
{
    Edit.setValue(10);
    EXPECT_EQ(Edit.text(), "10");

    Retype("-3");
    QTest::keyClick(&Edit, Qt::Key_Return);
    EXPECT_EQ(Edit.text(), "-3");
    EXPECT_EQ(Edit.AsInteger(), -3);

    Retype("007");
    QTest::keyClick(&Edit, Qt::Key_Return);
    // The 3 lands behind the 7, so tidying must leave the cursor at the end and nothing selected;
    // a selected text would give "3".
    QTest::keyClick(&Edit, Qt::Key_3);
    EXPECT_EQ(Edit.text(), "73");

    const QString Half = QStringLiteral("2") + Edit.locale().decimalPoint() + QStringLiteral("50");
    Retype(Half);
    QTest::keyClick(&Edit, Qt::Key_Return);
    EXPECT_EQ(Edit.text(), QStringLiteral("2") + Edit.locale().decimalPoint() + u'5');
    EXPECT_EQ(Edit.Value(), 2.5);
}

TEST_P(TPBNumEditLocaleTest, RefusesForeignKeysAfterATidiedText)
{
    // Return makes the edit write its text back. The minus sign must come back as ASCII, because a
    // locale's own sign is not among the characters the filter knows.
    Retype("-3");
    QTest::keyClick(&Edit, Qt::Key_Return);
    QTest::keyClicks(&Edit, "abc");
    EXPECT_EQ(Edit.text(), "-3");
}

INSTANTIATE_TEST_SUITE_P(Locales, TPBNumEditLocaleTest, testing::ValuesIn(ForeignLocales),
                         [](const testing::TestParamInfo<const char*>& Info) {
                             // googletest accepts only letters, digits and underscores in these
                             // names, which "ar_EG" and its like satisfy.
                             return std::string(Info.param);
                         });

// States in which the text before an edit already holds a character that is
// no part of a number: the next foreign key or paste is still refused.
struct ForeignStateCase
{
    const char* Name;
    // Brings the edit from the fixture's "10" into the state under test.
    std::function<void(TPBNumEdit&)> Enter;
    QString Shown;
};

// googletest finds this by argument-dependent lookup; without it a failure would print the
// parameter as raw bytes.
void PrintTo(const ForeignStateCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class TPBNumEditForeignStateTest : public TPBNumEditTest,
                                   public testing::WithParamInterface<ForeignStateCase>
{};

TEST_P(TPBNumEditForeignStateTest, RefusesTheNextForeignKeyAndPaste)
{
    GetParam().Enter(Edit);
    ASSERT_EQ(Edit.text(), GetParam().Shown);
    // Moves the cursor to the end without selecting, so that an accepted key is appended and could
    // not replace the text.
    Edit.end(false);
    QTest::keyClicks(&Edit, "abc");
    EXPECT_EQ(Edit.text(), GetParam().Shown);
    QApplication::clipboard()->setText("x1");
    QTest::keyClick(&Edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Edit.text(), GetParam().Shown);
    // A valid key still gets in: refusal depends on what is new, not on the foreign character
    // already there.
    QTest::keyClick(&Edit, Qt::Key_5);
    EXPECT_EQ(Edit.text(), GetParam().Shown + u'5');
}

INSTANTIATE_TEST_SUITE_P(
    States, TPBNumEditForeignStateTest,
    testing::Values(
        ForeignStateCase{"TextSetByCode",
                         [](TPBNumEdit& Edit) { Edit.setText(QStringLiteral("\u22123")); },
                         QStringLiteral("\u22123")},
        ForeignStateCase{"DecimalCommaAfterALocaleChange",
                         [](TPBNumEdit& Edit) {
                             Edit.setLocale(QLocale(QLocale::Hungarian, QLocale::Hungary));
                             Edit.selectAll();
                             QTest::keyClicks(&Edit, "1,5");
                             // The comma was a valid decimal separator when typed; under the
                             // English locale it separates groups and has become foreign.
                             Edit.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
                         },
                         QStringLiteral("1,5")},
        ForeignStateCase{"NativeDigitsSetByCode",
                         [](TPBNumEdit& Edit) {
                             Edit.setLocale(QLocale(QLocale::Arabic, QLocale::Egypt));
                             // Arabic digits for 10: the locale's own, yet foreign to a filter
                             // that takes ASCII digits only.
                             Edit.setText(QStringLiteral("\u0661\u0660"));
                         },
                         QStringLiteral("\u0661\u0660")}),
    [](const testing::TestParamInfo<ForeignStateCase>& Info) {
        return std::string(Info.param.Name);
    });

struct PasteCase
{
    const char* Name;
    const char* Locale;
    QString Pasted;
    // "10", the fixture's text, means that the paste was refused.
    QString Shown;
};

void PrintTo(const PasteCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class TPBNumEditPasteTest : public TPBNumEditTest, public testing::WithParamInterface<PasteCase>
{};

TEST_P(TPBNumEditPasteTest, DropsWhatACopiedNumberCarriesAroundIt)
{
    Edit.setLocale(QLocale(QString::fromLatin1(GetParam().Locale)));
    // An accepted paste replaces the selected "10" instead of joining it.
    Edit.selectAll();
    QApplication::clipboard()->setText(GetParam().Pasted);
    QTest::keyClick(&Edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Edit.text(), GetParam().Shown);
}

INSTANTIATE_TEST_SUITE_P(
    Pastes, TPBNumEditPasteTest,
    testing::Values(
        PasteCase{"SurroundingSpaces", "en_US", " 25 ", "25"},
        PasteCase{"TrailingLineBreak", "en_US", "25\n", "25"},
        PasteCase{"WindowsLineBreakAndTab", "en_US", "\t25\r\n", "25"},
        PasteCase{"HungarianNoBreakSpaceThousands", "hu_HU", QStringLiteral("1\u00a0000"), "1000"},
        PasteCase{"HungarianPlainSpaceThousands", "hu_HU", "1 234 567", "1234567"},
        PasteCase{"FrenchNarrowNoBreakSpaceThousands", "fr_FR", QStringLiteral("-1\u202f000,5"),
                  "-1000,5"},
        PasteCase{"SwissApostropheThousands", "de_CH",
                  QStringLiteral("1") + QLocale(QStringLiteral("de_CH")).groupSeparator() + "000",
                  "1000"},
        PasteCase{"GermanPointThousands", "de_DE", "1.000,5", "1000,5"},
        PasteCase{"EnglishCommaThousands", "en_US", "1,000.5", "1000.5"},
        PasteCase{"OtherForeignCharacterRefusesTheWhole", "en_US", " 25 kg", "10"},
        PasteCase{"SpaceInsideIsNoSeparatorInEnglish", "en_US", "1 000", "10"},
        PasteCase{"OnlyWhiteSpaceIsNoNumber", "en_US", "  ", "10"}),
    [](const testing::TestParamInfo<PasteCase>& Info) { return std::string(Info.param.Name); });

TEST_F(TPBNumEditTest, PasteFromTheContextMenuIsCleanedToo)
{
    Edit.selectAll();
    QApplication::clipboard()->setText(" 42\n");
    QContextMenuEvent Event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                            Edit.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&Edit, &Event);
    auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(Menu, nullptr);
    // The action is found by the shortcut behind the tab in its text, since the label itself may
    // be translated.
    const QString PasteKeys =
        u'\t' + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    const QList<QAction*> Actions = Menu->actions();
    const auto Paste = std::find_if(Actions.begin(), Actions.end(), [&](QAction* Action) {
        return Action->text().endsWith(PasteKeys);
    });
    ASSERT_NE(Paste, Actions.end());
    (*Paste)->trigger();
    // trigger() runs the action but leaves the popup open.
    Menu->close();
    EXPECT_EQ(Edit.text(), "42");
}

TEST_F(TPBNumEditTest, TypedSeparatorsAndSpacesAreStillRefused)
{
    Edit.setLocale(QLocale(QLocale::Hungarian, QLocale::Hungary));
    Retype("1");
    QTest::keyClick(&Edit, Qt::Key_Space);
    // The no-break space is sent as text because no key code stands for it. It is the Hungarian
    // group separator, which a paste may carry but a key may not enter.
    QTest::sendKeyEvent(QTest::Click, &Edit, Qt::Key_unknown, QStringLiteral("\u00a0"),
                        Qt::NoModifier);
    QTest::keyClicks(&Edit, "000");
    EXPECT_EQ(Edit.text(), "1000");
}

TEST_F(TPBNumEditTest, ReportsATextThatIsNoNumber)
{
    Retype("1e");
    EXPECT_THROW(Edit.AsInteger(), EConvertError);
    EXPECT_THROW(Edit.Value(), EConvertError);
}

} // namespace
