#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "platform/platform.h"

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

private:
    void minimiseWhenMapped(qint64 pid);

    QString m_applicationDirectory;
    std::unique_ptr<X11Windows> m_windows;
    // Parent of the watches still waiting for a started program's window.
    QObject m_watches;
};
