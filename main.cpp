#include "applicationsetup.h"
#include "platformstart.h"
#include "tform1.h"

#include <QApplication>

#include <memory>

int main(int argc, char* argv[])
{
    std::unique_ptr<QApplication> Application;
    {
        const TPlatformStartGuard Guard;
        Application = std::make_unique<QApplication>(argc, argv);
    }
    UsePlatformLook();
    SetUpApplication(*Application);
    QuitOnTerminationSignals();
    TForm1 Form1;
    Form1.show();
    return Application->exec();
}
