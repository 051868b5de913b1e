/*
 * Checks the two-pixel frame that DrawEdge paints by drawing it into a small green image and
 * reading single pixels back. The fixture gives each palette role its own colour, so a pixel tells
 * which role painted it, and a pixel still green was not painted.
 */
#include "drawedge.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

class DrawEdgeTest : public testing::Test
{
protected:
    DrawEdgeTest() : Image(12, 10, QImage::Format_RGB32)
    {
        Palette.setColor(QPalette::Dark, Qt::darkGray);
        Palette.setColor(QPalette::Shadow, Qt::black);
        Palette.setColor(QPalette::Light, Qt::white);
        Palette.setColor(QPalette::Midlight, Qt::lightGray);
        Image.fill(Qt::green);
    }

    // The rectangle leaves a margin of one pixel on each side, where stray painting would show.
    // The painter ends with this call, so the image is complete when a test reads it.
    void Draw(TEdge Edge, int Flags)
    {
        QPainter Painter(&Image);
        DrawEdge({Painter, Palette}, QRect(1, 1, 10, 8), Edge, Flags);
    }

    QColor At(int X, int Y) const { return Image.pixelColor(X, Y); }

    QImage Image;
    QPalette Palette;
};

TEST_F(DrawEdgeTest, SunkenRectIsDarkOutsideTopLeftAndLightOutsideBottomRight)
{
    Draw(EDGE_SUNKEN, BF_RECT);
    // The rectangle spans x 1..10 and y 1..8.
    EXPECT_EQ(At(5, 1), QColor(Qt::darkGray));
    EXPECT_EQ(At(1, 4), QColor(Qt::darkGray));
    EXPECT_EQ(At(5, 2), QColor(Qt::black));
    EXPECT_EQ(At(2, 4), QColor(Qt::black));
    EXPECT_EQ(At(5, 8), QColor(Qt::white));
    EXPECT_EQ(At(10, 4), QColor(Qt::white));
    EXPECT_EQ(At(5, 7), QColor(Qt::lightGray));
    EXPECT_EQ(At(9, 4), QColor(Qt::lightGray));
    // Nothing outside the rectangle or inside the frame.
    EXPECT_EQ(At(0, 0), QColor(Qt::green));
    EXPECT_EQ(At(11, 9), QColor(Qt::green));
    EXPECT_EQ(At(5, 4), QColor(Qt::green));
}

// Not a plain mirror of the sunken edge: at the top the softer light gray lies outside and white
// inside, at the bottom black lies outside and dark gray inside.
TEST_F(DrawEdgeTest, RaisedEdgeSwapsTheLightAndTheDark)
{
    Draw(EDGE_RAISED, BF_RECT);
    EXPECT_EQ(At(5, 1), QColor(Qt::lightGray));
    EXPECT_EQ(At(5, 2), QColor(Qt::white));
    EXPECT_EQ(At(5, 8), QColor(Qt::black));
    EXPECT_EQ(At(5, 7), QColor(Qt::darkGray));
}

TEST_F(DrawEdgeTest, OnlyTheNamedSidesAreDrawn)
{
    Draw(EDGE_SUNKEN, BF_LEFT | BF_BOTTOM);
    EXPECT_EQ(At(1, 4), QColor(Qt::darkGray));
    EXPECT_EQ(At(5, 8), QColor(Qt::white));
    // The top and right sides were not named in the flags, so their middles keep the background.
    EXPECT_EQ(At(5, 1), QColor(Qt::green));
    EXPECT_EQ(At(10, 4), QColor(Qt::green));
}

} // namespace
