#include "platformstart.h"

#include <QApplication>
#include <QStyle>

#include <gtest/gtest.h>

namespace {

// On Unix the window takes the desktop's own style, whichever Qt chose.
TEST(UsePlatformLookTest, UnixKeepsTheDesktopsStyle)
{
    QStyle* const Before = QApplication::style();
    UsePlatformLook();
    EXPECT_EQ(QApplication::style(), Before);
}

} // namespace
