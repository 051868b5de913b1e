#include "x11display.h"

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

const std::string WindowTitle = "Quelt pontszámítás";
// Deadlines for states to come, generous for a machine busy with other work:
// the test is about what the program does, not how fast.
constexpr int StartTimeoutMs = 60000;
constexpr int PaintTimeoutMs = 30000;
constexpr int ExitTimeoutMs = 30000;

// Runs xdotool, which types through the X server's test extension as a
// keyboard does.
void XDoTool(const QStringList& Arguments)
{
    QProcess Tool;
    Tool.start(QStringLiteral("xdotool"), Arguments);
    ASSERT_TRUE(Tool.waitForFinished(30000)) << "xdotool did not finish within 30 s";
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

    // The lower half of a window's pixels: the table, well away from the
    // castle count, whose text cursor blinks.
    static std::vector<uint32_t> Table(const std::vector<uint32_t>& Pixels, int Height)
    {
        if (Pixels.empty())
            return {};
        const std::size_t Half = Pixels.size() / Height * (Height / 2);
        return {Pixels.begin() + static_cast<std::ptrdiff_t>(Half), Pixels.end()};
    }

    // The window's pixels once it is painted (not of one colour), its table
    // differs from Unlike's and two grabs in a row agree, so the painting that
    // was awaited is done; empty if that does not come within PaintTimeoutMs.
    std::vector<uint32_t> SettledPixels(TX11Display::TWindowId Window, int& Width, int& Height,
                                        const std::vector<uint32_t>& Unlike = {})
    {
        QElapsedTimer Clock;
        Clock.start();
        std::vector<uint32_t> Previous;
        while (Clock.elapsed() < PaintTimeoutMs) {
            std::vector<uint32_t> Current = X.Grab(Window, Width, Height);
            const bool Painted = std::adjacent_find(Current.begin(), Current.end(),
                                                    std::not_equal_to<>()) != Current.end();
            if (Painted && Current == Previous &&
                (Unlike.empty() || Table(Current, Height) != Table(Unlike, Height)))
                return Current;
            Previous = std::move(Current);
            QThread::msleep(100);
        }
        return {};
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
    ASSERT_FALSE(Before.empty()) << "no settled picture of the window within " << PaintTimeoutMs
                                 << " ms";
    EXPECT_EQ(Width, 473);
    EXPECT_EQ(Height, 409);

    // The castle count has the focus when the window opens.
    XDoTool({"windowfocus", "--sync", QString::number(Window)});
    XDoTool({"key", "--delay", "30", "ctrl+a", "2", "5"});
    const std::vector<uint32_t> After = SettledPixels(Window, Width, Height, Before);
    ASSERT_FALSE(After.empty()) << "typing a castle count changed nothing on screen within "
                                << PaintTimeoutMs << " ms";
    QImage Shot(reinterpret_cast<const uchar*>(After.data()), Width, Height, Width * 4,
                QImage::Format_RGB32);
    Shot.save(QStringLiteral("e2e-window.png"));

    ASSERT_TRUE(X.Exists(Window)) << "the window vanished: " << ProgramOutput();
    ASSERT_EQ(Program.state(), QProcess::Running) << ProgramOutput();

    X.RequestClose(Window);
    ASSERT_TRUE(Program.waitForFinished(ExitTimeoutMs))
        << "the program did not end within " << ExitTimeoutMs << " ms of closing its window";
    EXPECT_EQ(Program.exitStatus(), QProcess::NormalExit) << ProgramOutput();
    EXPECT_EQ(Program.exitCode(), 0) << ProgramOutput();
}

} // namespace
