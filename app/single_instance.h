#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class Platform;
class QLocalServer;
class QWidget;

// One running program per user and display. A second start finds the first listening,
// asks it to bring its window to the front, and ends before it has started anything.
// The meeting point lies in the user's own runtime folder, and each side obeys only a
// peer of the same user.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The meeting point for this user on this display; empty when the user has no private
    // folder to hold it, and then there is no meeting.
    static QString serverName();
    // Whether the process at the other end of the connected local socket `descriptor` is
    // this user's.
    static bool peerIsSameUser(qintptr descriptor);

    // The program's exit code when another instance runs: it was asked to show itself, or
    // it does not answer, which the user is told through `platform`. Nothing when this is
    // the first.
    std::optional<int> handOver(Platform& platform);
    // From now on, later starts bring `window` to the front.
    bool listen(QWidget* window);

private:
    void bringToFront();

    QLocalServer* m_server = nullptr;
    QPointer<QWidget> m_window;
};
