#include "platform/instance/SingleInstance.h"

#include "platform/instance/InstanceName.h"
#include "platform/instance/InstanceServer.h"
#include "platform/instance/PreviousInstance.h"

#include <QFile>
#include <QTimer>
#include <QWidget>
#include <QtDebug>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace twinstance
{

SingleInstance::SingleInstance(const QString &programName, QObject *parent)
    : QObject(parent), socketPath_(instanceSocketPath(programName))
{
    // Close-on-exec, or a program this copy starts would keep the lock after this copy ends.
    const QByteArray lockPath = QFile::encodeName(instanceLockPath(programName));
    lockFd_ = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0) {
        // Nobody can be shown to run first; start as a first copy that cannot be found.
        qWarning("instance lock %s: %s", lockPath.constData(), strerror(errno));
        first_ = true;
        return;
    }
    tryToBeFirst();
}

// Keeps the lock file open either way: a later copy may try again when the first one ends.
bool SingleInstance::tryToBeFirst()
{
    int rc;
    do {
        rc = ::flock(lockFd_, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0)
        return false;
    first_ = true;
    server_ = new InstanceServer(this);
    connect(server_, &InstanceServer::activationRequested, this,
            &SingleInstance::activationRequested);
    if (!server_->listen(socketPath_))
        qWarning("instance socket %s: %s", qPrintable(socketPath_),
                 qPrintable(server_->errorString()));
    if (window_)
        server_->setWindow(window_);
    return true;
}

void SingleInstance::takeOverWhenFree()
{
    if (first_ || lockFd_ < 0 || takeOver_ != nullptr)
        return;
    // The kernel frees the lock when the first copy ends, however it ends; a short poll keeps
    // the time in which a new copy could miss this one small, without a thread.
    takeOver_ = new QTimer(this);
    takeOver_->setInterval(200);
    connect(takeOver_, &QTimer::timeout, this, [this] {
        if (tryToBeFirst())
            takeOver_->stop();
    });
    takeOver_->start();
}

SingleInstance::~SingleInstance()
{
    delete server_; // closes and removes the socket while the lock is still held
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

bool SingleInstance::activatePreviousInstance(int timeoutMs) const
{
    return !first_ && requestActivation(socketPath_, timeoutMs);
}

void SingleInstance::setMainWindow(QWidget *window)
{
    window_ = window;
    if (server_)
        server_->setWindow(window);
    else
        takeOverWhenFree();
}

} // namespace twinstance
