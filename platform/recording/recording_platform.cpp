#include "platform/recording/recording_platform.h"

QString RecordingPlatform::applicationDirectory() {
    return appDir;
}

StartResult RecordingPlatform::startProcess(const ProcessStart& start) {
    starts << start;
    calls << QStringLiteral("start");
    if (!startError.isEmpty()) return {false, startError, 0};
    // A new window goes on top, as a freshly mapped one would.
    if (!startedWindowTitle.isEmpty()) windows.prepend({m_nextId++, startedWindowTitle});
    return {true, {}, 1000 + starts.size()};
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

void RecordingPlatform::showMessage(QWidget*, MessageIcon icon, const QString& title,
                                    const QString& text) {
    calls << QStringLiteral("message");
    messages << Message{icon, title, text};
}

void RecordingPlatform::endProgram() {
    calls << QStringLiteral("end");
    ended = true;
}

int RecordingPlatform::windowsTitled(const QString& title) const {
    int n = 0;
    for (const Window& w : windows) n += w.title == title;
    return n;
}

void RecordingPlatform::clearRecord() {
    starts.clear();
    messages.clear();
    closeRequests.clear();
    calls.clear();
}
