#pragma once

#include <QFont>
#include <QHash>
#include <QString>

class QPaintDevice;

// Widths of texts in a font, remembered: measuring a text means shaping it,
// and a grid measures the same few numbers again on every repaint.
class TTextWidths
{
public:
    int Width(const QFont& Font, const QPaintDevice* Device, const QString& Text);

private:
    // Past this many texts the cache starts again, so it cannot grow without end.
    static constexpr qsizetype MaxTexts = 4096;

    QHash<QFont, QHash<QString, int>> FWidths;
    qsizetype FCount = 0;
};
