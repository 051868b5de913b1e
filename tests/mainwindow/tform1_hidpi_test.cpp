// Runs with QT_SCALE_FACTOR=2: the layout stays in logical pixels while
// everything is drawn with twice the device pixels.

#include "applicationicon.h"
#include "ink.h"
#include "tform1design.h"
#include "tform1testfixture.h"

#include <QImage>

namespace {

constexpr qreal Ratio = 2;

class TForm1HighDpiTest : public TShownForm1Test
{
protected:
    void SetUp() override
    {
        TShownForm1Test::SetUp();
        ASSERT_EQ(Form->devicePixelRatio(), Ratio) << "run with QT_SCALE_FACTOR=2";
    }

    static int Device(int Logical) { return static_cast<int>(Logical * Ratio); }

    QColor Role(QPalette::ColorRole ColorRole) const
    {
        return QColor(Grid()->palette().color(ColorRole).rgb());
    }
};

TEST_F(TForm1HighDpiTest, KeepsTheLayoutInLogicalPixels)
{
    EXPECT_EQ(Form->size(), QSize(473, 409));
    const std::vector<TDesignedGeometry> Designed = DesignedGeometries();
    ASSERT_FALSE(Designed.empty());
    for (const TDesignedGeometry& Expected : Designed)
        EXPECT_EQ(Control<QWidget>(qPrintable(Expected.Name))->geometry(), Expected.Geometry)
            << qPrintable(Expected.Name);
    EXPECT_EQ(Grid()->ColWidth(0), 150);
    EXPECT_EQ(Grid()->CellRect(0, 1).height(), 21);
}

TEST_F(TForm1HighDpiTest, FramesAreWholeDevicePixelLines)
{
    const QImage Image = Grid()->grab().toImage();
    ASSERT_EQ(Image.size(), Grid()->size() * Ratio);
    const QRect Cell = Grid()->CellRect(1, 2);
    const int Y = Device(Cell.center().y());
    const int Left = Device(Cell.left());
    // Each one-pixel line of the frame covers two device pixels, unblended.
    EXPECT_EQ(Image.pixelColor(Left, Y), Role(QPalette::Dark));
    EXPECT_EQ(Image.pixelColor(Left + 1, Y), Role(QPalette::Dark));
    EXPECT_EQ(Image.pixelColor(Left + 2, Y), Role(QPalette::Shadow));
    EXPECT_EQ(Image.pixelColor(Left + 3, Y), Role(QPalette::Shadow));
    EXPECT_EQ(Image.pixelColor(Left + 4, Y), Role(QPalette::Base));
}

TEST_F(TForm1HighDpiTest, TextIsDrawnWholeAtTheScreensResolution)
{
    const QImage Image = Grid()->grab().toImage();
    for (const QPoint At : {QPoint(0, 0), QPoint(1, 0), QPoint(2, 0), QPoint(0, 1), QPoint(2, 1)}) {
        const QRect Cell = Grid()->CellRect(At.x(), At.y());
        const QRect Inside(Device(Cell.left() + 2), Device(Cell.top() + 2),
                           Device(Cell.width() - 4), Device(Cell.height() - 4));
        const TInk Ink = TInk::In(Image, Inside);
        const QString Text = Grid()->Cell(At.x(), At.y());
        ASSERT_GE(Ink.Left, 0) << "no text in cell " << At.x() << ", " << At.y();

        QFont Font = Grid()->font();
        Font.setBold(At.y() == 0 || At.x() == 0);
        const int LogicalInkWidth = QFontMetrics(Font).boundingRect(Text).width();
        // Twice as wide as the text in logical pixels: scaled, and not clipped.
        EXPECT_NEAR(Ink.Right - Ink.Left + 1, 2 * LogicalInkWidth, 4) << Text.toStdString();
    }
}

TEST_F(TForm1HighDpiTest, IconHasARenditionDrawnForTheScreen)
{
    const QPixmap Pixmap = QApplication::windowIcon().pixmap(QSize(32, 32), Ratio);
    ASSERT_EQ(Pixmap.size(), QSize(64, 64));
    // Drawn at 64 pixels, not the 32-pixel rendition scaled up.
    EXPECT_EQ(Pixmap.toImage().convertToFormat(QImage::Format_ARGB32),
              ApplicationIconImage(64).convertToFormat(QImage::Format_ARGB32));
    EXPECT_NE(Pixmap.toImage().convertToFormat(QImage::Format_ARGB32),
              ApplicationIconImage(32)
                  .scaled(64, 64, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                  .convertToFormat(QImage::Format_ARGB32));
}

} // namespace
