#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

// Runs a piece of work once, when the user has left the program alone for a while: the
// work may hold the interface for a moment, and should not do so under a click.
class WhenIdle : public QObject {
public:
    WhenIdle(int quietMs, std::function<void()> work, QObject* parent = nullptr);
    ~WhenIdle() override;

    bool done() const { return m_done; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTimer m_quiet;
    std::function<void()> m_work;
    bool m_done = false;
};
