// The least a Qt Widgets program does to show a window: one empty QWidget.

#include "firstframe.h"

int main(int argc, char* argv[])
{
    QApplication Application(argc, argv);
    QWidget Window;
    Window.resize(473, 409);
    return ShowUntilFirstFrame(Window);
}
