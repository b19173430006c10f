#include "platform/x11/x11_windows.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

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

struct AtomSet {
    Atom netWmName, utf8String, netWmPid, wmState, netClientList, netSupportingWmCheck, wmProtocols,
        wmDeleteWindow;

    explicit AtomSet(Display* d) {
        const char* names[] = {"_NET_WM_NAME", "UTF8_STRING",      "_NET_WM_PID",
                               "WM_STATE",     "_NET_CLIENT_LIST", "_NET_SUPPORTING_WM_CHECK",
                               "WM_PROTOCOLS", "WM_DELETE_WINDOW"};
        Atom* fields[] = {&netWmName,     &utf8String,           &netWmPid,    &wmState,
                          &netClientList, &netSupportingWmCheck, &wmProtocols, &wmDeleteWindow};
        constexpr int count = int(std::size(names));
        Atom atoms[count] = {};
        XInternAtoms(d, const_cast<char**>(names), count, False, atoms);
        for (int i = 0; i < count; ++i) *fields[i] = atoms[i];
    }
};

// A reparenting window manager puts the client this deep below its frame at most; a walk
// that finds no WM_STATE within it stops there, whatever the program built inside.
constexpr int MaxFrameDepth = 4;

// Which program made a window: each takes the ids of its windows from a range of its own,
// told by the bits above these (as many as a server of up to 256 programs leaves them; a
// server for more programs spreads them a little lower, which only makes two programs look
// like one).
bool sameMaker(Window a, Window b) {
    constexpr int ClientShift = 21;
    return (a >> ClientShift) == (b >> ClientShift);
}

// Titles longer than this are never the one looked for.
constexpr long MaxTitleLongs = 1024;

// The 32-bit items of a property of type `type`, at most `limit` of them.
std::vector<long> longs(Display* d, Window w, Atom property, Atom type, long limit) {
    Atom actualType = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(d, w, property, 0, limit, False, type, &actualType,
                                          &format, &items, &after, &data);
    std::vector<long> values;
    if (status == Success && actualType == type && format == 32) {
        const auto* first = reinterpret_cast<const long*>(data);
        values.assign(first, first + items);
    }
    if (data) XFree(data);
    return values;
}

std::optional<long> cardinal(Display* d, Window w, Atom property) {
    const std::vector<long> values = longs(d, w, property, XA_CARDINAL, 1);
    return values.size() == 1 ? std::optional(values[0]) : std::nullopt;
}

bool hasProperty(Display* d, Window w, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(d, w, property, 0, 0, False, AnyPropertyType, &type,
                                          &format, &items, &after, &data);
    if (data) XFree(data);
    return status == Success && type != None;
}

// The window's children, top of the stacking order first, and its parent.
std::vector<Window> childrenOf(Display* d, Window w, Window* parent = nullptr) {
    Window root = None, up = None;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> result;
    if (XQueryTree(d, w, &root, &up, &children, &count)) result.assign(children, children + count);
    if (children) XFree(children);
    std::reverse(result.begin(), result.end());
    if (parent) *parent = up;
    return result;
}

// The title as a window manager shows it: _NET_WM_NAME in UTF-8 when set, else WM_NAME in
// its own encoding. Nothing when the window has neither.
std::optional<QString> titleOf(Display* d, Window w, const AtomSet& atoms) {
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

}  // namespace

struct X11Windows::Atoms : AtomSet {
    using AtomSet::AtomSet;
};

X11Windows::X11Windows() = default;

X11Windows::~X11Windows() {
    if (m_display) XCloseDisplay(m_display);
}

Display* X11Windows::display() {
    if (!m_display) {
        m_display = XOpenDisplay(nullptr);
        if (m_display) m_atoms = std::make_unique<Atoms>(m_display);
    }
    return m_display;
}

bool X11Windows::connected() {
    return display() != nullptr;
}

int X11Windows::connectionNumber() {
    return display() ? ConnectionNumber(m_display) : -1;
}

bool X11Windows::connectionLost() {
    char byte;
    return m_display && recv(ConnectionNumber(m_display), &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

// A window manager that has quit leaves its check window named on the root, and its
// client list with it; only one whose check window names itself is there.
bool X11Windows::windowManagerRuns() {
    Display* d = display();
    if (!d) return false;
    const Window root = DefaultRootWindow(d);
    const long limit = 1;
    const std::vector<long> check = longs(d, root, m_atoms->netSupportingWmCheck, XA_WINDOW, limit);
    return check.size() == 1 &&
           longs(d, Window(check[0]), m_atoms->netSupportingWmCheck, XA_WINDOW, limit) == check;
}

// Top of the stacking order first. The window manager's client list says which client
// each frame holds without a look below the frames; anything else on the root (a window
// never shown, one of a window manager without that list, or every window when none
// runs) is taken as ICCCM has it, by the first WM_STATE below it.
std::vector<Window> X11Windows::topLevels() {
    Display* d = m_display;
    const std::vector<Window> onRoot = childrenOf(d, DefaultRootWindow(d));
    const std::unordered_set<Window> rootChildren(onRoot.begin(), onRoot.end());

    std::unordered_map<Window, Window> clientOf;  // by the child of the root that holds it
    const bool framing = windowManagerRuns();
    if (framing) {
        const long limit = 1 << 16;
        for (long client :
             longs(d, DefaultRootWindow(d), m_atoms->netClientList, XA_WINDOW, limit)) {
            Window w = Window(client);
            for (int depth = 0; w != None && depth <= MaxFrameDepth; ++depth) {
                if (rootChildren.count(w)) {
                    clientOf.emplace(w, Window(client));
                    break;
                }
                childrenOf(d, w, &w);
            }
        }
    }

    std::vector<Window> result;
    result.reserve(onRoot.size());
    for (Window w : onRoot) {
        const auto held = clientOf.find(w);
        result.push_back(held != clientOf.end() ? held->second : clientWithin(w, framing));
    }
    return result;
}

// The client window a child of the root stands for: itself when it carries WM_STATE, else
// the first window below it that does, breadth first and never below one that does. A
// window manager puts WM_STATE on a client a moment after it has put the client in its
// frame: meanwhile, with `framing`, the first window below made by another program is
// the client. With neither within reach, the window itself.
Window X11Windows::clientWithin(Window top, bool framing) {
    Display* d = m_display;
    if (hasProperty(d, top, m_atoms->wmState)) return top;
    Window foreign = None;
    std::vector<Window> level{top};
    for (int depth = 0; depth < MaxFrameDepth && !level.empty(); ++depth) {
        std::vector<Window> next;
        for (Window w : level) {
            const std::vector<Window> children = childrenOf(d, w);
            next.insert(next.end(), children.begin(), children.end());
        }
        for (Window w : next) {
            if (hasProperty(d, w, m_atoms->wmState)) return w;
            if (foreign == None && !sameMaker(w, top)) foreign = w;
        }
        level = std::move(next);
    }
    return framing && foreign != None ? foreign : top;
}

quint32 X11Windows::findByTitle(const QString& title) {
    Display* d = display();
    if (!d) return 0;
    handlePendingEvents();
    ErrorTrap trap(d);
    for (Window w : topLevels())
        if (titleOf(d, w, *m_atoms) == title) return quint32(w);
    return 0;
}

quint32 X11Windows::findMappedByPid(qint64 pid, bool orMinimised) {
    Display* d = display();
    if (!d || pid <= 0) return 0;
    ErrorTrap trap(d);
    for (Window w : topLevels()) {
        if (cardinal(d, w, m_atoms->netWmPid) != pid) continue;
        // Menus and tooltips (override-redirect) are the program's too, but not its window.
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(d, w, &attributes) || attributes.override_redirect) continue;
        if (attributes.map_state == IsViewable) return quint32(w);
        // The window manager unmaps a minimised window and marks it iconic (ICCCM 4.1.3.1).
        if (orMinimised) {
            const std::vector<long> state = longs(d, w, m_atoms->wmState, m_atoms->wmState, 1);
            if (!state.empty() && state[0] == IconicState) return quint32(w);
        }
    }
    return 0;
}

bool X11Windows::requestClose(quint32 window) {
    Display* d = display();
    if (!d || window == 0) return false;
    handlePendingEvents();
    ErrorTrap trap(d);

    // A window that does not take the request would only be killed by other means.
    Atom* listed = nullptr;
    int count = 0;
    bool takesDelete = false;
    if (XGetWMProtocols(d, window, &listed, &count)) {
        takesDelete = std::find(listed, listed + count, m_atoms->wmDeleteWindow) != listed + count;
        XFree(listed);
    }
    if (!takesDelete) return false;

    // Watched before the request goes, so its destruction cannot slip past unseen. The
    // watch stays on a window that outlasts the wait, to learn when it goes after all.
    const bool wait = !m_unanswered.count(window);
    if (wait) XSelectInput(d, window, StructureNotifyMask);

    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = m_atoms->wmProtocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(m_atoms->wmDeleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, window, False, NoEventMask, &event);
    XFlush(d);
    if (!trap.clean()) return false;
    if (wait && !waitForDestroy(window)) m_unanswered.insert(window);
    return true;
}

// The close is synchronous for the caller, as the window system's own close message would
// be: the next search must not find the window that is already on its way out. A window
// that does not go holds the program up briefly, and only once.
bool X11Windows::waitForDestroy(quint32 window) {
    m_closing = window;
    m_closed = false;
    const QDeadlineTimer deadline(CloseWaitMs);
    for (;;) {
        handlePendingEvents();
        const qint64 left = deadline.remainingTime();
        if (m_closed || left <= 0) break;
        pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
        poll(&fd, 1, int(left));
    }
    m_closing = 0;
    return m_closed;
}

void X11Windows::iconify(quint32 window) {
    Display* d = display();
    if (!d || window == 0) return;
    ErrorTrap trap(d);
    XIconifyWindow(d, window, DefaultScreen(d));
    XFlush(d);
}

void X11Windows::watchTopLevels(bool on) {
    Display* d = display();
    if (!d || on == m_watching) return;
    m_watching = on;
    // A window shown by another program maps a child of the root: the window itself, or
    // the frame a window manager put around it.
    XSelectInput(d, DefaultRootWindow(d), on ? SubstructureNotifyMask | PropertyChangeMask : 0);
    XFlush(d);
}

bool X11Windows::takeTopLevelChanges() {
    if (!m_display) return false;
    handlePendingEvents();
    return std::exchange(m_topLevelsChanged, false);
}

// Every event on the connection is ours: replies to any request may bring some along, so
// each is taken note of wherever it is read.
void X11Windows::handlePendingEvents() {
    Display* d = m_display;
    const Window root = DefaultRootWindow(d);
    while (XPending(d)) {
        XEvent event;
        XNextEvent(d, &event);
        switch (event.type) {
            case DestroyNotify:
                m_unanswered.erase(quint32(event.xdestroywindow.window));
                if (event.xdestroywindow.window == m_closing) m_closed = true;
                break;
            case MapNotify:
                if (m_watching && event.xmap.event == root) m_topLevelsChanged = true;
                break;
            case PropertyNotify:
                if (m_watching && event.xproperty.window == root &&
                    event.xproperty.atom == m_atoms->netClientList)
                    m_topLevelsChanged = true;
                break;
            default:
                break;
        }
    }
}
