#include "app/comm/ModemDetection.h"

#include "app/config/ProfileAccess.h"

namespace
{

constexpr int TickMs = 1000;
// Ticks after the command on which an "OK" still counts.
constexpr int AnswerTicks = 4;
constexpr int LongestAnswer = 255;

} // namespace

ModemDetection::ModemDetection(Hooks hooks, QObject *parent)
    : QObject(parent), MSComm1(this), Timer2(this), hooks_(std::move(hooks))
{
    MSComm1.SetBaudRate(TMSComm::br1200);
    MSComm1.SetDataBits(TMSComm::dbEight);
    MSComm1.SetParityBits(TMSComm::pbNone);
    MSComm1.SetStopBits(TMSComm::sbOne);
    MSComm1.SetFlowControl(TMSComm::fcNone);
    MSComm1.SetRxBufSize(2048);
    MSComm1.SetTxBufSize(2048);
    MSComm1.SetRxFullCount(1024);
    MSComm1.SetTxLowCount(1024);
    MSComm1.SetEvents(0);
    MSComm1.OnReceive = [this](TMSComm &sender, std::uint16_t count) {
        MSComm1Receive(sender, count);
    };
    Timer2.setInterval(TickMs);
    connect(&Timer2, &QTimer::timeout, this, &ModemDetection::Timer2Timer);
}

QString ModemDetection::NoModemText()
{
    return QStringLiteral("No Modem detected.  Verify it is connected and powered ON.");
}

QString ModemDetection::DetectedText(int port)
{
    return QStringLiteral("Detected Modem in Communications Port COM%1").arg(port);
}

void ModemDetection::Clear()
{
    DetectAnswer.clear();
    DetectPort = 0;
    DetectTicks = 0;
    DetectDeadline = 0;
    DetectFound = false;
}

void ModemDetection::Start()
{
    for (std::int16_t port = 4; port >= 1; --port) {
        DetectPort = port;
        MSComm1.SetPort(static_cast<std::uint8_t>(port));
        if (MSComm1.Open() < 0)
            continue;
        DetectDeadline = DetectTicks + AnswerTicks;
        DetectFound = false;
        Timer2.start();
        MSComm1.Write("AT\r", 3);
        return;
    }
    Timer2.stop();
    DetectDeadline = 0;
    hooks_.showStatus(NoModemText());
}

void ModemDetection::MSComm1Receive(TMSComm &sender, std::uint16_t count)
{
    for (std::uint16_t i = 0; i < count; ++i) {
        char byte = 0;
        sender.Read(&byte, 1);
        const QChar c = QChar::fromLatin1(byte);
        if (c.isLetterOrNumber() && DetectAnswer.size() < LongestAnswer)
            DetectAnswer += c;
    }
}

void ModemDetection::writeResult()
{
    using namespace tellwave::config;
    const QString comPort = QStringLiteral("COM%1").arg(DetectPort);
    // In this order; a key the file refuses ends the writing, like any save of these keys.
    const std::pair<ProfileKey, QString> keys[] = {
        {Key::ComPort, comPort},
        {Key::ModemInitString, QString()},
        {Key::ModemModel, GenericModemModel.toString()},
        {Key::DetectedComPort, QStringLiteral("1")},
    };
    for (const auto &[key, value] : keys)
        if (!writeProfileKey(key, value))
            break;
    if (hooks_.useDetectedPort)
        hooks_.useDetectedPort(comPort);
}

void ModemDetection::Timer2Timer()
{
    ++DetectTicks;
    if (DetectFound) {
        Timer2.stop();
        writeResult();
        MSComm1.Close();
        DetectDeadline = 0;
        DetectFound = false;
        hooks_.showStatus(DetectedText(DetectPort));
    }
    if (DetectDeadline == 0)
        return;
    if (DetectTicks <= DetectDeadline && DetectAnswer.contains(QLatin1String("OK"))) {
        DetectFound = true;
        DetectDeadline = 0;
    } else if (DetectTicks > DetectDeadline) {
        DetectDeadline = 0;
        DetectFound = false;
        Timer2.stop();
        MSComm1.Close();
        hooks_.showStatus(NoModemText());
    }
}
