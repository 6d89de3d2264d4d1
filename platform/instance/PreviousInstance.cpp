/*
 * Runs the client's half of the exchange with blocking socket calls, so it needs no event loop but
 * holds up the calling thread until it is answered or fails.
 */
#include "platform/instance/PreviousInstance.h"

#include "platform/instance/InstanceName.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QThread>

namespace twinstance
{

bool requestActivation(const QString &socketPath, int timeoutMs)
{
    // One deadline spans connecting, writing and reading, so retries use up the time left for the
    // answer.
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(int(deadline.remainingTime())))
            break;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    socket.write(ActivateRequest);
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return false;
    while (!socket.canReadLine()) {
        if (socket.bytesAvailable() > MaxRequestLength || deadline.hasExpired() ||
            !socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
    return socket.readLine(MaxRequestLength + 1) == ActivateReply;
}

} // namespace twinstance
