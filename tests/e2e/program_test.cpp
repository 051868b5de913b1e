#include "x11display.h"

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace {

const std::string WindowTitle = "Quelt pontszámítás";
constexpr int StartTimeoutMs = 10000;
constexpr int ExitTimeoutMs = 1000;

// Runs xdotool, which types through the X server's test extension as a
// keyboard does.
void XDoTool(const QStringList& Arguments)
{
    QProcess Tool;
    Tool.start(QStringLiteral("xdotool"), Arguments);
    ASSERT_TRUE(Tool.waitForFinished(5000)) << "xdotool did not finish";
    ASSERT_EQ(Tool.exitCode(), 0) << "xdotool " << Arguments.join(' ').toStdString() << ": "
                                  << Tool.readAllStandardError().toStdString();
}

class ProgramTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X server (DISPLAY)";
        ASSERT_TRUE(X.IsOpen()) << "cannot open the X display";
    }

    void TearDown() override
    {
        if (Program.state() != QProcess::NotRunning) {
            Program.kill();
            Program.waitForFinished();
        }
    }

    std::string ProgramOutput() { return Program.readAll().toStdString(); }

    // Waits for the program's window; fails if the program ends first.
    TX11Display::TWindowId WaitForWindow()
    {
        QElapsedTimer Clock;
        Clock.start();
        while (Clock.elapsed() < StartTimeoutMs) {
            if (Program.state() == QProcess::NotRunning) {
                ADD_FAILURE() << "the program ended before showing its window, exit code "
                              << Program.exitCode() << ": " << ProgramOutput();
                return 0;
            }
            if (const auto Window = X.FindWindow(WindowTitle))
                return *Window;
            Program.waitForReadyRead(50);
        }
        ADD_FAILURE() << "no window titled " << WindowTitle << " within " << StartTimeoutMs
                      << " ms: " << ProgramOutput();
        return 0;
    }

    // The window's pixels once two grabs in a row agree, so painting is done.
    std::vector<uint32_t> SettledPixels(TX11Display::TWindowId Window, int& Width, int& Height)
    {
        std::vector<uint32_t> Previous;
        for (int Attempt = 0; Attempt < 50; ++Attempt) {
            QThread::msleep(100);
            std::vector<uint32_t> Current = X.Grab(Window, Width, Height);
            if (!Current.empty() && Current == Previous)
                return Current;
            Previous = std::move(Current);
        }
        return Previous;
    }

    TX11Display X;
    QProcess Program;
};

TEST_F(ProgramTest, StartsTakesKeysAndClosesLikeADesktopWindow)
{
    Program.setProcessChannelMode(QProcess::MergedChannels);
    Program.start(QStringLiteral(QUELT_PROGRAM), {});
    ASSERT_TRUE(Program.waitForStarted()) << Program.errorString().toStdString();

    const TX11Display::TWindowId Window = WaitForWindow();
    ASSERT_NE(Window, 0u);
    int Width = 0, Height = 0;
    const std::vector<uint32_t> Before = SettledPixels(Window, Width, Height);
    ASSERT_FALSE(Before.empty()) << "cannot grab the window";
    EXPECT_EQ(Width, 473);
    EXPECT_EQ(Height, 409);

    // The castle count has the focus when the window opens.
    XDoTool({"windowfocus", "--sync", QString::number(Window)});
    XDoTool({"key", "--delay", "30", "ctrl+a", "2", "5"});
    const std::vector<uint32_t> After = SettledPixels(Window, Width, Height);
    ASSERT_FALSE(After.empty()) << "cannot grab the window after typing";
    QImage Shot(reinterpret_cast<const uchar*>(After.data()), Width, Height, Width * 4,
                QImage::Format_RGB32);
    Shot.save(QStringLiteral("e2e-window.png"));
    EXPECT_NE(After, Before) << "typing a castle count changed nothing on screen";

    ASSERT_TRUE(X.Exists(Window)) << "the window vanished: " << ProgramOutput();
    ASSERT_EQ(Program.state(), QProcess::Running) << ProgramOutput();

    X.RequestClose(Window);
    ASSERT_TRUE(Program.waitForFinished(ExitTimeoutMs))
        << "the program did not end within " << ExitTimeoutMs << " ms of closing its window";
    EXPECT_EQ(Program.exitStatus(), QProcess::NormalExit) << ProgramOutput();
    EXPECT_EQ(Program.exitCode(), 0) << ProgramOutput();
}

} // namespace
