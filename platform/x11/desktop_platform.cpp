#include "platform/x11/desktop_platform.h"

#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "platform/x11/x11_windows.h"

namespace {

// How long a program started minimised is watched for its window.
constexpr int MinimiseWatchLimitMs = 5000;

// Every descriptor from 3 up, whoever opened it and however, goes at the exec. Only calls
// safe in the child of a threaded program.
void closeOursOnExec() {
    if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
    // Kernels before 5.11 lack that: every number in turn.
    rlimit limit{};
    const rlim_t end = getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                           ? limit.rlim_cur
                           : rlim_t(1) << 20;
    for (rlim_t fd = 3; fd < end; ++fd) fcntl(int(fd), F_SETFD, FD_CLOEXEC);
}

// How far a program started yielding gives way, as its autogroup's nice value: to about a
// tenth of our share of the processor when both are busy.
constexpr char YieldingNice[] = "10";
// The longest a program started yielding is held still when no lift comes: a first screen
// that takes longer than this on the slowest machine is not waited for.
constexpr int HoldLimitMs = 2000;
// How long the system makes a user wait between two changes to any autogroup's nice value.
constexpr int AutogroupPauseMs = 100;

// 0 or the errno. Only calls safe in the child of a threaded program.
int setAutogroupNice(const char* autogroupFile, const char* nice) {
    const int fd = open(autogroupFile, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    const ssize_t length = ssize_t(strlen(nice));
    const int error = write(fd, nice, size_t(length)) == length ? 0 : errno;
    close(fd);
    return error;
}

// The child's own stack until its exec: a few calls deep.
constexpr std::size_t ChildStackBytes = std::size_t(64) * 1024;

// What a child needs from us to start its program, all made before it starts. It runs in
// our memory until its exec, while our other threads go on: it takes no lock and allocates
// nothing, and writes only `error`.
struct ChildStart {
    const char* path;
    char* const* argv;
    char* const* envp;
    int nullInput;
    pid_t parent;
    bool yielding;
    int error = 0;  // the exec's errno, when it failed
};

int runChild(void* data) {
    auto* child = static_cast<ChildStart*>(data);
    setsid();
    // The new session has an autogroup of its own, set here rather than by the parent:
    // before the setsid it is ours. An unprivileged user may lower its nice value again
    // down to 0, where a process's own nice value, once raised, stays so, and is each
    // thread's. Without autogroups it starts as usual: a song player kept behind for the
    // whole run could stutter whenever we are busy.
    if (child->yielding) setAutogroupNice("/proc/self/autogroup", YieldingNice);
    // Asked for before the parent can be looked at: one that died before that is seen.
    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != child->parent) _exit(0);
    if (child->nullInput == STDIN_FILENO)
        fcntl(STDIN_FILENO, F_SETFD, 0);
    else
        dup2(child->nullInput, STDIN_FILENO);
    // What we block or ignore is not the started program's business. Our handlers go
    // before the signals are let in: run here, they would run on our memory.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &byDefault, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    closeOursOnExec();
    execve(child->path, child->argv, child->envp);
    child->error = errno;
    _exit(127);
}

// The request a session's end makes. A program held still would keep it until it went on:
// one this run holds, or one a run killed while holding it left stopped.
void askToEnd(pid_t pid) {
    ::kill(pid, SIGTERM);
    ::kill(pid, SIGCONT);
}

// Starts `path` as our child in a session of its own, so that a terminal's signals stay
// ours to handle. It ends when we do, killed or not: the system sends it SIGTERM when the
// thread that started it ends, which is the user interface's, as long-lived as we are. It
// gets stdin from /dev/null, our stdout and stderr, and nothing else of ours.
// The pid, or minus the errno of the step that failed.
qint64 startChild(const QByteArray& path, const QList<QByteArray>& arguments,
                  const QList<QByteArray>& environment, bool yielding) {
    std::vector<char*> argv, envp;
    for (const QByteArray& argument : arguments) argv.push_back(const_cast<char*>(argument.data()));
    argv.push_back(nullptr);
    for (const QByteArray& entry : environment) envp.push_back(const_cast<char*>(entry.data()));
    envp.push_back(nullptr);

    const int nullInput = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (nullInput < 0) return -qint64(errno);
    ChildStart child{path.constData(), argv.data(), envp.data(), nullInput, getpid(), yielding};
    // The child shares our memory and we wait until its exec, as posix_spawn does: no copy
    // of our page tables to make and throw away, which took milliseconds of the first
    // screen. It starts with every signal blocked, so that none of our handlers runs in it.
    std::vector<char> stack(ChildStackBytes);
    sigset_t all, ours;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &ours);
    const pid_t pid =
        clone(runChild, stack.data() + stack.size(), CLONE_VM | CLONE_VFORK | SIGCHLD, &child);
    const int cloneError = errno;
    pthread_sigmask(SIG_SETMASK, &ours, nullptr);
    close(nullInput);
    if (pid < 0) return -qint64(cloneError);
    if (child.error) {
        // A failed child is reaped here; the program, once it ends.
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        return -qint64(child.error);
    }
    return qint64(pid);
}

// The process's start in clock ticks after boot, which with its number names it for good:
// a later process may take the number, never both. 0 when there is no such process.
quint64 startTimeOf(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    // "pid (name) state ppid ...": the name may hold blanks and brackets.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 19 && fields[0] != "Z" ? fields[19].toULongLong() : 0;
}

QString programOf(qint64 pid) {
    return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
}

// The write end of the pipe the signal handler tells the event loop on.
int endRequestPipe = -1;

extern "C" void askedToEnd(int sig) {
    const int saved = errno;
    const char byte = char(sig);
    [[maybe_unused]] const ssize_t written = write(endRequestPipe, &byte, 1);
    errno = saved;
}

// How often children are looked at where the system gives no pidfd to watch.
constexpr int ReapPollMs = 500;

// Why a start failed, in words the message to the user can end with.
QString startFailure(const QString& path, int error) {
    const QFileInfo file(path);
    if (!file.exists()) return QStringLiteral("o programa non existe");
    if (error == EACCES || file.isDir() || !file.isExecutable())
        return QStringLiteral("o programa non se pode executar");
    return QStringLiteral("produciuse un erro ao inicialo (%1)").arg(qt_error_string(error));
}

}  // namespace

DesktopPlatform::DesktopPlatform(const QString& applicationDirectory)
    : m_applicationDirectory(applicationDirectory), m_windows(std::make_unique<X11Windows>()) {}

// What is still running goes when we do; nothing is left for a later run to end.
DesktopPlatform::~DesktopPlatform() {
    // A held program acts on the signal our end sends it only once it goes on.
    releaseHeld();
    for (Child& child : m_children)
        if (child.ended) {
            const int pidfd = int(child.ended->socket());
            child.ended.reset();
            close(pidfd);
        }
    if (!m_children.empty()) QFile::remove(recordPath());
}

QString DesktopPlatform::applicationDirectory() {
    if (!m_applicationDirectory.isEmpty()) return m_applicationDirectory;
    if (QString dir = QCoreApplication::applicationDirPath(); !dir.isEmpty()) return dir;
    // Qt gives nothing for a folder whose name is not in the system's encoding; the name as
    // near as it can be spelt lets the user be told which folder it is.
    char target[4096];
    const ssize_t length = ::readlink("/proc/self/exe", target, sizeof target);
    if (length <= 0 || length == sizeof target) return {};
    const QString path = QFile::decodeName(QByteArray(target, length));
    return path.left(std::max<qsizetype>(path.lastIndexOf(u'/'), 1));
}

// Started by hand rather than by QProcess, which kills what it started when it goes and
// whose detached start runs nothing of ours in the child here (Qt 6.4): our descriptors
// would go along, and those of a web view once loaded keep its processes alive as long as
// the player plays.
StartResult DesktopPlatform::startProcess(const ProcessStart& start) {
    const QString path = start.program.contains(u'/')
                             ? start.program
                             : QStandardPaths::findExecutable(start.program);
    StartResult result;
    if (path.isEmpty()) {
        result.error = startFailure(start.program, ENOENT);
        return result;
    }

    QList<QByteArray> arguments{QFile::encodeName(path)};
    for (const QString& argument : start.arguments) arguments << argument.toLocal8Bit();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : start.environment) {
        const qsizetype eq = entry.indexOf(u'=');
        env.insert(entry.left(eq), entry.mid(eq + 1));
    }
    QList<QByteArray> environment;
    for (const QString& entry : env.toStringList()) environment << entry.toLocal8Bit();

    const qint64 started =
        startChild(QFile::encodeName(path), arguments, environment, start.yielding);
    result.started = started > 0;
    if (!result.started) {
        result.error = startFailure(path, started < 0 ? int(-started) : ECHILD);
        return result;
    }
    result.pid = started;
    watchChild(result.pid, path, start.yielding);
    // Even at a low priority, a player's start takes the window system's time and the
    // processor's caches from our first screen: it is held still until then.
    if (start.yielding && ::kill(pid_t(started), SIGSTOP) == 0) {
        m_children.back().held = true;
        QTimer::singleShot(HoldLimitMs, &m_watches, [this] { goAhead(); });
    }
    if (start.style == PlayerWindowStyle::MinimizedNoFocus) {
        // Looking for a window asks the window system about every top-level; a program that
        // gives way to the first screen is looked for once that is shown. One that shows a
        // window before is minimised then.
        if (start.yielding)
            m_minimiseAtLift.push_back(result.pid);
        else
            minimiseWhenMapped(result.pid);
    }
    return result;
}

// The connection to the window system is read whenever it has something, so that the
// events our requests asked for are handled as they come, even between requests.
bool DesktopPlatform::listenToWindows() {
    if (m_windowEvents) return true;
    const int fd = m_windows->connectionNumber();
    if (fd < 0) return false;
    m_windowEvents = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(m_windowEvents.get(), &QSocketNotifier::activated, &m_watches, [this] {
        // A server that went away leaves the descriptor readable for good.
        if (m_windows->connectionLost()) {
            m_windowEvents->setEnabled(false);
            return;
        }
        handleWindowEvents();
    });
    return true;
}

// Replies to our own requests may carry events along, which the descriptor then no longer
// shows: after every request the events already read are handled too.
void DesktopPlatform::handleWindowEvents() {
    while (m_windows->takeTopLevelChanges() && !m_minimising.empty()) checkMinimiseWatches();
}

// The player cannot be told to start minimised, so its window is iconified as soon as it
// appears. Only a window manager acts on that; without one the window stays as it is.
void DesktopPlatform::minimiseWhenMapped(qint64 pid) {
    if (!listenToWindows()) return;
    m_minimising.push_back({pid, QDeadlineTimer(MinimiseWatchLimitMs)});
    m_windows->watchTopLevels(true);
    QTimer::singleShot(MinimiseWatchLimitMs, &m_watches, [this] {
        std::erase_if(m_minimising, [](const MinimiseWatch& w) { return w.deadline.hasExpired(); });
        if (m_minimising.empty()) m_windows->watchTopLevels(false);
    });
    // A window that came before the watch began shows no event.
    checkMinimiseWatches();
    handleWindowEvents();
}

void DesktopPlatform::checkMinimiseWatches() {
    std::erase_if(m_minimising, [this](const MinimiseWatch& watch) {
        const quint32 window = m_windows->findMappedByPid(watch.pid);
        if (window) m_windows->iconify(window);
        return window != 0;
    });
    if (m_minimising.empty()) m_windows->watchTopLevels(false);
}

qint32 DesktopPlatform::findTopLevelWindow(const QString& title) {
    const qint32 window = qint32(m_windows->findByTitle(title));
    handleWindowEvents();
    return window;
}

void DesktopPlatform::requestWindowClose(qint32 window) {
    // A window left waiting for is watched until it goes.
    if (m_windows->requestClose(quint32(window))) listenToWindows();
    handleWindowEvents();
}

// The same request a session's end makes: the player stops and tidies up. Only a child not
// yet reaped: its number is still its own.
void DesktopPlatform::endStartingProcess(qint64 pid) {
    reapChildren();
    const auto ours = std::find_if(m_children.begin(), m_children.end(),
                                   [pid](const Child& child) { return child.pid == pid; });
    if (ours != m_children.end() && !m_windows->findMappedByPid(pid, true)) {
        askToEnd(pid_t(pid));
        ours->held = false;
    }
}

// Only children not yet reaped: their numbers are still their own. A change refused for
// coming too soon after another one, ours or anyone's, is tried again.
void DesktopPlatform::liftYielding() {
    goAhead();  // reaps first
    bool again = false;
    for (Child& child : m_children) {
        if (!child.yielding) continue;
        const QByteArray file = "/proc/" + QByteArray::number(child.pid) + "/autogroup";
        child.yielding = setAutogroupNice(file.constData(), "0") == EAGAIN;
        again = again || child.yielding;
    }
    if (again) QTimer::singleShot(AutogroupPauseMs, &m_watches, [this] { liftYielding(); });
}

// What waited for the first screen, or for as long as it is waited for: held programs go
// on, and a window of theirs to be minimised is looked for.
void DesktopPlatform::goAhead() {
    reapChildren();
    releaseHeld();
    for (const qint64 pid : std::exchange(m_minimiseAtLift, {})) minimiseWhenMapped(pid);
}

// Children not yet reaped, whose numbers are still their own.
void DesktopPlatform::releaseHeld() {
    for (Child& child : m_children)
        if (std::exchange(child.held, false)) ::kill(pid_t(child.pid), SIGCONT);
}

void DesktopPlatform::watchChild(qint64 pid, const QString& program, bool yielding) {
    Child child{pid, startTimeOf(pid), QFileInfo(program).canonicalFilePath(), nullptr, yielding};
    // Readable once the child has ended.
    if (const int pidfd = int(syscall(SYS_pidfd_open, pid_t(pid), 0)); pidfd >= 0) {
        fcntl(pidfd, F_SETFD, FD_CLOEXEC);
        child.ended = std::make_unique<QSocketNotifier>(pidfd, QSocketNotifier::Read);
        QObject::connect(child.ended.get(), &QSocketNotifier::activated, &m_watches,
                         [this] { reapChildren(); });
    } else if (!m_reaper) {
        m_reaper = std::make_unique<QTimer>();
        QObject::connect(m_reaper.get(), &QTimer::timeout, &m_watches, [this] { reapChildren(); });
        m_reaper->start(ReapPollMs);
    }
    m_children.push_back(std::move(child));
    writeRecord();
}

// Only our own children, each by its number: whatever else in this process starts
// programs reaps its own.
void DesktopPlatform::reapChildren() {
    const auto size = m_children.size();
    std::erase_if(m_children, [](Child& child) {
        if (waitpid(pid_t(child.pid), nullptr, WNOHANG) == 0) return false;
        if (child.ended) {
            // It may be the one whose signal called us.
            QSocketNotifier* notifier = child.ended.release();
            notifier->setEnabled(false);
            close(int(notifier->socket()));
            notifier->deleteLater();
        }
        return true;
    });
    if (m_children.size() != size) writeRecord();
}

// Looked up once: Qt warns on the console at every look when the session names no folder.
const QString& DesktopPlatform::recordPath() {
    if (!m_recordPath) {
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        m_recordPath =
            runtime.isEmpty()
                ? QString()
                : QDir(runtime).filePath(QStringLiteral("quelmorin-started-") + displayKey());
    }
    return *m_recordPath;
}

// One line a process, "pid start-time program", this run's own first.
void DesktopPlatform::writeRecord() {
    const QString path = recordPath();
    if (path.isEmpty()) return;
    if (m_children.empty()) {
        QFile::remove(path);
        return;
    }
    const qint64 self = QCoreApplication::applicationPid();
    QByteArray lines = QByteArray::number(self) + ' ' + QByteArray::number(startTimeOf(self)) +
                       ' ' + QFile::encodeName(programOf(self)) + '\n';
    for (const Child& child : m_children)
        lines += QByteArray::number(child.pid) + ' ' + QByteArray::number(child.startTime) + ' ' +
                 QFile::encodeName(child.program) + '\n';
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(lines);
        file.commit();
    }
}

void DesktopPlatform::endLeftBehind() {
    const QString path = recordPath();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return;
    const auto same = [](const QList<QByteArray>& fields) {
        const qint64 pid = fields[0].toLongLong();
        return pid > 0 && startTimeOf(pid) == fields[1].toULongLong() &&
               QFile::encodeName(programOf(pid)) == fields[2];
    };
    QList<QList<QByteArray>> processes;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (const QList<QByteArray> fields = line.split(' '); fields.size() == 3)
            processes << fields;
    file.close();
    // The run that wrote it is still going: what it started is its own.
    if (processes.isEmpty() || same(processes.first())) return;
    for (qsizetype i = 1; i < processes.size(); ++i)
        if (same(processes[i])) askToEnd(pid_t(processes[i][0].toLongLong()));
    QFile::remove(path);
}

// The handler only writes the signal down: the event loop does the rest. A signal the
// program was started with ignored (nohup, a background job) stays ignored.
void DesktopPlatform::whenAskedToEnd(std::function<void()> handler) {
    m_askedToEnd = std::move(handler);
    if (m_endRequests) return;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
    endRequestPipe = ends[1];
    m_endRequests = std::make_unique<QSocketNotifier>(ends[0], QSocketNotifier::Read);
    QObject::connect(m_endRequests.get(), &QSocketNotifier::activated, &m_watches, [this] {
        char requests[16];
        while (read(int(m_endRequests->socket()), requests, sizeof requests) > 0) {
        }
        if (m_askedToEnd) m_askedToEnd();
    });
    for (const int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        struct sigaction before {};
        if (sigaction(sig, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = askedToEnd;
        sigemptyset(&action.sa_mask);
        // A second request finds the default again, and ends the program at once.
        action.sa_flags = SA_RESTART | SA_RESETHAND;
        sigaction(sig, &action, nullptr);
    }
}

void DesktopPlatform::showMessage(QWidget* parent, MessageIcon icon, const QString& title,
                                  const QString& text) {
    QMessageBox box(icon == MessageIcon::Question ? QMessageBox::Question : QMessageBox::Warning,
                    title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    // Qt's Galician translation has no word for this button.
    box.button(QMessageBox::Ok)->setText(QStringLiteral("Aceptar"));
    box.exec();
}

bool DesktopPlatform::askYesNo(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Si"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Non"));
    // A stray Enter keeps what the pupil was doing.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void DesktopPlatform::endProgram() {
    QCoreApplication::exit(0);
}

bool DesktopPlatform::windowManagerRuns() {
    return m_windows->windowManagerRuns();
}
