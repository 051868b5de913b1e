/*
 * Finds, photographs and closes another program's window through Xlib. FindWindow compares the
 * titles of the root's children and yields the id that the other calls take. They share the
 * connection opened by the constructor and use it unchecked, so IsOpen() must be true before any
 * of them is called. Failed requests show up as zero or null results, because the error handler
 * lets the process carry on.
 */
#include "x11display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Ignores errors for windows that vanish while they are looked at.
int IgnoreErrors(Display*, XErrorEvent*)
{
    // Xlib ignores the value. What matters is that its default handler, which ends the process,
    // does not run.
    return 0;
}

} // namespace

TX11Display::TX11Display() : FDisplay(XOpenDisplay(nullptr))
{
    // The handler belongs to the process, not to this connection.
    XSetErrorHandler(&IgnoreErrors);
}

TX11Display::~TX11Display()
{
    if (FDisplay)
        XCloseDisplay(FDisplay);
}

std::optional<std::string> TX11Display::Title(TWindowId Window)
{
    const Atom NetWmName = XInternAtom(FDisplay, "_NET_WM_NAME", False);
    const Atom Utf8String = XInternAtom(FDisplay, "UTF8_STRING", False);
    Atom Type = 0;
    int Format = 0;
    unsigned long Count = 0, After = 0;
    unsigned char* Data = nullptr;
    // The length counts 32-bit units, so up to 4096 bytes are read. A window without the property
    // still gives Success but leaves Data null, hence both tests.
    if (XGetWindowProperty(FDisplay, Window, NetWmName, 0, 1024, False, Utf8String, &Type, &Format,
                           &Count, &After, &Data) != Success ||
        !Data)
        return std::nullopt;
    std::string Result(reinterpret_cast<const char*>(Data), Count);
    XFree(Data);
    return Result;
}

std::optional<TX11Display::TWindowId> TX11Display::FindWindow(const std::string& Title)
{
    Window Root = 0, Parent = 0;
    Window* Children = nullptr;
    unsigned int Count = 0;
    if (!XQueryTree(FDisplay, DefaultRootWindow(FDisplay), &Root, &Parent, &Children, &Count))
        return std::nullopt;
    std::optional<TWindowId> Found;
    for (unsigned int I = 0; I < Count && !Found; ++I) {
        XWindowAttributes Attributes;
        // A window may vanish after the tree was read; it is then skipped like an unmapped one.
        if (!XGetWindowAttributes(FDisplay, Children[I], &Attributes) ||
            Attributes.map_state != IsViewable)
            continue;
        if (this->Title(Children[I]) == Title)
            Found = Children[I];
    }
    if (Children)
        XFree(Children);
    return Found;
}

bool TX11Display::Exists(TWindowId Window)
{
    XWindowAttributes Attributes;
    return XGetWindowAttributes(FDisplay, Window, &Attributes) != 0;
}

std::vector<uint32_t> TX11Display::Grab(TWindowId Window, int& Width, int& Height)
{
    XWindowAttributes Attributes;
    if (!XGetWindowAttributes(FDisplay, Window, &Attributes))
        return {};
    XImage* Image =
        XGetImage(FDisplay, Window, 0, 0, Attributes.width, Attributes.height, AllPlanes, ZPixmap);
    if (!Image)
        return {};
    // Set only once the image is there, so a failed grab leaves the caller's values alone.
    Width = Attributes.width;
    Height = Attributes.height;
    std::vector<uint32_t> Pixels;
    Pixels.reserve(static_cast<size_t>(Width) * Height);
    // The mask drops the byte above the colour, so that equal colours compare equal.
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X)
            Pixels.push_back(static_cast<uint32_t>(XGetPixel(Image, X, Y) & 0xffffff));
    XDestroyImage(Image);
    return Pixels;
}

void TX11Display::RequestClose(TWindowId Window)
{
    XEvent Event{};
    Event.xclient.type = ClientMessage;
    Event.xclient.window = Window;
    Event.xclient.message_type = XInternAtom(FDisplay, "WM_PROTOCOLS", False);
    Event.xclient.format = 32;
    Event.xclient.data.l[0] = static_cast<long>(XInternAtom(FDisplay, "WM_DELETE_WINDOW", False));
    Event.xclient.data.l[1] = CurrentTime;
    XSendEvent(FDisplay, Window, False, NoEventMask, &Event);
    // No reply is awaited, so without the flush the event could stay in Xlib's buffer.
    XFlush(FDisplay);
}
