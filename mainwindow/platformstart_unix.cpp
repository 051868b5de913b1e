#include "platformstart.h"

#include <QCoreApplication>
#include <QList>
#include <QMessageLogContext>
#include <QSocketNotifier>
#include <QString>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

namespace {

struct THeldMessage
{
    QtMsgType Type;
    QString Category;
    QString Text;
};

QtMessageHandler PreviousHandler = nullptr;
QList<THeldMessage>& HeldMessages()
{
    static QList<THeldMessage> Held;
    return Held;
}

void HoldOrExit(QtMsgType Type, const QMessageLogContext& Context, const QString& Text)
{
    if (Type == QtFatalMsg) {
        std::fputs("quelt-pontszamitas: cannot open a display: the program needs a desktop "
                   "session (X11 or Wayland); without one, run it under a virtual X server: "
                   "xvfb-run -a quelt-pontszamitas\n",
                   stderr);
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
    HeldMessages().append(
        {Type, QString::fromUtf8(Context.category ? Context.category : ""), Text});
}

int SignalPipe[2] = {-1, -1};

void WriteSignal(int /*Signal*/)
{
    const char Byte = 1;
    // Nothing to do on failure: a pending byte already asks to quit.
    [[maybe_unused]] const ssize_t Written = ::write(SignalPipe[0], &Byte, 1);
}

} // namespace

TPlatformStartGuard::TPlatformStartGuard()
{
    PreviousHandler = qInstallMessageHandler(HoldOrExit);
}

TPlatformStartGuard::~TPlatformStartGuard()
{
    qInstallMessageHandler(PreviousHandler);
    const QList<THeldMessage> Held = std::move(HeldMessages());
    HeldMessages().clear();
    for (const THeldMessage& Message : Held) {
        const QByteArray Category = Message.Category.toUtf8();
        const QMessageLogContext Context(nullptr, 0, nullptr, Category.constData());
        qt_message_output(Message.Type, Context, Message.Text);
    }
}

void QuitOnTerminationSignals()
{
    // A signal handler may only do async-signal-safe work: it writes a byte,
    // and the event loop reads it and quits.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, SignalPipe) != 0)
        return;
    auto* Notifier =
        new QSocketNotifier(SignalPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(Notifier, &QSocketNotifier::activated, Notifier, [] {
        char Byte = 0;
        [[maybe_unused]] const ssize_t Read = ::read(SignalPipe[1], &Byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction Action = {};
    Action.sa_handler = WriteSignal;
    sigemptyset(&Action.sa_mask);
    Action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &Action, nullptr);
    sigaction(SIGINT, &Action, nullptr);
}

void UsePlatformLook() {}
