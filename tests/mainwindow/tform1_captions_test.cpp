// Built into three test programs: with the font the window is designed
// around, with other font set-ups (tests/CMakeLists.txt) and at scale 2.
// QUELT_TEST_FONT_FAMILIES names, for a run's font set-up, the family the
// window must ask for and the one it must really be drawn in: "asked,drawn".

#include "tform1testfixture.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>

namespace {

using TForm1CaptionsTest = TShownForm1Test;

TEST_F(TForm1CaptionsTest, RunsWithTheFontItsSetUpNames)
{
    // The family asked for tells which candidate the window's font choice
    // took; the family drawn may also come from the system's own fallback.
    if (!qEnvironmentVariableIsSet("QUELT_TEST_FONT_FAMILIES"))
        GTEST_SKIP() << "this run names no font set-up (QUELT_TEST_FONT_FAMILIES is unset)";
    const QStringList Families = qEnvironmentVariable("QUELT_TEST_FONT_FAMILIES").split(u',');
    ASSERT_EQ(Families.size(), 2) << "QUELT_TEST_FONT_FAMILIES must read asked,drawn";
    EXPECT_EQ(Form->font().family(), Families[0]) << "asked for";
    EXPECT_EQ(QFontInfo(Form->font()).family(), Families[1]) << "drawn in";
}

TEST_F(TForm1CaptionsTest, RunsAtEightPoints)
{
    for (const char* Name : {"StaticText1", "StaticText2", "CheckBox1", "CheckBox2"})
        EXPECT_EQ(Control<QWidget>(Name)->font().pointSize(), 8) << Name;
}

TEST_F(TForm1CaptionsTest, NoCaptionIsCut)
{
    for (const char* Name : {"StaticText1", "StaticText2"}) {
        const auto* Caption = Control<QLabel>(Name);
        const QFontMetrics Metrics = Caption->fontMetrics();
        // A framed label indents its text by half an "x".
        const int Indent = Metrics.horizontalAdvance(u'x') / 2;
        EXPECT_LE(Indent + Metrics.horizontalAdvance(Caption->text()),
                  Caption->contentsRect().width())
            << Name;
    }
    // The boxes reach past the panel's right edge; their text must end inside
    // its bevel.
    const int PanelInnerRight = Control<QWidget>("Panel1")->width() - 2;
    for (const char* Name : {"CheckBox1", "CheckBox2"}) {
        const auto* Box = Control<QCheckBox>(Name);
        EXPECT_LE(Box->x() + Box->sizeHint().width(), PanelInnerRight) << Name;
    }
    for (int Col = 0; Col < Grid()->ColCount(); ++Col) {
        QFont Bold = Grid()->font();
        Bold.setBold(true);
        constexpr int Edges = 2 * 2;
        EXPECT_LE(QFontMetrics(Bold).horizontalAdvance(Grid()->Cell(Col, 0)),
                  Grid()->ColWidth(Col) - Edges)
            << "header " << Col;
    }
}

} // namespace
