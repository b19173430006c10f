#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLocalServer;
class QWidget;

// One running program per user and display. A second start finds the first listening,
// asks it to bring its window to the front, and ends before it has started anything.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The meeting point for this user on this display.
    static QString serverName();

    // True when another instance runs and has been asked to show itself.
    bool handOver();
    // From now on, later starts bring `window` to the front.
    bool listen(QWidget* window);

private:
    void bringToFront();

    QLocalServer* m_server = nullptr;
    QPointer<QWidget> m_window;
};
