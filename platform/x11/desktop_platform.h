#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/platform.h"

class QSocketNotifier;
class QTimer;
class X11Windows;

// The platform seam on a real desktop.
class DesktopPlatform : public Platform {
public:
    // `applicationDirectory` stands in for the executable's own directory when given.
    explicit DesktopPlatform(const QString& applicationDirectory = {});
    ~DesktopPlatform() override;

    QString applicationDirectory() override;
    StartResult startProcess(const ProcessStart& start) override;
    qint32 findTopLevelWindow(const QString& title) override;
    void requestWindowClose(qint32 window) override;
    void endStartingProcess(qint64 pid) override;
    void liftYielding() override;
    void showMessage(QWidget* parent, MessageIcon icon, const QString& title,
                     const QString& text) override;
    bool askYesNo(QWidget* parent, const QString& title, const QString& text) override;
    void endProgram() override;
    bool windowManagerRuns() override;
    void whenAskedToEnd(std::function<void()> handler) override;
    void endLeftBehind() override;

private:
    struct MinimiseWatch {
        qint64 pid;
        QDeadlineTimer deadline;
    };

    bool listenToWindows();
    void handleWindowEvents();
    void minimiseWhenMapped(qint64 pid);
    void checkMinimiseWatches();

    // A started program, ours until it has ended and been reaped.
    struct Child {
        qint64 pid;
        quint64 startTime;  // in clock ticks after boot, as the system has it
        QString program;
        std::unique_ptr<QSocketNotifier> ended;  // on its pidfd, where the system has them
        bool yielding = false;                   // until lifted
        bool held = false;                       // stopped until lifted, or for a while
    };

    void watchChild(qint64 pid, const QString& program, bool yielding);
    void goAhead();
    void releaseHeld();
    void reapChildren();
    void writeRecord();
    // Where the processes this run started are written down, for a later run to end them
    // if this one is killed; empty when the user has no private folder for it.
    const QString& recordPath();

    QString m_applicationDirectory;
    std::vector<Child> m_children;
    std::optional<QString> m_recordPath;
    // Reaps children the system gives no pidfd for.
    std::unique_ptr<QTimer> m_reaper;
    std::function<void()> m_askedToEnd;
    std::unique_ptr<QSocketNotifier> m_endRequests;
    std::unique_ptr<X11Windows> m_windows;
    std::unique_ptr<QSocketNotifier> m_windowEvents;
    // Started programs whose window is still awaited, to be iconified.
    std::vector<MinimiseWatch> m_minimising;
    std::vector<qint64> m_minimiseAtLift;  // started yielding: looked for once lifted
    // Context of the timers that end those watches.
    QObject m_watches;
};
