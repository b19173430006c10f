#include "app/single_instance.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

namespace {

constexpr int AnswerMs = 2000;
const QByteArray Show = QByteArrayLiteral("show\n");

}  // namespace

QString SingleInstance::serverName() {
    QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty()) display = qEnvironmentVariable("WAYLAND_DISPLAY");
    display.replace(u'/', u'_');
    QString name = QStringLiteral("quelmorin-%1-%2").arg(::getuid()).arg(display);
    // The user's own runtime folder keeps other users from taking the name first.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir() && QFileInfo(runtime).isWritable())
        return QDir(runtime).filePath(name);
    return name;
}

bool SingleInstance::handOver() {
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(AnswerMs)) return false;
    socket.write(Show);
    socket.waitForBytesWritten(AnswerMs);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::listen(QWidget* window) {
    m_window = window;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains(Show.trimmed())) bringToFront();
            });
        }
    });
    if (m_server->listen(serverName())) return true;
    // A name left behind by an instance that did not end properly: nobody answers on it.
    if (m_server->serverError() == QAbstractSocket::AddressInUseError) {
        QLocalSocket probe;
        probe.connectToServer(serverName());
        if (!probe.waitForConnected(AnswerMs)) {
            QLocalServer::removeServer(serverName());
            return m_server->listen(serverName());
        }
    }
    return false;
}

void SingleInstance::bringToFront() {
    if (!m_window) return;
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
