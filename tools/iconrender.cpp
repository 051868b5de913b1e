// Writes the application icon for installing.
// Usage: quelt-iconrender SIZE OUTPUT.png    one rendition, SIZE pixels square
//        quelt-iconrender svg OUTPUT.svg     the scalable drawing
//        quelt-iconrender ico OUTPUT.ico     every rendition, for Windows
//        quelt-iconrender maskable SIZE OUTPUT.png
//                                            for a web app's launcher, which may
//                                            cut it to any shape

#include "applicationicon.h"
#include "icofile.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

bool WriteFile(const QString& Path, const QByteArray& Contents)
{
    QFile File(Path);
    return File.open(QIODevice::WriteOnly) && File.write(Contents) == Contents.size();
}

// The exit status for a file written or not.
int Written(bool Ok, const char* Path)
{
    if (Ok)
        return 0;
    std::fprintf(stderr, "cannot write %s\n", Path);
    return 1;
}

// A launcher may cut a maskable icon to a circle of 80 % of its width: the
// drawing's corners stay inside that circle, on a square of the window's face.
QImage MaskableIcon(int Size)
{
    QImage Image(Size, Size, QImage::Format_ARGB32);
    Image.fill(QColor(0xf0, 0xf0, 0xf0));
    const int Drawn = Size * 2 / 3;
    QPainter Painter(&Image);
    Painter.drawImage((Size - Drawn) / 2, (Size - Drawn) / 2, ApplicationIconImage(Drawn));
    return Image;
}

int Size(const char* Text)
{
    const int Pixels = QByteArray(Text).toInt();
    if (Pixels <= 0)
        std::fprintf(stderr, "SIZE must be a positive number of pixels\n");
    return Pixels;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 4 && QByteArray(argv[1]) == "maskable") {
        const int Pixels = Size(argv[2]);
        return Pixels <= 0
                   ? 2
                   : Written(MaskableIcon(Pixels).save(QString::fromLocal8Bit(argv[3])), argv[3]);
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SIZE|svg|ico OUTPUT\n       %s maskable SIZE OUTPUT\n",
                     argv[0], argv[0]);
        return 2;
    }
    const QString Output = QString::fromLocal8Bit(argv[2]);
    const QByteArray Kind(argv[1]);
    if (Kind == "svg")
        return Written(WriteFile(Output, ApplicationIconSvg().toUtf8()), argv[2]);
    if (Kind == "ico")
        return Written(WriteFile(Output, IcoFile(ApplicationIconImages())), argv[2]);
    const int Pixels = Size(argv[1]);
    return Pixels <= 0 ? 2 : Written(ApplicationIconImage(Pixels).save(Output), argv[2]);
}
