#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <atomic>
#include <thread>

// Something other than a file where the program looks for one of the unit's files: a
// folder, a device, or a named pipe. Whoever opens the pipe to read waits for a writer for
// ever; a watcher here plays that writer, so a test that fails still ends, and it tells
// whether the pipe was opened at all.
class StandIn {
public:
    StandIn(const QString& kind, const QString& path) : m_path(QFile::encodeName(path)) {
        QDir().mkpath(QFileInfo(path).path());
        if (kind == u"folder") {
            m_made = QDir().mkpath(path);
        } else if (kind == u"device") {
            m_made = QFile::link(QStringLiteral("/dev/zero"), path);
        } else if (kind == u"pipe") {
            m_made = ::mkfifo(m_path.constData(), 0644) == 0;
            if (m_made) m_watcher = std::thread([this] { watch(); });
        }
    }
    ~StandIn() {
        m_stop = true;
        if (m_watcher.joinable()) m_watcher.join();
    }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    bool made() const { return m_made; }
    bool pipeOpened() const { return m_opened; }

private:
    // Opening the write end without waiting succeeds only while a reader has it open.
    void watch() {
        while (!m_stop) {
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                m_opened = true;
                ::close(fd);  // the reader sees the end of the file
            }
            ::usleep(2000);
        }
    }

    QByteArray m_path;
    bool m_made = false;
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_opened = false;
    std::thread m_watcher;
};
