#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/platform.h"

// A stand-in desktop that records every call. Each started program may open one window
// with the title given in `startedWindowTitle`, so close requests have something to find.
class RecordingPlatform : public Platform {
public:
    struct Window {
        qint32 id;
        QString title;
        qint64 pid = 0;  // of the program that opened it, 0 for one from elsewhere
    };
    struct Message {
        MessageIcon icon;
        QString title;
        QString text;
        const QWidget* parent = nullptr;  // what the box stands above; none: the screen
    };

    QString appDir = QStringLiteral("/opt/unidade");
    QString startedWindowTitle = QStringLiteral("VLC media player");
    QString startError;  // when set, every start fails with this reason
    // When set, a started program's window is not there yet: it appears with
    // showStartedWindows(), as a player still starting would.
    bool windowsShowLate = false;
    QList<Window> windows;   // top of the stacking order first
    QList<Window> starting;  // windows still to appear
    QList<qint64> endedProcesses;
    // Programs started yielding and not lifted yet.
    QList<qint64> yielding;
    QList<ProcessStart> starts;  // successful and failed alike
    QList<Message> messages;
    QList<qint32> closeRequests;
    bool windowManager = true;
    // The system's request to end, as the program asked to hear it.
    std::function<void()> askedToEnd;
    // "start", "find", "close <id>", "end process <pid>", "message", "end", "end left
    // behind", in order
    QStringList calls;
    bool ended = false;
    // What askYesNo answers, and the questions it was asked.
    bool yesNoAnswer = false;
    QList<Message> questions;
    // Run while a box is up, as if the user took this long to close it.
    std::function<void()> whileBoxShown;

    QString applicationDirectory() override;
    StartResult startProcess(const ProcessStart& start) override;
    qint32 findTopLevelWindow(const QString& title) override;
    void requestWindowClose(qint32 window) override;
    void endStartingProcess(qint64 pid) override;
    void liftYielding() override { yielding.clear(); }
    void showMessage(QWidget* parent, MessageIcon icon, const QString& title,
                     const QString& text) override;
    bool askYesNo(QWidget* parent, const QString& title, const QString& text) override;
    void endProgram() override;
    bool windowManagerRuns() override { return windowManager; }
    void whenAskedToEnd(std::function<void()> handler) override;
    void endLeftBehind() override;

    int windowsTitled(const QString& title) const;
    void showStartedWindows();
    void clearRecord();

private:
    qint32 m_nextId = 0x400001;
    qint64 m_nextPid = 1001;
};
