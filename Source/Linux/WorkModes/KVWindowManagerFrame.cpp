#include "KVWindowManagerFrame.h"

// Qt first: Xlib's macros (None, Bool, Status) would break its headers.
#include <QGuiApplication>
#include <QWidget>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace {

// The answer is taken as soon as it comes. Nothing is on the screen yet, so
// a window manager slowed by a loaded machine is given time to answer; one
// that claims the request and never answers costs no more than this before
// the window opens.
constexpr auto kLongestWait = std::chrono::seconds(2);
constexpr auto kPollInterval = std::chrono::milliseconds(2);

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

// A window property of 32-bit items: the items, or none.
std::vector<long> Property(Display* display, Window window, Atom property, Atom type, long most)
{
    Atom actualType = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(display, window, property, 0, most, False, type, &actualType, &format, &items, &remaining,
                           &data) == Success &&
        data != nullptr && actualType == type && format == 32) {
        const auto* longs = reinterpret_cast<const long*>(data);
        values.assign(longs, longs + items);
    }
    if (data != nullptr)
        XFree(data);
    return values;
}

bool Supports(Display* display, Atom request)
{
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", True);
    if (supported == None)
        return false;
    for (const long atom : Property(display, DefaultRootWindow(display), supported, XA_ATOM, 4096))
        if (static_cast<Atom>(atom) == request)
            return true;
    return false;
}

} // namespace

QMargins KVExpectedFrameMargins(QWidget& window)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0')
        return {};
    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(name));
    if (!display)
        return {};
    const Atom request = XInternAtom(display.get(), "_NET_REQUEST_FRAME_EXTENTS", True);
    const Atom extents = XInternAtom(display.get(), "_NET_FRAME_EXTENTS", False);
    if (request == None || !Supports(display.get(), request))
        return {};
    const auto id = static_cast<Window>(window.winId());
    // The window manager puts the frame it would give the window on the
    // window as a property, before the window is shown.
    XEvent ask{};
    ask.xclient.type = ClientMessage;
    ask.xclient.window = id;
    ask.xclient.message_type = request;
    ask.xclient.format = 32;
    XSendEvent(display.get(), DefaultRootWindow(display.get()), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &ask);
    XFlush(display.get());
    const auto until = std::chrono::steady_clock::now() + kLongestWait;
    for (;;) {
        // Left, right, top, bottom, in device pixels.
        const std::vector<long> sides = Property(display.get(), id, extents, XA_CARDINAL, 4);
        if (sides.size() == 4) {
            const qreal ratio = window.devicePixelRatioF() > 0 ? window.devicePixelRatioF() : 1.0;
            const auto logical = [ratio](long side) { return static_cast<int>(side / ratio + 0.5); };
            return QMargins(logical(sides[0]), logical(sides[2]), logical(sides[1]), logical(sides[3]));
        }
        if (std::chrono::steady_clock::now() >= until)
            return {};
        std::this_thread::sleep_for(kPollInterval);
    }
}
