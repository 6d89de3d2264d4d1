// Modem auto-detection from the main window's creation, against simulated modems on
// pseudo-terminals mapped to COM2 and COM4 (COM1 and COM3 map to devices that do not exist).

#include "Comm.h"
#include "LineSimulator.h"
#include "MainFormFixture.h"
#include "app/comm/ModemDetection.h"
#include "ui_MainForm.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QtTest>
#include <ctime>

using namespace twsim;

namespace
{

const QString Stamp = QStringLiteral(" 03:07:09 PM:  ");

void mapPort(int port, const LineSimulator &sim)
{
    const QByteArray variable = "TELLWAVE_COM" + QByteArray::number(port);
    qputenv(variable.constData(), QByteArray::fromStdString(sim.slavePath()));
}

QString firstMemoLine(TMainForm &form)
{
    return form.ui()->StatusMemo->toPlainText().section(QLatin1Char('\n'), 0, 0);
}

// The lines of section System in "pager.ini", in the file's order.
QStringList systemSection()
{
    QFile file(qEnvironmentVariable("TELLWAVE_WINDIR") + QStringLiteral("/pager.ini"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    bool inSystem = false;
    for (const QString &line : QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')))
            inSystem = trimmed == QStringLiteral("[System]");
        else if (inSystem && !trimmed.isEmpty())
            lines << trimmed;
    }
    return lines;
}

bool portIsFree(int port)
{
    const QByteArray name = "COM" + QByteArray::number(port);
    const int id = twcomm::OpenComm(name.constData(), 1024, 1024);
    if (id < 0)
        return false;
    twcomm::CloseComm(id);
    return true;
}

// The longest pause between the turns of a 50 ms timer: a program that stays responsive keeps
// it short.
struct Heartbeat {
    Heartbeat()
    {
        QObject::connect(&timer, &QTimer::timeout,
                         [this] { longestGapMs = std::max(longestGapMs, sinceLast.restart()); });
        sinceLast.start();
        timer.start(50);
    }
    QTimer timer;
    QElapsedTimer sinceLast;
    qint64 longestGapMs = 0;
};

} // namespace

class MainFormDetectTest : public QObject
{
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void onlyTheFirstPortThatOpensIsTried();
    void configuredPortRunsNothing();
    void portThatVanishesIsClosed();
};

void MainFormDetectTest::answers_data()
{
    QTest::addColumn<Scenario>("modem");
    QTest::addColumn<bool>("found");
    Scenario ok;
    QTest::newRow("OK") << ok << true;
    Scenario echo;
    echo.modemEcho = true;
    QTest::newRow("echo, then OK on its own line") << echo << true;
    Scenario lower;
    lower.okWord = "ok";
    QTest::newRow("lower-case ok") << lower << false;
    Scenario error;
    error.okWord = "ERROR";
    QTest::newRow("ERROR") << error << false;
    Scenario late;
    late.okDelayMs = 4700; // after the fourth tick, before the fifth
    QTest::newRow("OK on tick 5") << late << false;
    Scenario silent;
    silent.modemAnswersOk = false;
    QTest::newRow("silence") << silent << false;
    Scenario flood;
    flood.modemAnswersOk = false;
    flood.floodAfterCommand = true;
    QTest::newRow("flood") << flood << false;
    Scenario noise;
    noise.modemAnswersOk = false;
    for (int round = 0; round < 8; ++round)
        for (int byte = 0; byte < 256; ++byte)
            noise.commandNoise += char(byte);
    QTest::newRow("binary noise") << noise << false;
}

void MainFormDetectTest::answers()
{
    QFETCH(Scenario, modem);
    QFETCH(bool, found);
    LineSimulator sim(modem);
    MainFormFixture f; // maps every port to a missing device
    mapPort(4, sim);
    QElapsedTimer elapsed;
    elapsed.start();
    TMainForm &form = f.open();
    int ticks = 0;
    QObject::connect(&form.detection().Timer2, &QTimer::timeout, [&ticks] { ++ticks; });
    Heartbeat heartbeat;
    ModemDetection &detection = form.detection();
    QVERIFY(detection.Timer2.isActive());
    QVERIFY(!portIsFree(4));

    const QString expected =
        Stamp + (found ? ModemDetection::DetectedText(4) : ModemDetection::NoModemText());
    QTRY_COMPARE_WITH_TIMEOUT(firstMemoLine(form), expected, 8000);
    const qint64 ms = elapsed.elapsed();
    QVERIFY(!detection.Timer2.isActive());
    QVERIFY(portIsFree(4));
    sim.Stop();
    QCOMPARE(QByteArray::fromStdString(sim.record().received), QByteArray("AT\r"));
    // The event loop kept turning while the line answered, floods and noise included. The
    // bound leaves room for a busy machine; a loop held by the line stops for whole seconds.
    QVERIFY2(heartbeat.longestGapMs < 2000, qPrintable(QString::number(heartbeat.longestGapMs)));

    if (found) {
        QCOMPARE(ticks, 2); // seen on tick 1, written on tick 2
        QCOMPARE(systemSection(), (QStringList{
                                      QStringLiteral("ComPort=COM4"),
                                      QStringLiteral("ModemInitString="),
                                      QStringLiteral("ModemModel=.GENERIC OR UNLISTED"),
                                      QStringLiteral("DetectedComPort=1"),
                                  }));
        QCOMPARE(f.systemForm().comPort(), QStringLiteral("COM4"));
        QVERIFY(f.systemForm().modemInit().isEmpty());
    } else {
        // The failure comes with the fifth tick, some five seconds on (a coarse timer may tick
        // a little early).
        QCOMPARE(ticks, 5);
        QVERIFY2(ms > 4600, qPrintable(QString::number(ms)));
        QVERIFY(systemSection().isEmpty());
        QVERIFY(f.systemForm().comPort().isEmpty());
    }
    // Once is all: no later tick does anything.
    const QString memo = form.ui()->StatusMemo->toPlainText();
    QTest::qWait(1200);
    QCOMPARE(form.ui()->StatusMemo->toPlainText(), memo);
}

void MainFormDetectTest::onlyTheFirstPortThatOpensIsTried()
{
    Scenario silent;
    silent.modemAnswersOk = false;
    LineSimulator nothingThere(silent);
    LineSimulator modem{Scenario{}};
    MainFormFixture f;
    mapPort(4, nothingThere);
    mapPort(2, modem);
    QElapsedTimer elapsed;
    elapsed.start();
    TMainForm &form = f.open();
    QTRY_COMPARE_WITH_TIMEOUT(firstMemoLine(form), Stamp + ModemDetection::NoModemText(), 8000);
    QVERIFY(elapsed.elapsed() >= 4500);
    modem.Stop();
    QVERIFY(modem.record().received.empty());
    QVERIFY(systemSection().isEmpty());
}

void MainFormDetectTest::configuredPortRunsNothing()
{
    LineSimulator modem{Scenario{}};
    MainFormFixture f;
    mapPort(4, modem);
    MainFormFixture::setProfile(tellwave::config::Key::ComPort, QStringLiteral("COM1"));
    TMainForm &form = f.open();
    int ticks = 0;
    QObject::connect(&form.detection().Timer2, &QTimer::timeout, [&ticks] { ++ticks; });
    QTest::qWait(1500);
    QCOMPARE(ticks, 0);
    QVERIFY(!form.detection().Timer2.isActive());
    QVERIFY(firstMemoLine(form).isEmpty());
    modem.Stop();
    QVERIFY(modem.record().received.empty());
}

void MainFormDetectTest::portThatVanishesIsClosed()
{
    Scenario silent;
    silent.modemAnswersOk = false;
    auto sim = std::make_unique<LineSimulator>(silent);
    MainFormFixture f;
    mapPort(4, *sim);
    TMainForm &form = f.open();
    QTest::qWait(300);
    sim.reset(); // the device goes while the port is open
    const std::clock_t before = std::clock();
    QTRY_COMPARE_WITH_TIMEOUT(firstMemoLine(form), Stamp + ModemDetection::NoModemText(), 8000);
    // Waiting for the deadline took next to no processor time: nothing spun on the dead line.
    QVERIFY(std::clock() - before < CLOCKS_PER_SEC / 2);
    QCOMPARE(form.detection().MSComm1.Handle(), std::int16_t(-1));
}

QTEST_MAIN(MainFormDetectTest)
#include "MainFormDetectTest.moc"
