#include "app/comm/TMSComm.h"

#include "Comm.h"
#include "CommNotification.h"

#include <QCoreApplication>

namespace
{

constexpr std::uint32_t BaudRates[] = {110,   300,   600,   1200,  2400,   4800,  9600,
                                       14400, 19200, 38400, 56000, 128000, 256000};
constexpr std::uint8_t Parities[] = {twcomm::NOPARITY, twcomm::ODDPARITY, twcomm::EVENPARITY,
                                     twcomm::MARKPARITY, twcomm::SPACEPARITY};
constexpr std::uint8_t StopBitValues[] = {twcomm::ONESTOPBIT, twcomm::ONE5STOPBITS,
                                          twcomm::TWOSTOPBITS};
// The port's event bit for each TCommEvent, in the enumeration's order.
constexpr std::uint16_t EventBits[] = {
    twcomm::EV_BREAK, twcomm::EV_CTS,    twcomm::EV_CTSS,   twcomm::EV_DSR,
    twcomm::EV_ERR,   twcomm::EV_PERR,   twcomm::EV_RING,   twcomm::EV_RLSD,
    twcomm::EV_RLSDS, twcomm::EV_RXCHAR, twcomm::EV_RXFLAG, twcomm::EV_TXEMPTY,
};
constexpr std::uint16_t AllEvents = 0xFFFF;
constexpr int LongestErrorText = 255;

} // namespace

TMSComm::TMSComm(QObject *owner) : QObject(owner) {}

TMSComm::~TMSComm()
{
    Close();
}

QString TMSComm::OpenFailureText(int value)
{
    switch (value) {
    case twcomm::IE_BADID:
        return QStringLiteral("Device identifier is invalid or unsupported");
    case twcomm::IE_OPEN:
        return QStringLiteral("Device is already open.");
    case twcomm::IE_NOPEN:
        return QStringLiteral("Device is not open.");
    case twcomm::IE_MEMORY:
        return QStringLiteral("Cannot allocate queues.");
    case twcomm::IE_DEFAULT:
        return QStringLiteral("Default parameters are in error.");
    case twcomm::IE_HARDWARE:
        return QStringLiteral("Hardware not available (locked by another device).");
    case twcomm::IE_BYTESIZE:
        return QStringLiteral("Specified byte size is invalid.");
    case twcomm::IE_BAUDRATE:
        return QStringLiteral("Device baud rate is unsupported.");
    default:
        return QStringLiteral("Open error %1").arg(value);
    }
}

QString TMSComm::CommFailureText(unsigned errorWord)
{
    switch (errorWord) {
    case twcomm::CE_RXOVER:
        return QStringLiteral("Receive buffer overflow.");
    case twcomm::CE_OVERRUN:
        return QStringLiteral("Character was overwritten before it could be retrieved.");
    case twcomm::CE_RXPARITY:
        return QStringLiteral("Hardware detected a parity error.");
    case twcomm::CE_FRAME:
        return QStringLiteral("Hardware detected a framing error.");
    case twcomm::CE_BREAK:
        return QStringLiteral("Hardware detected a break condition.");
    case twcomm::CE_CTSTO:
        return QStringLiteral("CTS (clear-to-send) timeout.");
    case twcomm::CE_DSRTO:
        return QStringLiteral("DSR (data-set-ready) timeout.");
    case twcomm::CE_RLSDTO:
        return QStringLiteral("RLSD (receive-line-signal-detect) timeout.");
    case twcomm::CE_TXFULL:
        return QStringLiteral("Transmit buffer overflow.");
    case twcomm::CE_PTO:
        return QStringLiteral("Timeout during communication with parallel device.");
    case twcomm::CE_IOE:
        return QStringLiteral("I/O error during communication with parallel device.");
    case twcomm::CE_DNS:
        return QStringLiteral("Parallel device was not selected.");
    case twcomm::CE_OOP:
        return QStringLiteral("Parallel device is out of paper.");
    case twcomm::CE_MODE:
        return QStringLiteral("Requested mode is not supported");
    default:
        return QStringLiteral("General error %1").arg(errorWord);
    }
}

void TMSComm::setErrorText(const QString &text)
{
    errorText_ = text.left(LongestErrorText);
}

void TMSComm::changeState(const std::function<void(twcomm::Dcb &)> &change)
{
    if (!isOpen())
        return;
    // As on the port this stands in for, a setting the port refuses is not reported.
    twcomm::Dcb dcb;
    twcomm::GetCommState(handle_, &dcb);
    dcb.id = handle_;
    change(dcb);
    twcomm::SetCommState(&dcb);
}

void TMSComm::SetBaudRate(TBaudRate value)
{
    baudRate_ = value;
    changeState([value](twcomm::Dcb &dcb) { dcb.baudRate = BaudRates[value]; });
}

void TMSComm::SetParityBits(TParityBits value)
{
    parityBits_ = value;
    changeState([value](twcomm::Dcb &dcb) { dcb.parity = Parities[value]; });
}

void TMSComm::SetDataBits(TDataBits value)
{
    dataBits_ = value;
    changeState([value](twcomm::Dcb &dcb) { dcb.byteSize = static_cast<std::uint8_t>(4 + value); });
}

void TMSComm::SetStopBits(TStopBits value)
{
    stopBits_ = value;
    changeState([value](twcomm::Dcb &dcb) { dcb.stopBits = StopBitValues[value]; });
}

void TMSComm::SetFlowControl(TFlowControl value)
{
    flowControl_ = value;
    changeState([value](twcomm::Dcb &dcb) {
        dcb.outxCtsFlow = dcb.rtsFlow = value == fcRTSCTS;
        dcb.outX = dcb.inX = value == fcXONXOFF;
    });
}

void TMSComm::SetRxFullCount(std::uint16_t value)
{
    rxFullCount_ = value;
    armNotifications();
}

void TMSComm::SetTxLowCount(std::uint16_t value)
{
    txLowCount_ = value;
    armNotifications();
}

void TMSComm::SetEvents(TCommEvents value)
{
    events_ = value;
    if (!isOpen())
        return;
    std::uint16_t mask = 0;
    for (int event = ceBreak; event <= ceTxEmpty; ++event)
        if (value & eventBit(static_cast<TCommEvent>(event)))
            mask |= EventBits[event];
    twcomm::SetCommEventMask(handle_, mask);
}

void TMSComm::armNotifications()
{
    if (isOpen())
        twcomm::EnableCommNotification(handle_, this, rxFullCount_, txLowCount_);
}

std::int16_t TMSComm::Open()
{
    Close();
    // No port to name: refused as the port layer refuses a name it does not know.
    if (port_ == 0) {
        handle_ = twcomm::IE_BADID;
        setErrorText(OpenFailureText(handle_));
        return handle_;
    }
    const QByteArray name = "COM" + QByteArray::number(port_) + ':';
    handle_ = static_cast<std::int16_t>(twcomm::OpenComm(name.constData(), rxBufSize_, txBufSize_));
    if (handle_ < 0) {
        setErrorText(OpenFailureText(handle_));
        return handle_;
    }
    SetBaudRate(baudRate_);
    SetParityBits(parityBits_);
    SetDataBits(dataBits_);
    SetStopBits(stopBits_);
    SetFlowControl(flowControl_);
    SetEvents(events_);
    armNotifications();
    return handle_;
}

void TMSComm::Close()
{
    if (!isOpen())
        return;
    twcomm::CloseComm(handle_);
    handle_ = -1;
}

void TMSComm::Write(const char *buffer, std::uint16_t count)
{
    if (!isOpen())
        return;
    if (count > txBufSize_) {
        setErrorText(QStringLiteral("write larger than transmit buffer size"));
        return;
    }
    // The room is counted in int: in 16 signed bits a queue above 32767 bytes would never have
    // room, and the wait would not end.
    for (bool first = true;; first = false) {
        twcomm::ComStat stat;
        twcomm::GetCommError(handle_, &stat);
        const int room = int(txBufSize_) - int(stat.outQueue);
        // While the queue drains, wait for the next event instead of spinning: the port's own
        // look comes every 50 ms.
        QCoreApplication::processEvents(
            first ? QEventLoop::AllEvents : QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // A handler run meanwhile may have closed the port.
        if (!isOpen())
            return;
        if (room >= count)
            break;
    }
    if (twcomm::WriteComm(handle_, buffer, count) < 0)
        setErrorText(CommFailureText(unsigned(twcomm::GetCommError(handle_, nullptr))));
    twcomm::GetCommEventMask(handle_, AllEvents);
}

void TMSComm::Read(char *buffer, std::uint16_t count)
{
    if (!isOpen())
        return;
    if (twcomm::ReadComm(handle_, buffer, count) < 0)
        setErrorText(CommFailureText(unsigned(twcomm::GetCommError(handle_, nullptr))));
    twcomm::GetCommEventMask(handle_, AllEvents);
}

bool TMSComm::event(QEvent *event)
{
    if (event->type() != twcomm::CommNotifyEvent::Type())
        return QObject::event(event);
    const auto *notification = static_cast<const twcomm::CommNotifyEvent *>(event);
    // A notification still on its way from a port closed since is not this port's.
    if (notification->id() == handle_)
        commNotify(notification->codes());
    return true;
}

void TMSComm::commNotify(std::uint16_t codes)
{
    if (!isOpen())
        return;
    twcomm::ComStat stat;
    // The codes are compared as a whole; the port layer never combines them.
    switch (codes) {
    case twcomm::CN_EVENT: {
        if (!OnCommEvent)
            return;
        const std::uint16_t word = twcomm::GetCommEventMask(handle_, AllEvents);
        TCommEvents occurred = 0;
        for (int event = ceBreak; event <= ceTxEmpty; ++event)
            if ((events_ & eventBit(static_cast<TCommEvent>(event))) && (word & EventBits[event]))
                occurred |= eventBit(static_cast<TCommEvent>(event));
        OnCommEvent(*this, occurred);
        break;
    }
    case twcomm::CN_RECEIVE:
        if (!OnReceive)
            return;
        twcomm::GetCommError(handle_, &stat);
        OnReceive(*this, stat.inQueue);
        if (isOpen())
            twcomm::GetCommError(handle_, nullptr);
        break;
    case twcomm::CN_TRANSMIT:
        if (!OnTransmitLow)
            return;
        twcomm::GetCommError(handle_, &stat);
        OnTransmitLow(*this, stat.outQueue);
        break;
    default:
        break;
    }
}
