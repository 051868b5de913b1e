#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A connection to the X server that a test drives the program through, the
// way a window manager and a screenshot tool would. Kept apart from Qt because
// Xlib's macros clash with Qt's names.
class TX11Display
{
public:
    using TWindowId = unsigned long;

    // Opens $DISPLAY; IsOpen() tells whether that worked.
    TX11Display();
    ~TX11Display();
    TX11Display(const TX11Display&) = delete;
    TX11Display& operator=(const TX11Display&) = delete;

    bool IsOpen() const { return FDisplay != nullptr; }

    // A mapped top-level window whose title is exactly Title (UTF-8).
    std::optional<TWindowId> FindWindow(const std::string& Title);
    bool Exists(TWindowId Window);

    // The window's pixels as 0xRRGGBB values, row by row; empty on failure.
    std::vector<uint32_t> Grab(TWindowId Window, int& Width, int& Height);

    // Asks the window to close, as a window manager's close button does.
    void RequestClose(TWindowId Window);

private:
    std::optional<std::string> Title(TWindowId Window);

    struct _XDisplay* FDisplay;
};
