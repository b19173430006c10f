#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <memory>

class QWidget;

// What differs from one kind of desktop to another, given by the backend chosen at build
// time.
struct PlatformValues {
    QString PlayerPath;     // the external media player
    QChar DirSeparator;     // between a folder and a name in the paths handed out
    QString moduleSuffix;   // of a loadable module, with its dot
    QString name;           // the system, as the About box names it
    QString playerPackage;  // what installs the player, where a package manager does
};

// How a started program's first window should appear.
enum class PlayerWindowStyle : int {
    NormalFocus = 1,
    MinimizedNoFocus = 6,
};

struct ProcessStart {
    QString program;
    QStringList arguments;
    // Extra "NAME=value" entries laid over the inherited environment.
    QStringList environment;
    PlayerWindowStyle style = PlayerWindowStyle::NormalFocus;
    // Gives way to ours until Platform::liftYielding(): held still right after its start,
    // at most a couple of seconds, then at a lower processor priority. Where the system has
    // no such priority that can be lifted again, it goes on at normal priority.
    bool yielding = false;
};

struct StartResult {
    bool started = false;
    QString error;  // why it could not start, for the user
    qint64 pid = 0;
};

enum class MessageIcon { Question, Warning };

// The one narrow seam between the program and the desktop it runs on. Everything that
// starts processes, touches other programs' windows, shows a message box or ends the
// program goes through here, so the window can be driven in tests by a recording fake.
class Platform {
public:
    virtual ~Platform() = default;

    // The directory that holds the program, with no trailing separator except at the root.
    // A name the system's encoding cannot spell comes with its odd letters replaced, so it
    // names no folder; empty when even that is unknown.
    virtual QString applicationDirectory() = 0;

    // Starts a program on its own, without a shell and without waiting for it. It does not
    // outlive this program, however this program ends.
    virtual StartResult startProcess(const ProcessStart& start) = 0;

    // The first top-level window whose whole title is `title`, or 0 when there is none.
    virtual qint32 findTopLevelWindow(const QString& title) = 0;

    // Asks a window to close, as its close box would. Window 0, or a window that does
    // not accept the request, is left alone.
    virtual void requestWindowClose(qint32 window) = 0;

    // Asks a program this platform started, by the process id its start gave, to end if
    // its window has not appeared yet: a close request would not reach it. A program whose
    // window is there is left alone.
    virtual void endStartingProcess(qint64 pid) = 0;

    // Lets every program started yielding, and still running, go on at normal priority.
    virtual void liftYielding() = 0;

    // A modal box with one button to close it ("Aceptar"), its text shown as plain text.
    virtual void showMessage(QWidget* parent, MessageIcon icon, const QString& title,
                             const QString& text) = 0;

    // A modal question with the buttons "Si" and "Non", "Non" the default; true for "Si".
    virtual bool askYesNo(QWidget* parent, const QString& title, const QString& text) = 0;

    // Ends the program at once; no further events are handled.
    virtual void endProgram() = 0;

    // Whether a window manager runs, to frame, place and maximise windows.
    virtual bool windowManagerRuns() = 0;

    // Runs `handler` from the event loop when the system asks the program to end (an
    // interrupt, a closed terminal, a session's end). Asked again, it ends at once.
    virtual void whenAskedToEnd(std::function<void()> handler) = 0;

    // Ends what an earlier run of the program on this display started and left running,
    // as a run that was killed leaves it. Only those very processes: one that has taken a
    // number of theirs since is left alone, and so is a run still going.
    virtual void endLeftBehind() = 0;
};

// The chosen backend's values and its real desktop; the one place the program meets it.
const PlatformValues& platformValues();
// The display the program shows on, the same for every way of writing it, fit for a file
// name.
QString displayKey();
std::unique_ptr<Platform> makeDesktopPlatform();
