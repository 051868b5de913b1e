#pragma once

#include <QImage>
#include <QRect>

// Where dark text pixels ("ink") lie within an area of an image.
struct TInk
{
    int Left = -1;   // first column with ink, -1 when there is none
    int Right = -1;  // last column with ink
    int Top = -1;    // first row with ink
    int Bottom = -1; // last row with ink
    int Pixels = 0;  // how many pixels are ink

    static TInk In(const QImage& Image, const QRect& Area)
    {
        constexpr int InkLightness = 128;
        TInk Found;
        for (int X = Area.left(); X <= Area.right(); ++X) {
            for (int Y = Area.top(); Y <= Area.bottom(); ++Y) {
                if (Image.pixelColor(X, Y).lightness() >= InkLightness)
                    continue;
                ++Found.Pixels;
                if (Found.Left < 0)
                    Found.Left = X;
                Found.Right = X;
                if (Found.Top < 0 || Y < Found.Top)
                    Found.Top = Y;
                if (Y > Found.Bottom)
                    Found.Bottom = Y;
            }
        }
        return Found;
    }

    // The ink's bounding box, empty when there is none.
    QRect Box() const { return Pixels ? QRect(QPoint(Left, Top), QPoint(Right, Bottom)) : QRect(); }
};
