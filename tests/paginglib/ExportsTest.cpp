// The shared library as a caller sees it: only the five exports are visible, every one survives
// null and absurd arguments with a defined code and text, and a call made without a
// QApplication ends with "Could not create window." after the real port was opened.

#include "kestrel.h"

#include <QLibrary>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace
{

using KestrelPage = int16_t (*)(char *, char *, char *, char *, char *, char *, char *, char *,
                                char *, char *, char *, char *, char *, char *, char *, char *,
                                int16_t, int16_t);
using SendAlphaPage = int16_t (*)(char *, char *, char *, char *, char *, char *, char *, char *,
                                  char *, char *);
using Combined = int16_t (*)(const char *, char *);
using WndProc = int32_t (*)(void *, uint16_t, uint16_t, int32_t);
using Wep = int16_t (*)(int16_t);

// The master side of a pseudo-terminal whose slave stands in for COM1.
class PseudoTerminal
{
public:
    PseudoTerminal()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0)
            slave = ptsname(master);
    }
    ~PseudoTerminal()
    {
        if (master >= 0)
            ::close(master);
    }
    int master = -1;
    QByteArray slave;
};

} // namespace

class ExportsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void onlyFiveExports();
    void nullArguments();
    void absurdTexts();
    void withoutApplication();

private:
    QLibrary library{QStringLiteral(TELLWAV_FILE)};
    KestrelPage kestrelPage = nullptr;
    SendAlphaPage sendAlphaPage = nullptr;
    Combined combined = nullptr;
    WndProc wndProc = nullptr;
    Wep wep = nullptr;
};

void ExportsTest::initTestCase()
{
    QVERIFY2(library.load(), qPrintable(library.errorString()));
    kestrelPage = reinterpret_cast<KestrelPage>(library.resolve("KESTRELPAGE"));
    sendAlphaPage = reinterpret_cast<SendAlphaPage>(library.resolve("SEND_ALPHA_PAGE"));
    combined = reinterpret_cast<Combined>(library.resolve("KESTRELPAGECOMBINED"));
    wndProc = reinterpret_cast<WndProc>(library.resolve("KESTRELWNDPROC"));
    wep = reinterpret_cast<Wep>(library.resolve("WEP"));
}

void ExportsTest::onlyFiveExports()
{
    QVERIFY(kestrelPage && sendAlphaPage && combined && wndProc && wep);
    QVERIFY(!library.resolve("_ZN7tellwav11SessionStepEv"));
    QVERIFY(!library.resolve("_ZN6twcomm8OpenCommEPKcjj"));
    QCOMPARE(wep(0), int16_t(1));
}

void ExportsTest::nullArguments()
{
    QCOMPARE(kestrelPage(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0,
                         0),
             int16_t(KR_ZERO_LENGTH_MESSAGE));
    char result[KESTREL_RESULT_SIZE] = {};
    QCOMPARE(sendAlphaPage(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr, result),
             int16_t(KR_ZERO_LENGTH_MESSAGE));
    QCOMPARE(QByteArray(result), QByteArray("You passed a zero length message."));
    QCOMPARE(combined(nullptr, result), int16_t(KR_ZERO_LENGTH_MESSAGE));
    char ids[] = "1";
    QCOMPARE(kestrelPage(nullptr, nullptr, nullptr, nullptr, nullptr, ids, nullptr, nullptr,
                         nullptr, result, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0,
                         0),
             int16_t(KR_COUNT_MISMATCH));
    int dummy = 0;
    for (int message :
         {KESTREL_WM_TIMER, KESTREL_WM_CLOSE, KESTREL_WM_DESTROY, KESTREL_WM_PAINT, 0x7777}) {
        QCOMPARE(wndProc(nullptr, uint16_t(message), 0, 0), 0);
        QCOMPARE(wndProc(&dummy, uint16_t(message), 1, -1), 0); // not the status window: ignored
    }
}

void ExportsTest::absurdTexts()
{
    // Long texts of every kind, against a port that does not exist: each argument is read,
    // cut where it is cut, and the call ends with the port's refusal.
    QTemporaryDir dir;
    qputenv("TELLWAVE_COM3", dir.filePath(QStringLiteral("no-such-device")).toLocal8Bit());
    QByteArray port("COM3"), speed(10000, '9'), init(10000, 'I'), dial(5000, 'D');
    QByteArray number(100000, '5'), ids(1 << 20, '^'), messages(1 << 20, 'M');
    QByteArray limit("99999999999999999999"), log = dir.filePath(QStringLiteral("l")).toLocal8Bit();
    QByteArray reserved(5000, 'R'), minimise(300, 'y'), suffix(3000, 'S'), extra(400, '9');
    QByteArray result(KESTREL_RESULT_SIZE, '\x7f');
    auto call = [&] {
        return kestrelPage(port.data(), speed.data(), init.data(), dial.data(), number.data(),
                           ids.data(), limit.data(), messages.data(), log.data(), result.data(),
                           reserved.data(), reserved.data(), reserved.data(), minimise.data(),
                           suffix.data(), extra.data(), INT16_MAX, INT16_MIN);
    };
    // A million carets make a million pager ids against one message.
    QCOMPARE(call(), int16_t(KR_COUNT_MISMATCH));
    QCOMPARE(qstrlen(init.constData()), 79u);
    QCOMPARE(qstrlen(dial.constData()), 19u);
    QCOMPARE(qstrlen(reserved.constData()), 5000u); // refused before the reserved texts are cut

    messages = QByteArray(1 << 20, '^');
    messages[0] = 'M'; // a broadcast to the million ids
    QCOMPARE(call(), int16_t(KR_OPEN_BADID));
    QCOMPARE(QByteArray(result.constData()),
             QByteArray("OpenComm Error - The device identifier is invalid or unsupported."));
    QCOMPARE(qstrlen(reserved.constData()), 80u);
    QCOMPARE(qstrlen(suffix.constData()), 45u);
    QFile file(QString::fromLocal8Bit(log));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().endsWith("Returning with init error - OpenComm Error - The device "
                                    "identifier is invalid or unsupported.\r\n"));
}

void ExportsTest::withoutApplication()
{
    PseudoTerminal pty;
    QVERIFY(!pty.slave.isEmpty());
    qputenv("TELLWAVE_COM1", pty.slave);
    QTemporaryDir dir;
    QByteArray log = dir.filePath(QStringLiteral("pager.log")).toLocal8Bit();
    char port[] = "COM1", speed[] = "2400", init[] = "", dial[] = "", number[] = "555";
    char ids[] = "1", limit[] = "80", messages[] = "HELLO";
    char result[KESTREL_RESULT_SIZE];
    QCOMPARE(
        sendAlphaPage(port, speed, init, dial, number, ids, limit, messages, log.data(), result),
        int16_t(KR_NO_WINDOW));
    QCOMPARE(QByteArray(result), QByteArray("Could not create window."));
    QFile file(QString::fromLocal8Bit(log));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.contains("COM1:2400,E,7,1\r\n")); // the port was opened and set
    QVERIFY(text.endsWith("Returning with error - Could not create window.\r\n"));
    // The port was released: a second call opens it again.
    QCOMPARE(
        sendAlphaPage(port, speed, init, dial, number, ids, limit, messages, log.data(), result),
        int16_t(KR_NO_WINDOW));
}

QTEST_APPLESS_MAIN(ExportsTest)
#include "ExportsTest.moc"
