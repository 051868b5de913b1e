#include "econverterror.h"
#include "texceptionhandler.h"
#include "uitestfixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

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

    TExceptionHandler::Run([] { throw std::runtime_error("Már pont van."); });
    EXPECT_EQ(TakeErrors(), QStringList{"Már pont van."});
}

TEST_F(TExceptionHandlerTest, TheErrorBoxIsModalWithTheErrorIconAndTheApplicationsTitle)
{
    qApp->setApplicationDisplayName("Quelt pontszámítás");
    TExceptionHandler::SetPresenter(&TExceptionHandler::ShowErrorBox);
    ExpectModalDialog();

    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QString Title, Text;
    QTimer Closer;
    QObject::connect(&Closer, &QTimer::timeout, &Closer, [&] {
        auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!Box)
            return;
        Icon = Box->icon();
        Title = Box->windowTitle();
        Text = Box->text();
        Box->button(QMessageBox::Ok)->click();
    });
    Closer.start(10);

    TExceptionHandler::Run([] { throw EConvertError("'1e' is not a valid floating point value"); });

    EXPECT_EQ(Icon, QMessageBox::Critical);
    EXPECT_EQ(Title, "Quelt pontszámítás");
    EXPECT_EQ(Text, "'1e' is not a valid floating point value.");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
