#include "platform/x11/desktop_platform.h"

#include <signal.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include "platform/x11/x11_windows.h"

namespace {

// How often, and for how long, a program started minimised is watched for its window.
constexpr int MinimiseWatchIntervalMs = 50;
constexpr int MinimiseWatchLimitMs = 5000;

}  // namespace

DesktopPlatform::DesktopPlatform(const QString& applicationDirectory)
    : m_applicationDirectory(applicationDirectory), m_windows(std::make_unique<X11Windows>()) {}

DesktopPlatform::~DesktopPlatform() = default;

QString DesktopPlatform::applicationDirectory() {
    return m_applicationDirectory.isEmpty() ? QCoreApplication::applicationDirPath()
                                            : m_applicationDirectory;
}

StartResult DesktopPlatform::startProcess(const ProcessStart& start) {
    QProcess process;
    process.setProgram(start.program);
    process.setArguments(start.arguments);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : start.environment) {
        const qsizetype eq = entry.indexOf(u'=');
        env.insert(entry.left(eq), entry.mid(eq + 1));
    }
    process.setProcessEnvironment(env);
    process.setStandardInputFile(QProcess::nullDevice());
    StartResult result;
    result.started = process.startDetached(&result.pid);
    if (!result.started) result.error = process.errorString();
    if (result.started && start.style == PlayerWindowStyle::MinimizedNoFocus)
        minimiseWhenMapped(result.pid);
    return result;
}

// The player cannot be told to start minimised, so its window is iconified as soon as it
// appears. Only a window manager acts on that; without one the window stays as it is.
void DesktopPlatform::minimiseWhenMapped(qint64 pid) {
    if (!m_windows->connected()) return;
    auto* timer = new QTimer(&m_watches);
    timer->setInterval(MinimiseWatchIntervalMs);
    const QDeadlineTimer deadline(MinimiseWatchLimitMs);
    QObject::connect(timer, &QTimer::timeout, timer, [this, timer, pid, deadline] {
        const quint32 window = m_windows->findMappedByPid(pid);
        if (window) m_windows->iconify(window);
        if (window || deadline.hasExpired()) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

qint32 DesktopPlatform::findTopLevelWindow(const QString& title) {
    return qint32(m_windows->findByTitle(title));
}

void DesktopPlatform::requestWindowClose(qint32 window) {
    m_windows->requestClose(quint32(window));
}

// The same request a session's end makes: the player stops and tidies up.
void DesktopPlatform::endStartingProcess(qint64 pid) {
    if (pid > 0 && !m_windows->findMappedByPid(pid)) ::kill(pid_t(pid), SIGTERM);
}

void DesktopPlatform::showMessage(QWidget* parent, MessageIcon icon, const QString& title,
                                  const QString& text) {
    QMessageBox box(icon == MessageIcon::Question ? QMessageBox::Question : QMessageBox::Warning,
                    title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void DesktopPlatform::endProgram() {
    QCoreApplication::exit(0);
}
