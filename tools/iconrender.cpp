// Writes the application icon at one size as a PNG, for installing.
// Usage: quelt-iconrender SIZE OUTPUT.png

#include "applicationicon.h"

#include <QByteArray>
#include <QImage>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SIZE OUTPUT.png\n", argv[0]);
        return 2;
    }
    const int Size = QByteArray(argv[1]).toInt();
    if (Size <= 0) {
        std::fprintf(stderr, "SIZE must be a positive number of pixels\n");
        return 2;
    }
    const QImage Image = ApplicationIconImage(Size);
    if (!Image.save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
