#pragma once

#include <QString>

#include <exception>
#include <functional>

// The application's one place for errors raised inside event handlers. A
// handler run through Run() ends at its error, which is shown to the user; the
// exception never reaches Qt's event loop.
class TExceptionHandler
{
public:
    using TPresenter = std::function<void(const QString& Title, const QString& Message)>;

    template <class THandler> static void Run(THandler&& Handler) noexcept
    {
        try {
            Handler();
        } catch (const std::exception& Error) {
            Show(Error);
        } catch (...) {
            ShowUnknown();
        }
    }

    static void Show(const std::exception& Error) noexcept;

    // Replaces how errors reach the user (tests record them instead of a
    // modal box); returns the presenter it replaced.
    static TPresenter SetPresenter(TPresenter Presenter);

    // The default presenter: a modal box with the error icon.
    static void ShowErrorBox(const QString& Title, const QString& Message);

private:
    static void ShowUnknown() noexcept;
    static void Present(const QString& Message) noexcept;
};
