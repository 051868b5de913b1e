/*
 * Measures each text once per font and answers repeats from a nested hash.
 */
#include "textwidths.h"

#include <QFontMetrics>
#include <QPaintDevice>

int TTextWidths::Width(const QFont& Font, const QPaintDevice* Device, const QString& Text)
{
    QHash<QString, int>& InFont = FWidths[Font];
    const auto Found = InFont.constFind(Text);
    if (Found != InFont.constEnd())
        return *Found;
    if (FCount >= MaxTexts) {
        FWidths.clear();
        // Clearing destroyed the hash InFont refers to, so the lookup starts afresh; with the
        // count at 0, that call cannot clear again.
        FCount = 0;
        return Width(Font, Device, Text);
    }
    // The device's resolution decides the metrics; a grid draws on one kind.
    const int Measured =
        QFontMetrics(Font, const_cast<QPaintDevice*>(Device)).horizontalAdvance(Text);
    InFont.insert(Text, Measured);
    ++FCount;
    return Measured;
}
