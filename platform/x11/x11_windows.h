#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>
#include <set>
#include <vector>

struct _XDisplay;

// Other programs' top-level windows on the X server named by DISPLAY. It keeps an X
// connection of its own, opened at first use, rather than borrow the one of the platform
// our window runs on: on a Wayland desktop our window may be native Wayland while the
// player runs under XWayland. Without a reachable server every search finds nothing and
// every request does nothing.
//
// Only top-level windows count: a window the window manager manages (the one that carries
// WM_STATE inside its frame) or a child of the root that holds none such, mapped or not.
// Windows inside another program's window are never looked at.
class X11Windows {
public:
    X11Windows();
    ~X11Windows();
    X11Windows(const X11Windows&) = delete;
    X11Windows& operator=(const X11Windows&) = delete;

    bool connected();
    // The connection's descriptor, readable when events come; -1 without a server.
    int connectionNumber();
    // Whether the server has closed the connection.
    bool connectionLost();

    // The top-level window highest in the stacking order whose whole title (the UTF-8
    // _NET_WM_NAME, else WM_NAME) is `title`, mapped or not; 0 when there is none.
    quint32 findByTitle(const QString& title);

    // A top-level window of process `pid` (its _NET_WM_PID) that is mapped, or minimised
    // too when `orMinimised`; 0 when none.
    quint32 findMappedByPid(qint64 pid, bool orMinimised = false);

    // Asks the window to close as its close box would (WM_DELETE_WINDOW), when it takes
    // that request, and waits up to CloseWaitMs for it to go; returns whether the request
    // went. A window that outlasted that wait once is not waited for again. Window 0 is
    // left alone.
    bool requestClose(quint32 window);
    static constexpr int CloseWaitMs = 250;

    // Asks the window manager to iconify the window; without one nothing happens.
    void iconify(quint32 window);

    // Whether a window manager runs: its check window, which the root names, is there.
    bool windowManagerRuns();

    // While on, top-level windows that show and changes to the window manager's client
    // list are noted as their events come.
    void watchTopLevels(bool on);
    // Handles every event come so far; whether any of them may have shown a top-level
    // window since the last call.
    bool takeTopLevelChanges();

private:
    struct Atoms;

    _XDisplay* display();
    void handlePendingEvents();
    bool waitForDestroy(quint32 window);
    std::vector<unsigned long> topLevels();
    unsigned long clientWithin(unsigned long top, bool framing);

    _XDisplay* m_display = nullptr;
    std::unique_ptr<Atoms> m_atoms;
    bool m_watching = false;
    bool m_topLevelsChanged = false;
    quint32 m_closing = 0;
    bool m_closed = false;
    // Windows that outlasted the wait after a close request, until they go.
    std::set<quint32> m_unanswered;
};
