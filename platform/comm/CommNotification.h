#pragma once
// Notifications of an open port, posted as events to an object of the caller: the stand-in for
// the notification messages a port sends to a window. They are delivered by the event loop of
// the thread that enabled them.

#include <QEvent>
#include <cstdint>
#include <memory>

class QObject;

namespace twcomm
{

// Notification codes; each notification carries one.
inline constexpr std::uint16_t CN_RECEIVE = 0x0001;  // bytes wait in the receive queue
inline constexpr std::uint16_t CN_TRANSMIT = 0x0002; // the transmit queue ran low after a write
inline constexpr std::uint16_t CN_EVENT = 0x0004;    // an event of the port's mask happened

class CommNotifyEvent : public QEvent
{
public:
    static QEvent::Type Type();
    CommNotifyEvent(int id, std::uint16_t codes, std::shared_ptr<void> pending = {})
        : QEvent(Type()), id_(id), codes_(codes), pending_(std::move(pending))
    {
    }
    int id() const { return id_; }
    std::uint16_t codes() const { return codes_; }

private:
    int id_;
    std::uint16_t codes_;
    std::shared_ptr<void> pending_; // held until the event is handled or dropped
};

// Posts the notifications of port `id` to `target`: CN_RECEIVE as soon as the receive queue
// holds `receiveThreshold` bytes, and a moment after fewer arrived; CN_TRANSMIT when, after a
// write, the transmit queue holds fewer than `transmitThreshold` bytes; CN_EVENT when an event
// of the mask has been recorded. A notification of a code is not posted again while the last one
// of that code waits to be handled. Calling again replaces target and thresholds; a null target
// stops the notifications, as CloseComm does. Returns 0, or IE_NOPEN.
//
// While notifications are on, bytes that find the receive queue full are dropped with
// CE_RXOVER, and a line that hangs up (the device gone) is no longer watched.
int EnableCommNotification(int id, QObject *target, int receiveThreshold, int transmitThreshold);

} // namespace twcomm
