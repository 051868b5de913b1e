/*
 * Drives widget tests through two hooks: the presenter that TExceptionHandler hands errors to, and
 * a timer that looks for modal dialogs. SetUp installs both and TearDown undoes them, failing the
 * test for messages that TakeErrors has not collected. AnswerErrorBox swaps the presenter and
 * holds the timer's check back while its action runs.
 */
#include "uitestfixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QWidget>

namespace {

constexpr int ModalWatchIntervalMs = 200;

} // namespace

testing::AssertionResult UiTest::ShowActive(QWidget& Window)
{
    Window.show();
    if (!QTest::qWaitForWindowExposed(&Window))
        return testing::AssertionFailure() << "the window was not shown";
    Window.activateWindow();
    if (!QTest::qWaitForWindowActive(&Window))
        return testing::AssertionFailure() << "the window did not become the active one";
    return testing::AssertionSuccess();
}

void UiTest::SetUp()
{
    FPrevious =
        TExceptionHandler::SetPresenter([this](const QString& Title, const QString& Message) {
            FTitles << Title;
            FMessages << Message;
        });
    FModalWatch.setInterval(ModalWatchIntervalMs);
    // A modal dialog's own event loop still runs timers, so this fires while the test is blocked
    // in it.
    QObject::connect(&FModalWatch, &QTimer::timeout, &FModalWatch, [this] {
        QWidget* Modal = QApplication::activeModalWidget();
        if (!Modal || FModalExpected)
            return;
        ADD_FAILURE() << "unexpected modal dialog: " << Modal->windowTitle().toStdString();
        Modal->close();
    });
    FModalWatch.start();
}

void UiTest::TearDown()
{
    FModalWatch.stop();
    // The recording lambda captures this, so it must be replaced before the fixture is destroyed.
    TExceptionHandler::SetPresenter(std::move(FPrevious));
    EXPECT_TRUE(FMessages.isEmpty()) << "errors shown: " << FMessages.join(" | ").toStdString();
}

QStringList UiTest::TakeErrors()
{
    // The swap empties FMessages, so TearDown no longer counts these; FTitles keeps its entries.
    QStringList Taken;
    Taken.swap(FMessages);
    return Taken;
}

void UiTest::TypeText(QWidget* Target, const QString& Text)
{
    for (const QChar C : Text) {
        // The char form of keyClick maps ASCII to key codes; other letters are sent as text
        // without a key.
        if (C.unicode() < 0x80)
            QTest::keyClick(Target, static_cast<char>(C.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, Target, Qt::Key_unknown, QString(C), Qt::NoModifier);
    }
}

UiTest::TShownBox UiTest::AnswerErrorBox(const std::function<void()>& Action)
{
    constexpr int PollIntervalMs = 10;
    TExceptionHandler::TPresenter Recording =
        TExceptionHandler::SetPresenter(&TExceptionHandler::ShowErrorBox);
    FModalExpected = true; // this box is wanted; the closer below answers it
    TShownBox Shown;
    QTimer Closer;
    QObject::connect(&Closer, &QTimer::timeout, &Closer, [&Shown] {
        if (auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // Read before the click, which closes the box. If no box appears, Shown keeps its
            // defaults.
            Shown = {Box->icon(), Box->windowTitle(), Box->text(), Box->frameGeometry().width()};
            Box->button(QMessageBox::Ok)->click();
        }
    });
    Closer.start(PollIntervalMs);
    Action();
    Closer.stop();
    FModalExpected = false;
    TExceptionHandler::SetPresenter(std::move(Recording));
    return Shown;
}
