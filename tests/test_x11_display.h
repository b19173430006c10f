#pragma once

#include <QList>
#include <QPoint>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>

struct _XDisplay;

// An X server of the test's own (Xvfb, on a display number it picks itself), optionally
// with a window manager (openbox), and a connection to look at other clients' windows.
// DISPLAY points at it once started, so everything the test starts afterwards uses it.
// The server and the window manager die with the test, even when it crashes, and take
// every client left on them along.
class TestDisplay {
public:
    TestDisplay() = default;
    ~TestDisplay();
    TestDisplay(const TestDisplay&) = delete;
    TestDisplay& operator=(const TestDisplay&) = delete;

    bool start(QString* error, QSize size = {1024, 768});
    bool setWindowManager(bool running, QString* error);
    bool hasWindowManager() const { return m_wm.state() != QProcess::NotRunning; }
    QString name() const { return m_name; }

    bool exists(quint32 window);
    bool isViewable(quint32 window);
    // The ICCCM state the window manager gives the window (1 normal, 3 iconic), -1 when none.
    int wmState(quint32 window);
    qint64 pidOf(quint32 window);
    // The managed top-level window of a process, 0 when it has none yet.
    quint32 windowOf(qint64 pid);
    // Where a window's top-left corner is on the screen.
    bool originOf(quint32 window, QPoint* at);
    // Whether `upper` is above `lower` in the stacking order: as the window manager keeps
    // it (the one that frames them), else as the server has the root's children.
    bool isAbove(quint32 upper, quint32 lower);
    // A client message the window fixture answers with "pong".
    void ping(quint32 window);
    // Puts the window into a new window of ours on the root, as a window manager frames a
    // window before it marks it managed; returns that frame.
    quint32 frame(quint32 window);

private:
    bool windowManagerOwnsScreen();
    bool windowManagerFramesWindows();

    QProcess m_server;
    QProcess m_wm;
    QString m_name;
    _XDisplay* m_display = nullptr;
};

// Makes a helper process die with the test.
void dieWithTest(QProcess& process);

// One window of another program: the window fixture running as its own process.
class TestWindow {
public:
    explicit TestWindow(TestDisplay& display) : m_display(display) {}
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    // Starts the fixture with `arguments` and waits until its window is there.
    bool start(const QStringList& arguments, QString* error);
    quint32 id() const { return m_id; }
    qint64 pid() const { return m_process.processId(); }

    // Whether the window is still there and was never asked to close: the ping goes after
    // anything sent before it, and a fixture that was asked to close has ended instead.
    bool answersPing();
    // Whether it was asked to close and ended.
    bool closes();
    // Whether it was asked to close and stayed (started with --ignore-close).
    bool ignoredClose() { return readLine("ignored"); }

private:
    bool readLine(const QByteArray& wanted);

    TestDisplay& m_display;
    QProcess m_process;
    quint32 m_id = 0;
};

// Whether the process is there and has not ended (a zombie has ended).
bool processRunning(qint64 pid);

// The processes below `pid`: its children, theirs, and so on.
QList<qint64> descendantProcesses(qint64 pid);
