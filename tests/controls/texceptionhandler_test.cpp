/*
 * Checks that TExceptionHandler::Run stops a handler at its first exception, keeps the exception
 * from reaching the caller and shows its message in a modal error box. The fixture's helpers
 * answer the box and hand back what it showed.
 */
#include "econverterror.h"
#include "texceptionhandler.h"
#include "uitestfixture.h"

#include <QApplication>
#include <QMessageBox>

namespace {

using TExceptionHandlerTest = UiTest;

TEST_F(TExceptionHandlerTest, AnErrorEndsTheHandlerAndIsShownWithAFullStop)
{
    bool RanPastTheError = false;
    TExceptionHandler::Run([&] {
        throw EConvertError("'1e' is not a valid floating point value");
        RanPastTheError = true;
    });
    EXPECT_FALSE(RanPastTheError);
    EXPECT_EQ(TakeErrors(), QStringList{"'1e' is not a valid floating point value."});

    // A message that already ends in a full stop gets no second one, and a plain
    // std::runtime_error is handled like EConvertError.
    TExceptionHandler::Run([] { throw std::runtime_error("Már pont van."); });
    EXPECT_EQ(TakeErrors(), QStringList{"Már pont van."});
}

TEST_F(TExceptionHandlerTest, TheErrorBoxIsModalWithTheErrorIconAndTheApplicationsTitle)
{
    qApp->setApplicationDisplayName("Quelt pontszámítás");
    const TShownBox Box = AnswerErrorBox([] {
        TExceptionHandler::Run(
            [] { throw EConvertError("'1e' is not a valid floating point value"); });
    });
    EXPECT_EQ(Box.Icon, QMessageBox::Critical);
    EXPECT_EQ(Box.Title, "Quelt pontszámítás");
    EXPECT_EQ(Box.Text, "'1e' is not a valid floating point value.");
    // The box must be closed once Run has returned, leaving no modal window behind.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
