// Starts exactly as the program does and ends after the first frame.

#include "applicationsetup.h"
#include "firstframe.h"
#include "tform1.h"

int main(int argc, char* argv[])
{
    QApplication Application(argc, argv);
    SetUpApplication(Application);
    TForm1 Form1;
    return ShowUntilFirstFrame(Form1);
}
