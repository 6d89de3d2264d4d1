// The notifications: a socket notifier on the port's descriptor brings received bytes into the
// receive queue at once; a timer looks at the modem lines, line errors and the transmit queue.

#include "CommNotification.h"

#include "Comm.h"
#include "PortQueues.h"
#include "PortTable.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <map>
#include <poll.h>

namespace twcomm
{
namespace
{

// Fewer bytes than the threshold are reported this long after they arrived.
constexpr int QuietMs = 20;
// How often the lines, the errors and the transmit queue are looked at.
constexpr int LookMs = 50;

bool HungUp(int fd)
{
    pollfd line{fd, POLLIN, 0};
    return poll(&line, 1, 0) > 0 && (line.revents & (POLLHUP | POLLERR | POLLNVAL));
}

class PortWatcher : public QObject
{
public:
    PortWatcher(int id, int fd) : id_(id), readable_(fd, QSocketNotifier::Read)
    {
        connect(&readable_, &QSocketNotifier::activated, this, [this] { Readable(); });
        quiet_.setSingleShot(true);
        quiet_.setInterval(QuietMs);
        connect(&quiet_, &QTimer::timeout, this, [this] { ReportReceived(true); });
        look_.setInterval(LookMs);
        connect(&look_, &QTimer::timeout, this, [this] { Look(); });
        look_.start();
        PortTable::Instance().With(id_, [this](OpenPort &port) {
            eventsPosted_ = port.eventCount;
            writesSeen_ = port.writeCount;
            receivedReported_ = port.receivedCount;
            return 0;
        });
    }

    void Arm(QObject *target, int receiveThreshold, int transmitThreshold)
    {
        target_ = target;
        receiveThreshold_ = std::max(receiveThreshold, 1);
        transmitThreshold_ = transmitThreshold;
    }

private:
    enum Slot { Receive, Transmit, Event, Slots };

    // One outstanding notification per code: the token lives as long as the posted event.
    void Post(Slot slot, std::uint16_t code)
    {
        if (!target_ || !pending_[slot].expired())
            return;
        auto token = std::make_shared<int>(0);
        pending_[slot] = token;
        QCoreApplication::postEvent(target_, new CommNotifyEvent(id_, code, token));
    }

    void Readable()
    {
        bool hungUp = false;
        PortTable::Instance().With(id_, [&hungUp](OpenPort &port) {
            const ssize_t moved = FillReceiveQueue(port, true);
            // Readable but nothing to read, or a failed read: a line that has gone.
            if (moved == 0 || (moved < 0 && errno != EAGAIN && errno != EINTR))
                hungUp = HungUp(port.fd);
            return 0;
        });
        if (hungUp)
            readable_.setEnabled(false);
        PostNewEvents();
        ReportReceived(false);
    }

    // Reports bytes that arrived since the last report: at once from the threshold on, else
    // when the quiet time is over; while the last report waits, the next one is held back.
    void ReportReceived(bool quietOver)
    {
        int count = 0;
        std::uint32_t received = receivedReported_;
        PortTable::Instance().With(id_, [&count, &received](OpenPort &port) {
            count = ReceiveCount(port);
            received = port.receivedCount;
            return 0;
        });
        if (count == 0 || received == receivedReported_) {
            quiet_.stop();
            return;
        }
        if (count < receiveThreshold_ && !quietOver) {
            if (!quiet_.isActive())
                quiet_.start();
            return;
        }
        if (!pending_[Receive].expired()) {
            quiet_.start();
            return;
        }
        quiet_.stop();
        receivedReported_ = received;
        Post(Receive, CN_RECEIVE);
    }

    void PostNewEvents()
    {
        std::uint32_t recorded = eventsPosted_;
        PortTable::Instance().With(id_, [&recorded](OpenPort &port) {
            recorded = port.eventCount;
            return 0;
        });
        if (recorded != eventsPosted_ && pending_[Event].expired()) {
            eventsPosted_ = recorded;
            Post(Event, CN_EVENT);
        }
    }

    void Look()
    {
        std::uint32_t writes = writesSeen_;
        int outQueue = 0;
        PortTable::Instance().With(id_, [&](OpenPort &port) {
            CollectEvents(port);
            writes = port.writeCount;
            outQueue = TransmitCount(port);
            return 0;
        });
        PostNewEvents();
        if (writes != writesSeen_ && outQueue < transmitThreshold_) {
            writesSeen_ = writes;
            Post(Transmit, CN_TRANSMIT);
        }
        if (readable_.isEnabled())
            ReportReceived(false);
    }

    const int id_;
    QSocketNotifier readable_;
    QTimer quiet_;
    QTimer look_;
    QPointer<QObject> target_;
    int receiveThreshold_ = 1;
    int transmitThreshold_ = 0;
    std::uint32_t eventsPosted_ = 0;
    std::uint32_t writesSeen_ = 0;
    std::uint32_t receivedReported_ = 0;
    std::weak_ptr<void> pending_[Slots];
};

std::map<int, std::unique_ptr<PortWatcher>> &Watchers()
{
    static std::map<int, std::unique_ptr<PortWatcher>> watchers;
    return watchers;
}

} // namespace

QEvent::Type CommNotifyEvent::Type()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

int EnableCommNotification(int id, QObject *target, int receiveThreshold, int transmitThreshold)
{
    int fd = -1;
    const int open = PortTable::Instance().With(id, [&fd](OpenPort &port) {
        fd = port.fd;
        return 0;
    });
    if (open != 0)
        return open;
    if (!target) {
        StopCommNotification(id);
        return 0;
    }
    std::unique_ptr<PortWatcher> &watcher = Watchers()[id];
    if (!watcher)
        watcher = std::make_unique<PortWatcher>(id, fd);
    watcher->Arm(target, receiveThreshold, transmitThreshold);
    return 0;
}

void StopCommNotification(int id)
{
    Watchers().erase(id);
}

} // namespace twcomm
