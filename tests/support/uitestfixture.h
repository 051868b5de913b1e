#pragma once

#include "texceptionhandler.h"

#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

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

    // Lets the next modal dialog open; the test closes it itself.
    void ExpectModalDialog() { FModalExpected = true; }

private:
    TExceptionHandler::TPresenter FPrevious;
    QStringList FMessages;
    QStringList FTitles;
    QTimer FModalWatch;
    bool FModalExpected = false;
};
