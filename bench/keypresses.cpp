// Shows a window, then types N keys into its castle count ("5", Backspace,
// "5", ...), each until the window has repainted, prints its peak memory and
// ends. Run under callgrind with N = 0 and N > 0: the difference over N is one
// key press.
// Usage: keypresses quelt|plain N

#include "applicationsetup.h"
#include "plainwindow.h"
#include "tform1.h"
#include "tpbnumedit.h"

#include <QApplication>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/resource.h>

int main(int argc, char* argv[])
{
    if (argc != 3 || (std::strcmp(argv[1], "quelt") != 0 && std::strcmp(argv[1], "plain") != 0)) {
        std::fprintf(stderr, "usage: %s quelt|plain N\n", argv[0]);
        return 2;
    }
    const bool Quelt = std::strcmp(argv[1], "quelt") == 0;
    const int Keys = std::atoi(argv[2]);
    QApplication Application(argc, argv);
    std::unique_ptr<QWidget> Window;
    QLineEdit* Castles = nullptr;
    if (Quelt) {
        SetUpApplication(Application);
        auto Form = std::make_unique<TForm1>();
        Castles = Form->findChild<TPBNumEdit*>(QStringLiteral("PBNumEdit1"));
        Window = std::move(Form);
    } else {
        auto Plain = std::make_unique<TPlainWindow>();
        Castles = Plain->Castles;
        Window = std::move(Plain);
    }
    Window->show();
    if (!QTest::qWaitForWindowExposed(Window.get()))
        return 1;
    QApplication::setActiveWindow(Window.get());
    Castles->setFocus();
    Castles->end(false);
    QApplication::processEvents();
    for (int Key = 0; Key < Keys; ++Key) {
        QTest::keyClick(Castles, Key % 2 == 0 ? Qt::Key_5 : Qt::Key_Backspace);
        QApplication::processEvents();
    }
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    std::printf("peak %ld KiB\n", Usage.ru_maxrss);
    return 0;
}
