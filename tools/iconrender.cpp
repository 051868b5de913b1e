// Writes the application icon for installing.
// Usage: quelt-iconrender SIZE OUTPUT.png    one rendition, SIZE pixels square
//        quelt-iconrender svg OUTPUT.svg     the scalable drawing
//        quelt-iconrender ico OUTPUT.ico     every rendition, for Windows

#include "applicationicon.h"
#include "icofile.h"

#include <QByteArray>
#include <QFile>
#include <QImage>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SIZE|svg|ico OUTPUT\n", argv[0]);
        return 2;
    }
    const QString Output = QString::fromLocal8Bit(argv[2]);
    const QByteArray Kind(argv[1]);
    if (Kind == "svg" || Kind == "ico") {
        QByteArray Contents;
        if (Kind == "svg") {
            Contents = ApplicationIconSvg().toUtf8();
        } else {
            QList<QImage> Renditions;
            for (const int Size : ApplicationIconSizes)
                Renditions << ApplicationIconImage(Size);
            Contents = IcoFile(Renditions);
        }
        QFile File(Output);
        if (!File.open(QIODevice::WriteOnly) || File.write(Contents) != Contents.size()) {
            std::fprintf(stderr, "cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    const int Size = QByteArray(argv[1]).toInt();
    if (Size <= 0) {
        std::fprintf(stderr, "SIZE must be a positive number of pixels\n");
        return 2;
    }
    if (!ApplicationIconImage(Size).save(Output)) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
