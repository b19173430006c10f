#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "platform/platform.h"

class QSocketNotifier;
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
    void showMessage(QWidget* parent, MessageIcon icon, const QString& title,
                     const QString& text) override;
    void endProgram() override;
    bool windowManagerRuns() override;

private:
    struct MinimiseWatch {
        qint64 pid;
        QDeadlineTimer deadline;
    };

    bool listenToWindows();
    void handleWindowEvents();
    void minimiseWhenMapped(qint64 pid);
    void checkMinimiseWatches();

    QString m_applicationDirectory;
    std::unique_ptr<X11Windows> m_windows;
    std::unique_ptr<QSocketNotifier> m_windowEvents;
    // Started programs whose window is still awaited, to be iconified.
    std::vector<MinimiseWatch> m_minimising;
    // Context of the timers that end those watches.
    QObject m_watches;
};
