#pragma once
// Modem auto-detection, run once at start-up when no serial port is configured: the highest
// port from COM4 down to COM1 that opens gets "AT" CR, and an "OK" within four ticks of Timer2
// makes it the configured port with the generic modem model. The main window owns it, starts it
// from its creation and shows its outcome in the status memo.

#include "app/comm/TMSComm.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>

class ModemDetection : public QObject
{
    Q_OBJECT
public:
    struct Hooks {
        // Adds a line to the status memo.
        std::function<void(const QString &text)> showStatus;
        // Puts the port found ("COM4") and an empty init string into the configuration window.
        std::function<void(const QString &comPort)> useDetectedPort;
    };

    explicit ModemDetection(Hooks hooks, QObject *parent = nullptr);

    // Clears the detection state, as the main window's creation does.
    void Clear();
    // Probes the ports; at most one is opened, and the others are not tried whatever it answers.
    void Start();

    static QString NoModemText();
    static QString DetectedText(int port);

    TMSComm MSComm1;
    QTimer Timer2;

    // Letters and digits received since start-up, at most 255.
    QString DetectAnswer;
    std::int16_t DetectPort = 0;
    std::int32_t DetectTicks = 0;
    // The last tick on which "OK" counts; 0 when no answer is awaited.
    std::int32_t DetectDeadline = 0;
    // "OK" was seen: the result is written on the next tick.
    bool DetectFound = false;

private:
    void Timer2Timer();
    void MSComm1Receive(TMSComm &sender, std::uint16_t count);
    void writeResult();

    Hooks hooks_;
};
