#include "app/single_instance.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QWidget>
#include <cstdio>

#include "platform/platform.h"

namespace {

constexpr int AnswerMs = 2000;
const QByteArray Show = QByteArrayLiteral("show\n");
const QByteArray Shown = QByteArrayLiteral("shown\n");

const QString NotAnswering = QStringLiteral(
    "Quelmorin xa está aberto nesta pantalla, pero non responde. Agarde un momento e volva "
    "abrilo; se segue sen responder, peche o programa que quedou aberto.");

}  // namespace

QString SingleInstance::serverName() {
    // Qt's runtime folder is the user's alone (it checks owner and mode, and makes a private
    // one when the session names none): no other user can take the name there first.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) return {};
    return QDir(runtime).filePath(QStringLiteral("quelmorin-") + displayKey());
}

bool SingleInstance::peerIsSameUser(qintptr descriptor) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return descriptor >= 0 &&
           ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           size == sizeof peer && peer.uid == ::geteuid();
}

std::optional<int> SingleInstance::handOver(Platform& platform) {
    const QString name = serverName();
    if (name.isEmpty()) return std::nullopt;
    QLocalSocket socket;
    socket.connectToServer(name);
    // Whoever else listens there is no instance of ours; listen() takes the name over.
    if (!socket.waitForConnected(AnswerMs) || !peerIsSameUser(socket.socketDescriptor()))
        return std::nullopt;
    socket.write(Show);
    const QDeadlineTimer deadline(AnswerMs);
    while (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState &&
           !deadline.hasExpired())
        socket.waitForReadyRead(int(deadline.remainingTime()));
    if (socket.canReadLine() && socket.readLine() == Shown) return 0;
    if (socket.state() != QLocalSocket::ConnectedState) return std::nullopt;  // it just ended
    std::fprintf(stderr, "quelmorin: %s\n", qUtf8Printable(NotAnswering));
    platform.showMessage(nullptr, MessageIcon::Warning, QStringLiteral("Quelmorin"), NotAnswering);
    return 1;
}

bool SingleInstance::listen(QWidget* window) {
    const QString name = serverName();
    if (name.isEmpty()) return false;
    m_window = window;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (!peerIsSameUser(socket->socketDescriptor())) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine() || socket->readLine() != Show) return;
                bringToFront();
                socket->write(Shown);
            });
        }
    });
    if (m_server->listen(name)) return true;
    // A name left behind by an instance that did not end properly, or held by someone who
    // is not us: it is ours to take.
    if (m_server->serverError() == QAbstractSocket::AddressInUseError) {
        QLocalSocket probe;
        probe.connectToServer(name);
        if (!probe.waitForConnected(AnswerMs) || !peerIsSameUser(probe.socketDescriptor())) {
            probe.abort();
            QLocalServer::removeServer(name);
            return m_server->listen(name);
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
