// The plain Qt program of the same window, ending after its first frame.

#include "firstframe.h"
#include "plainwindow.h"

int main(int argc, char* argv[])
{
    QApplication Application(argc, argv);
    TPlainWindow Window;
    return ShowUntilFirstFrame(Window);
}
