#pragma once

#include "texceptionhandler.h"

#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// Failure messages show a QString as its text.
inline void PrintTo(const QString& Text, std::ostream* Out)
{
    *Out << '"' << Text.toStdString() << '"';
}

// A widget test: errors that reach the application's error handling are
// recorded instead of shown, and any modal dialog that opens all the same
// fails the test and is closed, so a test never hangs on one.
class UiTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The messages shown since the last call; the test has seen them.
    QStringList TakeErrors();
    // Titles of the errors recorded so far.
    const QStringList& ErrorTitles() const { return FTitles; }

    // Types the text key by key as a keyboard would, accented letters included.
    static void TypeText(QWidget* Target, const QString& Text);

    // Shows the window and makes it the active one, as a click on it would;
    // fails unless the window system has done both within QTest's deadline.
    static testing::AssertionResult ShowActive(QWidget& Window);

    // What a real error box showed.
    struct TShownBox
    {
        QMessageBox::Icon Icon = QMessageBox::NoIcon;
        QString Title;
        QString Text;
        int Width = 0;
    };

    // Runs Action with the application's real error box, which is read and
    // then answered with OK as a user would.
    TShownBox AnswerErrorBox(const std::function<void()>& Action);

private:
    TExceptionHandler::TPresenter FPrevious;
    QStringList FMessages;
    QStringList FTitles;
    QTimer FModalWatch;
    bool FModalExpected = false;
};
