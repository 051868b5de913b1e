/*
 * Holds the application icon's renditions against the drawing's palette, against sample pixels of
 * the 32-pixel one, and against what Qt reads back from the ICO file made of them. Pixels are
 * compared in ARGB32, whatever format the images come in. ColoursOf reduces an image to its set of
 * colours, so the palette test sees which colours occur, not where.
 */
#include "applicationicon.h"
#include "icofile.h"

#include <QBuffer>
#include <QImageReader>
#include <QSet>

#include <gtest/gtest.h>

#include <vector>

namespace {

QSet<QRgb> ColoursOf(const QImage& Image)
{
    QSet<QRgb> Colours;
    // ARGB32 is not premultiplied, and alpha is part of the value: opaque black counts apart from
    // the transparent background.
    const QImage Argb = Image.convertToFormat(QImage::Format_ARGB32);
    for (int Y = 0; Y < Argb.height(); ++Y)
        for (int X = 0; X < Argb.width(); ++X)
            Colours.insert(Argb.pixel(X, Y));
    return Colours;
}

// The colours the calculator is drawn with, and the transparent background.
const QSet<QRgb> DrawingColours{0x00000000, 0xff000000, 0xff404850, 0xff707880, 0xff98c898,
                                0xff203020, 0xffe8e8e8, 0xffa0a0a0, 0xffd02020, 0xfff08020};

// The palette has ten colours: a crisp rendition may use fewer but no others, while a smoothed one
// must hold more than twenty.
TEST(ApplicationIconTest, SmallRenditionsArePixelCrispAndLargeOnesSmooth)
{
    for (const int Size : ApplicationIconSizes) {
        const QImage Image = ApplicationIconImage(Size);
        ASSERT_EQ(Image.size(), QSize(Size, Size));
        const QSet<QRgb> Colours = ColoursOf(Image);
        if (Size <= ApplicationIconLargestCrispSize) {
            // No smoothing: every pixel is one of the drawing's colours.
            EXPECT_TRUE(DrawingColours.contains(Colours)) << Size;
        } else {
            // Smoothed edges blend the colours.
            EXPECT_GT(Colours.size(), DrawingColours.size() * 2) << Size;
        }
        // Every rendition shows the body, the display and the keys.
        for (const QRgb Part : {0xff404850u, 0xff98c898u, 0xffe8e8e8u, 0xfff08020u})
            EXPECT_TRUE(Colours.contains(Part)) << Size << " lacks " << std::hex << Part;
    }
}

TEST(ApplicationIconTest, ThirtyTwoPixelRenditionKeepsTheCalculatorsPixels)
{
    const QImage Image = ApplicationIconImage(32).convertToFormat(QImage::Format_ARGB32);
    // Neighbours such as (5, 15) and (6, 15) differ in colour, so a drawing shifted sideways by
    // one pixel fails.
    const struct
    {
        int X, Y;
        QRgb Colour;
    } Pixels[] = {{5, 15, 0xff000000},  {6, 15, 0xff707880},  {9, 5, 0xff98c898},
                  {11, 5, 0xff203020},  {8, 13, 0xffd02020},  {20, 13, 0xfff08020},
                  {10, 14, 0xffa0a0a0}, {12, 16, 0xffe8e8e8}, {0, 0, 0x00000000}};
    for (const auto& Pixel : Pixels)
        EXPECT_EQ(Image.pixel(Pixel.X, Pixel.Y), Pixel.Colour) << Pixel.X << ", " << Pixel.Y;
}

TEST(ApplicationIconTest, WindowsIconFileHoldsEveryRenditionPixelForPixel)
{
    const QList<QImage> Renditions = ApplicationIconImages();
    QByteArray Ico = IcoFile(Renditions);
    QBuffer Buffer(&Ico);
    QImageReader Reader(&Buffer, "ico");
    ASSERT_EQ(Reader.imageCount(), static_cast<int>(ApplicationIconSizes.size()));
    for (const QImage& Expected : Renditions) {
        const QImage Read = Reader.read().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(Read.size(), Expected.size()) << Reader.errorString().toStdString();
        EXPECT_EQ(Read, Expected.convertToFormat(QImage::Format_ARGB32)) << Expected.width();
        // Reading does not advance an ICO reader: without this step the first image would be
        // compared with every rendition.
        Reader.jumpToNextImage();
    }
}

} // namespace
