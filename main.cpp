#include "applicationsetup.h"
#include "tform1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication Application(argc, argv);
    SetUpApplication(Application);
    TForm1 Form1;
    Form1.show();
    return Application.exec();
}
