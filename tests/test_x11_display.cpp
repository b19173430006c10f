/*
 * Gives tests a private X world. TestDisplay starts Xvfb, reads the display number it picks, and
 * points DISPLAY at it. It then opens an Xlib connection that the window queries use, and
 * setWindowManager starts or stops openbox on that server. TestWindow runs the window fixture and
 * talks to it by lines on its stdout and by client messages sent through the display. start() must
 * succeed before any query or window, because the connection is null until then. Helpers read
 * /proc for process trees and states.
 */
#include "test_x11_display.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

// After Qt, whose headers refuse names that Xlib defines as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/prctl.h>

namespace {

// One timeout, 10 s, used for process starts, output lines and polled conditions.
constexpr int WaitMs = 10000;

// Returning 0 replaces Xlib's default handler, which exits the process. A query on a window that
// has gone then simply fails.
int ignoreError(Display*, XErrorEvent*) {
    return 0;
}

// Polls every 20 ms. It returns true once the condition holds, and false when the deadline has
// passed while the condition still fails.
template <typename Condition>
bool waitFor(Condition condition, int timeoutMs = WaitMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(20);
    }
    return true;
}

}  // namespace

void dieWithTest(QProcess& process) {
    // The kernel kills the child with SIGKILL when its parent dies, including after a crash of the
    // test.
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

TestDisplay::~TestDisplay() {
    // The connection closes first, then openbox stops before the server it runs on. Each process
    // gets 3 s to terminate before it is killed.
    if (m_display) XCloseDisplay(m_display);
    for (QProcess* p : {&m_wm, &m_server}) {
        p->terminate();
        if (!p->waitForFinished(3000)) p->kill();
        p->waitForFinished(1000);
    }
}

bool TestDisplay::start(QString* error, QSize size) {
    dieWithTest(m_server);
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    // Only stderr is discarded; stdout carries the display number that -displayfd 1 writes.
    m_server.setStandardErrorFile(QProcess::nullDevice());
    // The server writes the display number it took once it accepts connections.
    m_server.start(QStringLiteral("Xvfb"),
                   {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0",
                    QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height())});
    if (!m_server.waitForStarted(WaitMs)) {
        *error = QStringLiteral("Xvfb: ") + m_server.errorString();
        return false;
    }
    QByteArray number;
    const QDeadlineTimer deadline(WaitMs);
    // Reading stops at the first newline, at the deadline, or after 500 ms without output.
    while (!number.contains('\n') && !deadline.hasExpired() && m_server.waitForReadyRead(500))
        number += m_server.readAllStandardOutput();
    if (!number.contains('\n')) {
        *error = QStringLiteral("Xvfb gave no display number");
        return false;
    }
    // Output such as "99\n" gives the name ":99".
    m_name = u':' + QString::fromLatin1(number.trimmed());
    qputenv("DISPLAY", m_name.toLatin1());
    m_display = XOpenDisplay(m_name.toLatin1().constData());
    if (!m_display) {
        *error = QStringLiteral("cannot open ") + m_name;
        return false;
    }
    // Installed only after the connection opened, so a failed start keeps Xlib's default.
    XSetErrorHandler(ignoreError);
    return true;
}

bool TestDisplay::windowManagerOwnsScreen() {
    // The owner of the WM_S0 selection is the window manager of screen 0; None means there is
    // none.
    return XGetSelectionOwner(m_display, XInternAtom(m_display, "WM_S0", False)) != None;
}

// Openbox takes the screen before it handles requests, and a window mapped in between
// is never framed; it is ready once a probe window of ours gets framed.
bool TestDisplay::windowManagerFramesWindows() {
    const Window probe =
        XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 10, 10, 0, 0, 0);
    const bool framed = waitFor([&] {
        XMapWindow(m_display, probe);
        XSync(m_display, False);
        QThread::msleep(30);
        // WM_STATE appears once openbox manages the probe. Each round maps it, syncs and waits 30
        // ms before looking.
        return wmState(quint32(probe)) != -1;
    });
    XDestroyWindow(m_display, probe);
    XSync(m_display, False);
    return framed;
}

bool TestDisplay::setWindowManager(bool running, QString* error) {
    // Already in the wanted state: nothing to start or stop.
    if (running == hasWindowManager()) return true;
    if (running) {
        dieWithTest(m_wm);
        m_wm.setStandardOutputFile(QProcess::nullDevice());
        m_wm.setStandardErrorFile(QProcess::nullDevice());
        m_wm.start(QStringLiteral("openbox"), {"--sm-disable"});
        // Ready takes three steps in order: the process runs, it owns the screen, and it frames a
        // probe window.
        if (!m_wm.waitForStarted(WaitMs) ||
            !waitFor([this] { return windowManagerOwnsScreen(); }) ||
            !windowManagerFramesWindows()) {
            *error = QStringLiteral("openbox did not take the screen");
            return false;
        }
    } else {
        m_wm.terminate();
        // Stopped only once the process has ended and the screen selection is free again.
        if (!m_wm.waitForFinished(WaitMs) ||
            !waitFor([this] { return !windowManagerOwnsScreen(); })) {
            *error = QStringLiteral("openbox did not quit");
            return false;
        }
    }
    return true;
}

bool TestDisplay::exists(quint32 window) {
    XWindowAttributes attributes{};
    // Zero for a window that has gone; the installed handler swallows the error.
    return XGetWindowAttributes(m_display, window, &attributes) != 0;
}

bool TestDisplay::isViewable(quint32 window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(m_display, window, &attributes) &&
           attributes.map_state == IsViewable;
}

int TestDisplay::wmState(quint32 window) {
    const Atom wmStateAtom = XInternAtom(m_display, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    int state = -1;
    if (XGetWindowProperty(m_display, window, wmStateAtom, 0, 2, False, wmStateAtom, &type, &format,
                           &items, &after, &data) == Success &&
        type == wmStateAtom && format == 32 && items >= 1)
        state = int(reinterpret_cast<long*>(data)[0]);
    if (data) XFree(data);
    return state;
}

qint64 TestDisplay::pidOf(quint32 window) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    qint64 pid = 0;
    if (XGetWindowProperty(m_display, window, XInternAtom(m_display, "_NET_WM_PID", False), 0, 1,
                           False, XA_CARDINAL, &type, &format, &items, &after, &data) == Success &&
        type == XA_CARDINAL && format == 32 && items == 1)
        pid = *reinterpret_cast<long*>(data);
    if (data) XFree(data);
    return pid;
}

quint32 TestDisplay::windowOf(qint64 pid) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    quint32 found = 0;
    // Scans up to 4096 managed windows and keeps the first whose _NET_WM_PID matches. Without a
    // window manager the list is absent and the result is 0.
    if (XGetWindowProperty(m_display, DefaultRootWindow(m_display),
                           XInternAtom(m_display, "_NET_CLIENT_LIST", False), 0, 4096, False,
                           XA_WINDOW, &type, &format, &items, &after, &data) == Success &&
        type == XA_WINDOW && format == 32)
        for (unsigned long i = 0; i < items && !found; ++i) {
            const quint32 w = quint32(reinterpret_cast<long*>(data)[i]);
            if (pidOf(w) == pid) found = w;
        }
    if (data) XFree(data);
    return found;
}

bool TestDisplay::originOf(quint32 window, QPoint* at) {
    int x = 0, y = 0;
    Window child = None;
    if (!XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y,
                               &child))
        return false;
    *at = QPoint(x, y);
    return true;
}

bool TestDisplay::isAbove(quint32 upper, quint32 lower) {
    QList<quint32> order;  // bottom to top
    if (hasWindowManager()) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_display, DefaultRootWindow(m_display),
                               XInternAtom(m_display, "_NET_CLIENT_LIST_STACKING", False), 0, 4096,
                               False, XA_WINDOW, &type, &format, &items, &after,
                               &data) == Success &&
            type == XA_WINDOW && format == 32)
            for (unsigned long i = 0; i < items; ++i)
                order << quint32(reinterpret_cast<long*>(data)[i]);
        if (data) XFree(data);
    } else {
        Window root = None, parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
            for (unsigned int i = 0; i < count; ++i) order << quint32(children[i]);
        if (children) XFree(children);
    }
    // indexOf gives -1 for a missing window. With order [a, b], isAbove(b, a) is true, isAbove(c,
    // a) is false, and isAbove(a, c) is false through contains.
    return order.indexOf(upper) > order.indexOf(lower) && order.contains(lower);
}

void TestDisplay::ping(quint32 window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(m_display, "_QUELMORIN_TEST_PING", False);
    event.xclient.format = 32;
    // With an empty event mask the event goes to the client that created the window. XSync makes
    // sure it has reached the server before the caller waits for "pong".
    XSendEvent(m_display, window, False, NoEventMask, &event);
    XSync(m_display, False);
}

quint32 TestDisplay::frame(quint32 window) {
    const Window frame =
        XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 220, 140, 0, 0, 0);
    // The window lands at 10,30 inside a 220×140 frame.
    XReparentWindow(m_display, window, frame, 10, 30);
    XSync(m_display, False);
    return quint32(frame);
}

TestWindow::~TestWindow() {
    m_process.kill();
    m_process.waitForFinished(3000);
}

// Lines that do not start with `wanted` are consumed and dropped. A "pong" read while waiting for
// "closing" is therefore lost.
bool TestWindow::readLine(const QByteArray& wanted) {
    const QDeadlineTimer deadline(WaitMs);
    while (!deadline.hasExpired()) {
        while (m_process.canReadLine()) {
            const QByteArray line = m_process.readLine().trimmed();
            if (line.startsWith(wanted)) {
                // mid(6) skips "ready "; base 16 accepts the 0x prefix, so "ready 0x1a00001" gives
                // 0x1a00001.
                if (wanted == "ready") m_id = line.mid(6).toUInt(nullptr, 16);
                return true;
            }
        }
        // Whatever it wrote before it ended has been read by now.
        if (m_process.state() == QProcess::NotRunning) return false;
        m_process.waitForReadyRead(100);
    }
    return false;
}

bool TestWindow::start(const QStringList& arguments, QString* error) {
    dieWithTest(m_process);
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start(QStringLiteral(QUELMORIN_X11_FIXTURE), arguments);
    // Under a window manager the window is there once managed, which its WM_STATE tells.
    if (!readLine("ready") || !m_id ||
        (m_display.hasWindowManager() && !arguments.contains("--unmapped") &&
         !waitFor([this] { return m_display.wmState(m_id) != -1; }))) {
        *error = QStringLiteral("window fixture did not come up: ") + arguments.join(u' ');
        return false;
    }
    return true;
}

bool TestWindow::answersPing() {
    if (m_process.state() == QProcess::NotRunning) return false;
    m_display.ping(m_id);
    return readLine("pong");
}

bool TestWindow::closes() {
    if (!readLine("closing")) return false;
    if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(WaitMs))
        return false;
    // Closing counts only when the fixture printed "closing" and then exited normally with code 0.
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

QList<qint64> descendantProcesses(qint64 pid) {
    QList<qint64> out, frontier{pid};
    // /proc is listed once, so processes started during the walk are not seen.
    const QStringList all = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    while (!frontier.isEmpty()) {
        const qint64 parent = frontier.takeFirst();
        for (const QString& name : all) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(name));
            if (!stat.open(QIODevice::ReadOnly)) continue;
            // "pid (name) state ppid ...", where the name may hold blanks
            const QByteArray line = stat.readAll();
            // After ") " the fields are the state and then the parent pid: "7 (a b) S 45 …" gives
            // fields[1] = "45".
            const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 1 && fields[1].toLongLong() == parent) {
                out << name.toLongLong();
                frontier << name.toLongLong();
            }
        }
    }
    return out;
}

bool processRunning(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly)) return false;
    // The state follows the parenthesised command name, which may hold blanks itself.
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    // The state letter sits two bytes after the last ')'. Z (zombie) and X (dead) count as ended.
    return close > 0 && close + 2 < line.size() && line[close + 2] != 'Z' && line[close + 2] != 'X';
}
