#pragma once
// TMSComm: the program's own component for one serial port, used by modem detection only (the
// paging library drives its port itself). It opens the port with chosen queue sizes, applies its
// line settings, reads and writes bytes, and turns the port's notifications into the events
// OnCommEvent, OnReceive and OnTransmitLow. Nothing raises: a failure leaves its description in
// ErrorText, which a later success does not clear.
//
// Properties may be set in every state; line settings, thresholds and the event mask reach the
// port at once only while it is open, and Open applies them all.

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

namespace twcomm
{
struct Dcb;
}

class TMSComm : public QObject
{
    Q_OBJECT
public:
    enum TBaudRate : std::uint8_t {
        br110,
        br300,
        br600,
        br1200,
        br2400,
        br4800,
        br9600,
        br14400,
        br19200,
        br38400,
        br56000,
        br128000,
        br256000,
    };
    enum TParityBits : std::uint8_t { pbNone, pbOdd, pbEven, pbMark, pbSpace };
    enum TDataBits : std::uint8_t { dbFour, dbFive, dbSix, dbSeven, dbEight };
    enum TStopBits : std::uint8_t { sbOne, sbOnePointFive, sbTwo };
    enum TFlowControl : std::uint8_t { fcNone, fcRTSCTS, fcXONXOFF };
    enum TCommEvent : std::uint8_t {
        ceBreak,
        ceCts,
        ceCtss,
        ceDsr,
        ceErr,
        cePErr,
        ceRing,
        ceRlsd,
        ceRlsds,
        ceRxChar,
        ceRxFlag,
        ceTxEmpty,
    };
    // A set of TCommEvent: bit n for the n-th value.
    using TCommEvents = std::uint16_t;
    static constexpr TCommEvents eventBit(TCommEvent event)
    {
        return static_cast<TCommEvents>(1u << event);
    }

    using TNotifyCommEventEvent = std::function<void(TMSComm &Sender, TCommEvents CommEvent)>;
    using TNotifyReceiveEvent = std::function<void(TMSComm &Sender, std::uint16_t Count)>;
    using TNotifyTransmitLowEvent = std::function<void(TMSComm &Sender, std::uint16_t Count)>;

    explicit TMSComm(QObject *owner = nullptr);
    // Closes a port that is still open.
    ~TMSComm() override;

    float Version() const { return 1.0f; }

    std::uint8_t Port() const { return port_; }
    // Takes effect at the next Open.
    void SetPort(std::uint8_t port) { port_ = port; }
    TBaudRate BaudRate() const { return baudRate_; }
    void SetBaudRate(TBaudRate value);
    TParityBits ParityBits() const { return parityBits_; }
    void SetParityBits(TParityBits value);
    TDataBits DataBits() const { return dataBits_; }
    void SetDataBits(TDataBits value);
    TStopBits StopBits() const { return stopBits_; }
    void SetStopBits(TStopBits value);
    TFlowControl FlowControl() const { return flowControl_; }
    void SetFlowControl(TFlowControl value);
    // The transmit queue asked for at Open, and at once the bound of Write.
    std::uint16_t TxBufSize() const { return txBufSize_; }
    void SetTxBufSize(std::uint16_t value) { txBufSize_ = value; }
    // The receive queue asked for at Open.
    std::uint16_t RxBufSize() const { return rxBufSize_; }
    void SetRxBufSize(std::uint16_t value) { rxBufSize_ = value; }
    std::uint16_t RxFullCount() const { return rxFullCount_; }
    void SetRxFullCount(std::uint16_t value);
    std::uint16_t TxLowCount() const { return txLowCount_; }
    void SetTxLowCount(std::uint16_t value);
    TCommEvents Events() const { return events_; }
    void SetEvents(TCommEvents value);

    // With the watched events that occurred (possibly none).
    TNotifyCommEventEvent OnCommEvent;
    // With the count of bytes waiting in the receive queue, also for an answer of a few bytes.
    TNotifyReceiveEvent OnReceive;
    // With the count of bytes still in the transmit queue, once it ran low after a write.
    TNotifyTransmitLowEvent OnTransmitLow;

    // Closes an open port, then opens "COM<Port>:" and applies every setting. Gives the port
    // handle (0 or more) when it is open, else the negative open error; Port 0 gives IE_BADID.
    std::int16_t Open();
    void Close();
    // Sends `count` bytes; refuses more than TxBufSize. Waits, running the event loop, until the
    // transmit queue has room, so timers and notifications (OnReceive too) can run meanwhile.
    void Write(const char *buffer, std::uint16_t count);
    // Takes up to `count` bytes from the receive queue; bytes of the buffer past those read keep
    // what they held.
    void Read(char *buffer, std::uint16_t count);

    const QString &ErrorText() const { return errorText_; }
    // The port handle: 0 or more while open, -1 when closed, the negative error after a failed
    // Open.
    std::int16_t Handle() const { return handle_; }

    // The texts ErrorText takes.
    static QString OpenFailureText(int value);
    static QString CommFailureText(unsigned errorWord);

protected:
    // The port's notifications arrive here, as at the component's hidden window.
    bool event(QEvent *event) override;

private:
    bool isOpen() const { return handle_ >= 0; }
    void setErrorText(const QString &text);
    // On an open port: reads its block, lets `change` set one member, writes the block back.
    void changeState(const std::function<void(twcomm::Dcb &)> &change);
    void armNotifications();
    void commNotify(std::uint16_t codes);

    std::uint8_t port_ = 2;
    TBaudRate baudRate_ = br9600;
    TParityBits parityBits_ = pbNone;
    TDataBits dataBits_ = dbEight;
    TStopBits stopBits_ = sbOne;
    TFlowControl flowControl_ = fcNone;
    std::uint16_t txBufSize_ = 2048;
    std::uint16_t rxBufSize_ = 2048;
    std::uint16_t rxFullCount_ = 512;
    std::uint16_t txLowCount_ = 512;
    TCommEvents events_ = 0;
    std::int16_t handle_ = -1;
    QString errorText_;
};
