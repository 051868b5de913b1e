#include "platformstart.h"

#include <QApplication>
#include <QStyle>

#include <gtest/gtest.h>

namespace {

// The style the tests run under comes back after each case.
class UsePlatformLookTest : public testing::Test
{
protected:
    void TearDown() override { QApplication::setStyle(Before); }

    const QString Before = QApplication::style()->name();
};

// Qt 6.8 and later would draw the window in the windows11 style on Windows 11
// and in windowsvista on Windows 10: the program looks the same on both.
TEST_F(UsePlatformLookTest, WindowsGetsTheClassicLookWhateverItsVersion)
{
    UsePlatformLook();
    EXPECT_EQ(QApplication::style()->name().toLower().toStdString(), "windowsvista");
}

} // namespace
