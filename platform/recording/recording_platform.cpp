#include "platform/recording/recording_platform.h"

#include <algorithm>

QString RecordingPlatform::applicationDirectory() {
    return appDir;
}

StartResult RecordingPlatform::startProcess(const ProcessStart& start) {
    starts << start;
    calls << QStringLiteral("start");
    if (!startError.isEmpty()) return {false, startError, 0};
    const qint64 pid = m_nextPid++;
    if (start.yielding) yielding << pid;
    // A new window goes on top, as a freshly mapped one would.
    if (!startedWindowTitle.isEmpty())
        (windowsShowLate ? starting : windows).prepend({m_nextId++, startedWindowTitle, pid});
    return {true, {}, pid};
}

qint32 RecordingPlatform::findTopLevelWindow(const QString& title) {
    calls << QStringLiteral("find");
    for (const Window& w : windows)
        if (w.title == title) return w.id;
    return 0;
}

void RecordingPlatform::requestWindowClose(qint32 window) {
    calls << QStringLiteral("close %1").arg(window);
    closeRequests << window;
    windows.removeIf([window](const Window& w) { return w.id == window; });
}

void RecordingPlatform::endStartingProcess(qint64 pid) {
    const auto ownedBy = [pid](const Window& w) { return w.pid == pid; };
    if (std::any_of(windows.cbegin(), windows.cend(), ownedBy)) return;
    calls << QStringLiteral("end process %1").arg(pid);
    endedProcesses << pid;
    starting.removeIf(ownedBy);
}

void RecordingPlatform::showMessage(QWidget* parent, MessageIcon icon, const QString& title,
                                    const QString& text) {
    calls << QStringLiteral("message");
    messages << Message{icon, title, text, parent};
    if (whileBoxShown) whileBoxShown();
}

bool RecordingPlatform::askYesNo(QWidget* parent, const QString& title, const QString& text) {
    calls << QStringLiteral("ask");
    questions << Message{MessageIcon::Question, title, text, parent};
    if (whileBoxShown) whileBoxShown();
    return yesNoAnswer;
}

void RecordingPlatform::endProgram() {
    calls << QStringLiteral("end");
    ended = true;
}

void RecordingPlatform::whenAskedToEnd(std::function<void()> handler) {
    askedToEnd = std::move(handler);
}

void RecordingPlatform::endLeftBehind() {
    calls << QStringLiteral("end left behind");
}

int RecordingPlatform::windowsTitled(const QString& title) const {
    int n = 0;
    for (const Window& w : windows) n += w.title == title;
    return n;
}

void RecordingPlatform::showStartedWindows() {
    while (!starting.isEmpty()) windows.prepend(starting.takeLast());
}

void RecordingPlatform::clearRecord() {
    starts.clear();
    messages.clear();
    questions.clear();
    closeRequests.clear();
    endedProcesses.clear();
    calls.clear();
}
