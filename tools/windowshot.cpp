// Saves a picture of the main window as it looks at start-up, for the README.
// Usage: quelt-windowshot OUTPUT.png [dark]
// With "dark", the window is drawn in KDE's Breeze Dark colours.

#include "applicationsetup.h"
#include "colourschemes.h"
#include "offscreenstart.h"
#include "tform1.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    const bool Dark = argc == 3 && std::strcmp(argv[2], "dark") == 0;
    if (argc != 2 && !Dark) {
        std::fprintf(stderr, "usage: %s OUTPUT.png [dark]\n", argv[0]);
        return 2;
    }
    ChooseOffscreenUnlessNamed();
    QApplication Application(argc, argv);
    SetUpApplication(Application);
    KeepPixelsStill();
    if (Dark)
        QApplication::setPalette(BreezeDarkPalette());

    TForm1 Form1;
    Form1.show();
    if (!QTest::qWaitForWindowExposed(&Form1)) {
        std::fprintf(stderr, "the window was never shown\n");
        return 1;
    }
    const QString Output = QString::fromLocal8Bit(argv[1]);
    if (!Form1.grab().toImage().save(Output)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
