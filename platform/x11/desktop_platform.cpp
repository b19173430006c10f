#include "platform/x11/desktop_platform.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcessEnvironment>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "platform/x11/x11_windows.h"

namespace {

// How long a program started minimised is watched for its window.
constexpr int MinimiseWatchLimitMs = 5000;

// What the two children of a start tell the program, on a pipe that closes once the
// started program runs.
struct StartReport {
    enum Kind : int { Started, Failed } kind;
    int value;  // the started program's pid, or the errno of the step that failed
};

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

void report(int fd, StartReport::Kind kind, int value) {
    const StartReport message{kind, value};
    [[maybe_unused]] const ssize_t written = write(fd, &message, sizeof message);
}

// Starts `path` in a session of its own, as a grandchild that init adopts at once: it
// outlives us and is never ours to reap. It gets stdin from /dev/null, our stdout and
// stderr, and nothing else of ours. The pid, or the errno of the step that failed.
StartReport startDetached(const QByteArray& path, const QList<QByteArray>& arguments,
                          const QList<QByteArray>& environment) {
    // Everything is made before the fork: the child of a threaded program may not allocate.
    std::vector<char*> argv, envp;
    for (const QByteArray& argument : arguments) argv.push_back(const_cast<char*>(argument.data()));
    argv.push_back(nullptr);
    for (const QByteArray& entry : environment) envp.push_back(const_cast<char*>(entry.data()));
    envp.push_back(nullptr);

    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return {StartReport::Failed, errno};
    const int nullInput = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t child = nullInput < 0 ? -1 : fork();
    if (child == 0) {
        close(pipeEnds[0]);
        setsid();
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            if (nullInput == STDIN_FILENO)
                fcntl(STDIN_FILENO, F_SETFD, 0);
            else
                dup2(nullInput, STDIN_FILENO);
            // What we block or ignore is not the started program's business.
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            struct sigaction byDefault {};
            byDefault.sa_handler = SIG_DFL;
            for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &byDefault, nullptr);
            closeOursOnExec();
            execve(path.constData(), argv.data(), envp.data());
            report(pipeEnds[1], StartReport::Failed, errno);
            _exit(127);
        }
        if (grandchild < 0)
            report(pipeEnds[1], StartReport::Failed, errno);
        else
            report(pipeEnds[1], StartReport::Started, int(grandchild));
        _exit(0);
    }
    const int forkError = errno;
    close(pipeEnds[1]);
    if (nullInput >= 0) close(nullInput);
    int pid = 0, error = child < 0 ? forkError : 0;
    if (child > 0) {
        // Until both children are done: the grandchild's end closes at its exec.
        StartReport message{};
        for (ssize_t got; (got = read(pipeEnds[0], &message, sizeof message)) != 0;) {
            if (got == sizeof message)
                (message.kind == StartReport::Started ? pid : error) = message.value;
            else if (got < 0 && errno != EINTR)
                break;
        }
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    close(pipeEnds[0]);
    if (error || pid <= 0) return {StartReport::Failed, error ? error : ECHILD};
    return {StartReport::Started, pid};
}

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

DesktopPlatform::~DesktopPlatform() = default;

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

// Started by hand rather than by QProcess, whose detached start runs nothing of ours in
// the child here (Qt 6.4): our descriptors would go along, and those of a web view once
// loaded keep its processes alive as long as the player plays.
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

    const StartReport started = startDetached(QFile::encodeName(path), arguments, environment);
    result.started = started.kind == StartReport::Started;
    if (!result.started) {
        result.error = startFailure(path, started.value);
        return result;
    }
    result.pid = started.value;
    if (start.style == PlayerWindowStyle::MinimizedNoFocus) minimiseWhenMapped(result.pid);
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

// The same request a session's end makes: the player stops and tidies up.
void DesktopPlatform::endStartingProcess(qint64 pid) {
    if (pid > 0 && !m_windows->findMappedByPid(pid, true)) ::kill(pid_t(pid), SIGTERM);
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

void DesktopPlatform::endProgram() {
    QCoreApplication::exit(0);
}

bool DesktopPlatform::windowManagerRuns() {
    return m_windows->windowManagerRuns();
}
