#pragma once

#include <QColor>
#include <QImage>
#include <QMap>
#include <QRect>

#include <cmath>

// Contrast of what is drawn in an area, by WCAG 2's relative luminance.
struct TContrast
{
    double Ratio = 1;  // of the text's colour against its background
    QColor Background; // the area's most common colour
    QColor Ink;        // the colour that stands out most from it

    static double Luminance(const QColor& Color)
    {
        const auto Linear = [](double Channel) {
            return Channel <= 0.04045 ? Channel / 12.92 : std::pow((Channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * Linear(Color.redF()) + 0.7152 * Linear(Color.greenF()) +
               0.0722 * Linear(Color.blueF());
    }

    static double Between(const QColor& A, const QColor& B)
    {
        const double La = Luminance(A), Lb = Luminance(B);
        return (std::max(La, Lb) + 0.05) / (std::min(La, Lb) + 0.05);
    }

    static TContrast In(const QImage& Image, const QRect& Area)
    {
        QMap<QRgb, int> Counts;
        for (int X = Area.left(); X <= Area.right(); ++X)
            for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
                ++Counts[Image.pixel(X, Y)];
        TContrast Found;
        int Most = 0;
        for (auto It = Counts.cbegin(); It != Counts.cend(); ++It) {
            if (It.value() > Most) {
                Most = It.value();
                Found.Background = QColor(It.key());
            }
        }
        Found.Ink = Found.Background;
        for (auto It = Counts.cbegin(); It != Counts.cend(); ++It) {
            const double Ratio = Between(QColor(It.key()), Found.Background);
            if (Ratio > Found.Ratio) {
                Found.Ratio = Ratio;
                Found.Ink = QColor(It.key());
            }
        }
        return Found;
    }
};
