// Built into three test programs: with the font the window is designed
// around, with DejaVu Sans as the only font (Debian's default) and at scale 2.
// QUELT_TEST_FONT_FAMILY names the font that the run must really be using.

#include "tform1testfixture.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>

namespace {

class TForm1CaptionsTest : public TForm1Test
{
protected:
    void SetUp() override
    {
        TForm1Test::SetUp();
        ShowForm();
    }
};

TEST_F(TForm1CaptionsTest, RunsWithTheIntendedFontAtEightPoints)
{
    const QString Wanted = qEnvironmentVariable("QUELT_TEST_FONT_FAMILY");
    if (!Wanted.isEmpty()) {
        EXPECT_EQ(QFontInfo(Form->font()).family(), Wanted);
    }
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
