/*
 * Serves activation requests over a local socket, driven by signals and a timer rather than by
 * blocking calls. A new connection is checked for its user, given a time limit and read until one
 * whole line is there; the expected line brings the window up and is answered, and any other
 * aborts the connection. Requests that arrive before a window is set are held as a single flag,
 * which setWindow clears.
 */
#include "platform/instance/InstanceServer.h"

#include "platform/instance/InstanceName.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <sys/socket.h>
#include <unistd.h>

namespace twinstance
{
namespace
{

// A client that neither asks nor leaves is dropped after this.
constexpr int RequestTimeoutMs = 2000;

// Only the same user's copies may move this user's window.
bool peerIsSameUser(const QLocalSocket *socket)
{
    // The kernel supplies these credentials, not the client. A failed lookup counts as another
    // user.
    ucred cred{};
    socklen_t len = sizeof cred;
    const int fd = static_cast<int>(socket->socketDescriptor());
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 &&
           cred.uid == ::getuid();
}

} // namespace

void bringToUser(QWidget *window)
{
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

InstanceServer::InstanceServer(QObject *parent) : QObject(parent), server_(new QLocalServer(this))
{
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &InstanceServer::acceptConnections);
}

InstanceServer::~InstanceServer() = default;

bool InstanceServer::listen(const QString &socketPath)
{
    QLocalServer::removeServer(socketPath);
    return server_->listen(socketPath);
}

QString InstanceServer::errorString() const
{
    return server_->errorString();
}

void InstanceServer::setWindow(QWidget *window)
{
    window_ = window;
    if (pending_ && window_) {
        pending_ = false;
        bringToUser(window_);
    }
}

void InstanceServer::acceptConnections()
{
    while (QLocalSocket *socket = server_->nextPendingConnection()) {
        // Connected before the user check, so that a refused socket is deleted as well once
        // abort() disconnects it.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsSameUser(socket)) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
        // The socket is the timer's context object, so deleting the socket first cancels the call.
        QTimer::singleShot(RequestTimeoutMs, socket, [socket] { socket->abort(); });
        readRequest(socket); // the request may have come with the connection
    }
}

void InstanceServer::readRequest(QLocalSocket *socket)
{
    // A part of a line stays buffered until the next readyRead: 64 bytes without a line end still
    // wait, 65 abort.
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > MaxRequestLength)
            socket->abort();
        return;
    }
    const QByteArray line = socket->readLine(MaxRequestLength + 1);
    if (line != ActivateRequest) {
        socket->abort();
        return;
    }
    activate();
    socket->write(ActivateReply);
    socket->disconnectFromServer();
}

void InstanceServer::activate()
{
    if (window_)
        bringToUser(window_);
    else
        pending_ = true;
    emit activationRequested();
}

} // namespace twinstance
