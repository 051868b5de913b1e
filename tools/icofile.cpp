#include "icofile.h"

#include <QBuffer>
#include <QtEndian>

namespace {

constexpr int IcoHeaderSize = 6;
constexpr int IcoEntrySize = 16;
constexpr int BitmapInfoHeaderSize = 40;
// Larger renditions go in as PNG.
constexpr int LargestBitmapSize = 128;

void Append16(QByteArray& Out, quint16 Value)
{
    const quint16 Le = qToLittleEndian(Value);
    Out.append(reinterpret_cast<const char*>(&Le), sizeof Le);
}

void Append32(QByteArray& Out, quint32 Value)
{
    const quint32 Le = qToLittleEndian(Value);
    Out.append(reinterpret_cast<const char*>(&Le), sizeof Le);
}

// A 32-bit BGRA bitmap, rows bottom up, then the 1-bit mask (set where fully
// transparent), its rows padded to 32 bits.
QByteArray BitmapRendition(const QImage& Image)
{
    const QImage Argb = Image.convertToFormat(QImage::Format_ARGB32);
    const int Size = Argb.width();
    const int MaskRowBytes = ((Size + 31) / 32) * 4;
    QByteArray Out;
    Append32(Out, BitmapInfoHeaderSize);
    Append32(Out, static_cast<quint32>(Size));
    Append32(Out, static_cast<quint32>(2 * Size)); // the colours and the mask
    Append16(Out, 1);                              // planes
    Append16(Out, 32);                             // bits per pixel
    Append32(Out, 0);                              // uncompressed
    Append32(Out, static_cast<quint32>(Size * Size * 4 + Size * MaskRowBytes));
    for (int Unused = 0; Unused < 4; ++Unused) // resolution, palette
        Append32(Out, 0);
    for (int Y = Size - 1; Y >= 0; --Y) {
        const auto* Row = reinterpret_cast<const QRgb*>(Argb.constScanLine(Y));
        for (int X = 0; X < Size; ++X)
            Append32(Out, Row[X]); // 0xAARRGGBB: B, G, R, A in memory
    }
    for (int Y = Size - 1; Y >= 0; --Y) {
        QByteArray MaskRow(MaskRowBytes, '\0');
        const auto* Row = reinterpret_cast<const QRgb*>(Argb.constScanLine(Y));
        for (int X = 0; X < Size; ++X)
            if (qAlpha(Row[X]) == 0)
                MaskRow[X / 8] = static_cast<char>(MaskRow[X / 8] | (0x80 >> (X % 8)));
        Out.append(MaskRow);
    }
    return Out;
}

QByteArray PngRendition(const QImage& Image)
{
    QByteArray Out;
    QBuffer Buffer(&Out);
    Buffer.open(QIODevice::WriteOnly);
    Image.save(&Buffer, "PNG");
    return Out;
}

} // namespace

QByteArray IcoFile(const QList<QImage>& Renditions)
{
    QList<QByteArray> Data;
    for (const QImage& Image : Renditions)
        Data << (Image.width() <= LargestBitmapSize ? BitmapRendition(Image) : PngRendition(Image));

    QByteArray Out;
    Append16(Out, 0); // reserved
    Append16(Out, 1); // an icon, not a cursor
    Append16(Out, static_cast<quint16>(Renditions.size()));
    quint32 Offset = IcoHeaderSize + IcoEntrySize * static_cast<quint32>(Renditions.size());
    for (int I = 0; I < Renditions.size(); ++I) {
        const int Size = Renditions[I].width();
        // 256 is written as 0: the field is one byte.
        Out.append(static_cast<char>(Size % 256));
        Out.append(static_cast<char>(Size % 256));
        Out.append('\0'); // no palette
        Out.append('\0'); // reserved
        Append16(Out, 1); // planes
        Append16(Out, 32);
        Append32(Out, static_cast<quint32>(Data[I].size()));
        Append32(Out, Offset);
        Offset += static_cast<quint32>(Data[I].size());
    }
    for (const QByteArray& Rendition : Data)
        Out.append(Rendition);
    return Out;
}
