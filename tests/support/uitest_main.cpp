#include "offscreenstart.h"

#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    ChooseOffscreenUnlessNamed();
    QApplication Application(argc, argv);
    KeepPixelsStill();
    // A known number format; tests of other locales set theirs.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
