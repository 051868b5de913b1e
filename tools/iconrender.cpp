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

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SIZE|svg|ico OUTPUT\n", argv[0]);
        return 2;
    }
    const QString Output = QString::fromLocal8Bit(argv[2]);
    const QByteArray Kind(argv[1]);
    if (Kind == "svg")
        return Written(WriteFile(Output, ApplicationIconSvg().toUtf8()), argv[2]);
    if (Kind == "ico")
        return Written(WriteFile(Output, IcoFile(ApplicationIconImages())), argv[2]);
    const int Size = Kind.toInt();
    if (Size <= 0) {
        std::fprintf(stderr, "SIZE must be a positive number of pixels\n");
        return 2;
    }
    return Written(ApplicationIconImage(Size).save(Output), argv[2]);
}
