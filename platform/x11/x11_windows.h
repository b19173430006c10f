#pragma once

#include <QString>
#include <QtGlobal>

struct _XDisplay;

// Other programs' top-level windows on the X server named by DISPLAY. It keeps an X
// connection of its own, opened at first use, rather than borrow the one of the platform
// our window runs on: on a Wayland desktop our window may be native Wayland while the
// player runs under XWayland. Without a reachable server every search finds nothing and
// every request does nothing.
class X11Windows {
public:
    X11Windows();
    ~X11Windows();
    X11Windows(const X11Windows&) = delete;
    X11Windows& operator=(const X11Windows&) = delete;

    bool connected();

    // The top-level window highest in the stacking order whose whole title (the UTF-8
    // _NET_WM_NAME, else WM_NAME) is `title`, mapped or not; 0 when there is none.
    quint32 findByTitle(const QString& title);

    // A top-level window of process `pid` (its _NET_WM_PID) that is mapped; 0 when none.
    quint32 findMappedByPid(qint64 pid);

    // Asks the window to close as its close box would (WM_DELETE_WINDOW), when it takes
    // that request, and waits up to CloseWaitMs for it to go; returns whether the request
    // went. Window 0 is left alone.
    bool requestClose(quint32 window);
    static constexpr int CloseWaitMs = 1000;

    // Asks the window manager to iconify the window; without one nothing happens.
    void iconify(quint32 window);

private:
    _XDisplay* display();
    void waitForDestroy(_XDisplay* d, quint32 window);

    _XDisplay* m_display = nullptr;
};
