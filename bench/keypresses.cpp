// Shows a window, then types N keys into its castle count ("5", Backspace,
// "5", ...), each until the window has repainted, prints its peak memory and
// ends. Run under callgrind with N = 0 and N > 0: the difference over N is one
// key press. Also prints the heap in use at the end, so that growth over
// many key presses shows.
// Usage: keypresses quelt|plain|edit N (edit: a validated QLineEdit alone)

#include "applicationsetup.h"
#include "plainwindow.h"
#include "tform1.h"
#include "tpbnumedit.h"

#include <QApplication>
#include <QIntValidator>
#include <QLineEdit>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <sys/resource.h>

int main(int argc, char* argv[])
{
    const char* Mode = argc == 3 ? argv[1] : "";
    const bool Quelt = std::strcmp(Mode, "quelt") == 0;
    const bool Plain = std::strcmp(Mode, "plain") == 0;
    const bool Edit = std::strcmp(Mode, "edit") == 0;
    if (!Quelt && !Plain && !Edit) {
        std::fprintf(stderr, "usage: %s quelt|plain|edit N\n", argv[0]);
        return 2;
    }
    const int Keys = std::atoi(argv[2]);
    QApplication Application(argc, argv);
    std::unique_ptr<QWidget> Window;
    QLineEdit* Castles = nullptr;
    if (Quelt) {
        SetUpApplication(Application);
        auto Form = std::make_unique<TForm1>();
        Castles = Form->findChild<TPBNumEdit*>(QStringLiteral("PBNumEdit1"));
        Window = std::move(Form);
    } else if (Plain) {
        auto PlainWindow = std::make_unique<TPlainWindow>();
        Castles = PlainWindow->Castles;
        Window = std::move(PlainWindow);
    } else {
        // A validated line edit alone: what typing costs any Qt program.
        auto Line = std::make_unique<QLineEdit>(QStringLiteral("10"));
        Line->setValidator(new QIntValidator(Line.get()));
        Castles = Line.get();
        Window = std::move(Line);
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
    std::printf("heap %zu KiB\n", mallinfo2().uordblks / 1024);
    return 0;
}
