/*
 * Turns errors into a sentence and hands it to a replaceable presenter, a modal box by default.
 * Show and ShowUnknown both go through Present, which adds a missing full stop and swallows
 * whatever the presenter throws, so reporting an error does not raise another from there.
 */
#include "texceptionhandler.h"

#include <QApplication>
#include <QMessageBox>

namespace {

TExceptionHandler::TPresenter& CurrentPresenter()
{
    static TExceptionHandler::TPresenter Presenter = &TExceptionHandler::ShowErrorBox;
    return Presenter;
}

} // namespace

void TExceptionHandler::Show(const std::exception& Error) noexcept
{
    Present(QString::fromUtf8(Error.what()));
}

void TExceptionHandler::ShowUnknown() noexcept
{
    Present(QStringLiteral("Ismeretlen hiba"));
}

void TExceptionHandler::Present(const QString& Message) noexcept
{
    QString Text = Message;
    if (!Text.endsWith(u'.'))
        Text += u'.';
    try {
        CurrentPresenter()(QGuiApplication::applicationDisplayName(), Text);
    } catch (...) {
        // Nothing is left to tell the user with; the program goes on.
    }
}

TExceptionHandler::TPresenter TExceptionHandler::SetPresenter(TPresenter Presenter)
{
    TPresenter Previous = std::move(CurrentPresenter());
    // An empty presenter restores the default box, so Present does not find an empty function to
    // call.
    CurrentPresenter() = Presenter ? std::move(Presenter) : TPresenter(&ShowErrorBox);
    return Previous;
}

void TExceptionHandler::ShowErrorBox(const QString& Title, const QString& Message)
{
    QMessageBox Box(QMessageBox::Critical, Title, Message, QMessageBox::Ok,
                    QApplication::activeWindow());
    Box.exec();
}
