/*
 * Runs the work once the user stops pressing, typing or scrolling: an application-wide event
 * filter restarts a single-shot timer on each such input, and when the timer fires the filter is
 * removed and the work runs once.
 */
#include "app/when_idle.h"

#include <QCoreApplication>
#include <QEvent>

WhenIdle::WhenIdle(int quietMs, std::function<void()> work, QObject* parent)
    : QObject(parent), m_work(std::move(work)) {
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(quietMs);
    connect(&m_quiet, &QTimer::timeout, this, [this] {
        // The filter goes, and m_done is set, before the work runs, so input during the work
        // cannot restart the timer.
        QCoreApplication::instance()->removeEventFilter(this);
        m_done = true;
        m_work();
    });
    QCoreApplication::instance()->installEventFilter(this);
    m_quiet.start();
}

WhenIdle::~WhenIdle() {
    if (!m_done) QCoreApplication::instance()->removeEventFilter(this);
}

// Presses, keys and the wheel start the wait again; a resting hand that moves the pointer
// a little does not.
bool WhenIdle::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
            if (!m_done) m_quiet.start();
            break;
        default:
            break;
    }
    // Events are only watched, never consumed.
    return QObject::eventFilter(watched, event);
}
