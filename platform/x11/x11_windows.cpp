#include "platform/x11/x11_windows.h"

#include <poll.h>

#include <algorithm>
#include <functional>
#include <optional>

// clang-format off
// Qt before Xlib, whose macros (Bool, Status) break Qt's headers.
#include <QDeadlineTimer>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on

namespace {

int g_trappedErrors = 0;

int countError(Display*, XErrorEvent*) {
    ++g_trappedErrors;
    return 0;
}

// Other programs' windows may vanish between two of our requests. The BadWindow that
// follows must not end the program, as Xlib's default handler would; the handler that
// was there before (the toolkit's own, perhaps) comes back once our requests are done.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display)
        : m_display(display), m_previous(XSetErrorHandler(countError)), m_start(g_trappedErrors) {}
    ~ErrorTrap() {
        XSync(m_display, False);
        XSetErrorHandler(m_previous);
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // Whether every request so far went through.
    bool clean() {
        XSync(m_display, False);
        return g_trappedErrors == m_start;
    }

private:
    Display* m_display;
    XErrorHandler m_previous;
    int m_start;
};

struct Atoms {
    Atom netWmName, utf8String, netWmPid;

    explicit Atoms(Display* d) {
        const char* names[] = {"_NET_WM_NAME", "UTF8_STRING", "_NET_WM_PID"};
        Atom atoms[3] = {};
        XInternAtoms(d, const_cast<char**>(names), 3, False, atoms);
        netWmName = atoms[0];
        utf8String = atoms[1];
        netWmPid = atoms[2];
    }
};

// Titles longer than this are never the one looked for.
constexpr long MaxTitleLongs = 1024;

std::optional<long> cardinal(Display* d, Window w, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(d, w, property, 0, 1, False, XA_CARDINAL, &type, &format,
                                          &items, &after, &data);
    std::optional<long> value;
    if (status == Success && type == XA_CARDINAL && format == 32 && items == 1)
        value = *reinterpret_cast<long*>(data);
    if (data) XFree(data);
    return value;
}

// The title as a window manager shows it: _NET_WM_NAME in UTF-8 when set, else WM_NAME in
// its own encoding. Nothing when the window has neither.
std::optional<QString> titleOf(Display* d, Window w, const Atoms& atoms) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(d, w, atoms.netWmName, 0, MaxTitleLongs, False,
                                          atoms.utf8String, &type, &format, &items, &after, &data);
    std::optional<QString> title;
    if (status == Success && type == atoms.utf8String && format == 8)
        title = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(items));
    if (data) XFree(data);
    if (title) return title;

    XTextProperty text{};
    if (!XGetWMName(d, w, &text)) return std::nullopt;
    const auto* bytes = reinterpret_cast<const char*>(text.value);
    const auto length = qsizetype(text.nitems);
    if (text.encoding == XA_STRING) {
        title = QString::fromLatin1(bytes, length);
    } else if (text.encoding == atoms.utf8String) {
        title = QString::fromUtf8(bytes, length);
    } else {
        char** list = nullptr;
        int count = 0;
        if (Xutf8TextPropertyToTextList(d, &text, &list, &count) >= Success && list) {
            QString joined;
            for (int i = 0; i < count; ++i) joined += QString::fromUtf8(list[i]);
            title = joined;
            XFreeStringList(list);
        }
    }
    if (text.value) XFree(text.value);
    return title;
}

using Match = std::function<bool(Window)>;

// Depth first from the top of the stacking order (XQueryTree lists bottom to top), each
// window before the windows inside it. A window manager's frames have no title and no
// process of their own, so the search passes through them to the program's window; it
// also reaches windows that are not mapped (minimised, or never shown), which a window
// manager's client list would leave out.
Window search(Display* d, Window parent, const Match& match) {
    Window root = None, up = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, parent, &root, &up, &children, &count)) return None;
    Window found = None;
    for (unsigned int i = count; i-- > 0 && found == None;) {
        if (match(children[i]))
            found = children[i];
        else
            found = search(d, children[i], match);
    }
    if (children) XFree(children);
    return found;
}

}  // namespace

X11Windows::X11Windows() = default;

X11Windows::~X11Windows() {
    if (m_display) XCloseDisplay(m_display);
}

Display* X11Windows::display() {
    if (!m_display) m_display = XOpenDisplay(nullptr);
    return m_display;
}

bool X11Windows::connected() {
    return display() != nullptr;
}

quint32 X11Windows::findByTitle(const QString& title) {
    Display* d = display();
    if (!d) return 0;
    ErrorTrap trap(d);
    const Atoms atoms(d);
    const Match match = [&](Window w) { return titleOf(d, w, atoms) == title; };
    return quint32(search(d, DefaultRootWindow(d), match));
}

quint32 X11Windows::findMappedByPid(qint64 pid) {
    Display* d = display();
    if (!d || pid <= 0) return 0;
    ErrorTrap trap(d);
    const Atoms atoms(d);
    // Menus and tooltips (override-redirect) are the program's too, but not its window.
    const Match match = [&](Window w) {
        if (cardinal(d, w, atoms.netWmPid) != pid) return false;
        XWindowAttributes attributes{};
        return XGetWindowAttributes(d, w, &attributes) && attributes.map_state == IsViewable &&
               !attributes.override_redirect;
    };
    return quint32(search(d, DefaultRootWindow(d), match));
}

bool X11Windows::requestClose(quint32 window) {
    Display* d = display();
    if (!d || window == 0) return false;
    ErrorTrap trap(d);
    const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);

    // A window that does not take the request would only be killed by other means.
    Atom* listed = nullptr;
    int count = 0;
    bool takesDelete = false;
    if (XGetWMProtocols(d, window, &listed, &count)) {
        takesDelete = std::find(listed, listed + count, deleteWindow) != listed + count;
        XFree(listed);
    }
    if (!takesDelete) return false;

    // Watched before the request goes, so its destruction cannot slip past unseen.
    XSelectInput(d, window, StructureNotifyMask);

    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(deleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, window, False, NoEventMask, &event);
    XFlush(d);
    if (!trap.clean()) return false;
    waitForDestroy(d, window);
    return true;
}

// The close is synchronous for the caller, as the window system's own close message would
// be: the next search must not find the window that is already on its way out. A player
// that does not answer holds the program up for a bounded time only.
void X11Windows::waitForDestroy(_XDisplay* d, quint32 window) {
    QDeadlineTimer deadline(CloseWaitMs);
    for (;;) {
        // The connection is ours alone: no other event on it is of use to anyone.
        while (XPending(d)) {
            XEvent event;
            XNextEvent(d, &event);
            if (event.type == DestroyNotify && event.xdestroywindow.window == window) return;
        }
        const qint64 left = deadline.remainingTime();
        if (left <= 0) break;
        pollfd fd{ConnectionNumber(d), POLLIN, 0};
        poll(&fd, 1, int(left));
    }
    ErrorTrap trap(d);
    XSelectInput(d, window, NoEventMask);
}

void X11Windows::iconify(quint32 window) {
    Display* d = display();
    if (!d || window == 0) return;
    ErrorTrap trap(d);
    XIconifyWindow(d, window, DefaultScreen(d));
    XFlush(d);
}
