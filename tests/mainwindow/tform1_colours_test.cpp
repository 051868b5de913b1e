// Every text of the window read off its rendered pixels under the colour
// schemes users run: each must stand out from its own background by at least
// WCAG's 4.5:1.

#include "colourschemes.h"
#include "contrast.h"
#include "tform1testfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionButton>

#include <functional>
#include <ostream>
#include <string>

namespace {

constexpr double LeastContrast = 4.5;

struct TScheme
{
    const char* Name;
    std::function<QPalette()> Palette;
};

void PrintTo(const TScheme& Scheme, std::ostream* Out)
{
    *Out << Scheme.Name;
}

class TForm1ColoursTest : public TShownForm1Test, public testing::WithParamInterface<TScheme>
{
protected:
    void SetUp() override
    {
        FPrevious = QApplication::palette();
        QApplication::setPalette(GetParam().Palette());
        TShownForm1Test::SetUp();
        // No text cursor or focus frame to stand in for a text.
        if (QWidget* Focused = QApplication::focusWidget())
            Focused->clearFocus();
    }

    void TearDown() override
    {
        TForm1Test::TearDown();
        QApplication::setPalette(FPrevious);
    }

    // Where a control's text is drawn, in the window's coordinates.
    QRect TextArea(const char* Name) const
    {
        auto* Widget = Control<QWidget>(Name);
        if (auto* Label = qobject_cast<QLabel*>(Widget))
            return Label->contentsRect().translated(Label->pos());
        if (auto* Box = qobject_cast<QCheckBox*>(Widget)) {
            QStyleOptionButton Option;
            Option.initFrom(Box);
            const QRect Contents =
                Box->style()->subElementRect(QStyle::SE_CheckBoxContents, &Option, Box);
            return Contents.translated(Box->pos()).intersected(Form->rect());
        }
        if (auto* Combo = qobject_cast<QComboBox*>(Widget))
            Widget = Combo->lineEdit();
        // Inside the edit's frame.
        return QRect(Widget->mapTo(Form.get(), QPoint(0, 0)), Widget->size())
            .adjusted(3, 3, -3, -3);
    }

    QRect CellArea(int ACol, int ARow) const
    {
        constexpr int EdgeAndRoom = 3; // the sunken frame and a pixel beside it
        return Grid()
            ->CellRect(ACol, ARow)
            .translated(Grid()->pos())
            .adjusted(EdgeAndRoom, EdgeAndRoom, -EdgeAndRoom, -EdgeAndRoom);
    }

private:
    QPalette FPrevious;
};

TEST_P(TForm1ColoursTest, EveryTextStandsOutFromItsBackground)
{
    // These schemes are Linux desktops', which reach a program as its
    // palette. Windows draws its own through its theme: its native style
    // fills the edit fields from the theme whatever the palette says, and
    // its contrast themes come as the system's colours.
    const std::string Name = GetParam().Name;
    if (QGuiApplication::platformName() == u"windows" && Name != "Light" && Name != "System")
        GTEST_SKIP() << "a Linux desktop's colour scheme; Windows brings its own";
    const QImage Image = Form->grab().toImage();
    struct
    {
        const char* What;
        QRect Area;
    } const Texts[] = {
        {"castle caption", TextArea("StaticText1")},
        {"difficulty caption", TextArea("StaticText2")},
        {"castle count", TextArea("PBNumEdit1")},
        {"difficulty", TextArea("ComboBox1")},
        {"enemies box", TextArea("CheckBox1")},
        {"grail box", TextArea("CheckBox2")},
        {"score header", CellArea(0, 0)},
        {"minimum header", CellArea(1, 0)},
        {"maximum header", CellArea(2, 0)},
        {"score", CellArea(0, 1)},
        {"minimum days", CellArea(1, 3)},
        {"maximum days", CellArea(2, 3)},
    };
    for (const auto& Text : Texts) {
        ASSERT_FALSE(Text.Area.isEmpty()) << Text.What;
        const TContrast Found = TContrast::In(Image, Text.Area);
        EXPECT_GE(Found.Ratio, LeastContrast) << Text.What << ": " << Found.Ink.name().toStdString()
                                              << " on " << Found.Background.name().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, TForm1ColoursTest,
    testing::Values(TScheme{"Light", [] { return QApplication::style()->standardPalette(); }},
                    // What the platform gives: on Windows the system's colours,
                    // a contrast theme's among them.
                    TScheme{"System", [] { return QGuiApplication::palette(); }},
                    TScheme{"BreezeDark", BreezeDarkPalette},
                    TScheme{"HighContrast", HighContrastPalette}),
    [](const testing::TestParamInfo<TScheme>& Info) { return std::string(Info.param.Name); });

} // namespace
