// Notifications and events of a port on a real pseudo-terminal, delivered by the event loop.

#include "Comm.h"
#include "CommNotification.h"
#include "PseudoTerminal.h"

#include <QtTest>
#include <cstdlib>
#include <ctime>
#include <memory>

using namespace twcomm;

namespace
{

// Stands where the component's hidden window stands: it takes the notifications.
class Listener : public QObject
{
public:
    std::vector<std::uint16_t> codes;
    int count(std::uint16_t code) const
    {
        return int(std::count(codes.begin(), codes.end(), code));
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != CommNotifyEvent::Type())
            return QObject::event(event);
        codes.push_back(static_cast<CommNotifyEvent *>(event)->codes());
        return true;
    }
};

} // namespace

class NotificationTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fewBytesAreReportedOnce();
    void thresholdReportsAtOnce();
    void fullQueueDropsAndStaysResponsive();
    void eventsOfTheMask();
    void transmitLowAfterAWrite();
    void vanishedLineIsLeftAlone();

private:
    int openPort(int queue = 1024);
    std::unique_ptr<twsim::PseudoTerminal> pty_;
    int id_ = -1;
    Listener listener_;
};

void NotificationTest::init()
{
    pty_ = std::make_unique<twsim::PseudoTerminal>();
    setenv("TELLWAVE_COM1", pty_->slavePath().c_str(), 1);
    listener_.codes.clear();
}

void NotificationTest::cleanup()
{
    if (id_ >= 0)
        CloseComm(id_);
    id_ = -1;
    pty_.reset();
}

int NotificationTest::openPort(int queue)
{
    id_ = OpenComm("COM1", unsigned(queue), 1024);
    return id_;
}

void NotificationTest::fewBytesAreReportedOnce()
{
    QVERIFY(openPort() >= 0);
    QCOMPARE(EnableCommNotification(id_, &listener_, 1024, 0), 0);
    QVERIFY(pty_->Put("\r\nOK\r\n"));
    QTRY_COMPARE(listener_.count(CN_RECEIVE), 1);
    ComStat stat;
    GetCommError(id_, &stat);
    QCOMPARE(int(stat.inQueue), 6);
    // Nothing new arrived: unread bytes are not reported again.
    QTest::qWait(150);
    QCOMPARE(listener_.count(CN_RECEIVE), 1);
    char buffer[8];
    QCOMPARE(ReadComm(id_, buffer, 8), 6);
    QVERIFY(pty_->Put("X"));
    QTRY_COMPARE(listener_.count(CN_RECEIVE), 2);
    QCOMPARE(listener_.count(CN_EVENT), 0); // no event was asked for
}

void NotificationTest::thresholdReportsAtOnce()
{
    QVERIFY(openPort() >= 0);
    QCOMPARE(EnableCommNotification(id_, &listener_, 4, 0), 0);
    QVERIFY(pty_->Put("ABCDEFGH"));
    // Within the socket notifier's turn, before the quiet time would have run out.
    QTRY_COMPARE_WITH_TIMEOUT(listener_.count(CN_RECEIVE), 1, 15);
}

void NotificationTest::fullQueueDropsAndStaysResponsive()
{
    QVERIFY(openPort(64) >= 0);
    QCOMPARE(EnableCommNotification(id_, &listener_, 32, 0), 0);
    const std::string burst(3000, 'z');
    QVERIFY(pty_->Put(burst));
    // Errors are fetched and cleared by each look, so they are gathered here.
    std::uint16_t errors = 0;
    const auto overflowed = [this, &errors] {
        ComStat stat;
        errors |= std::uint16_t(GetCommError(id_, &stat));
        return stat.inQueue == 64 && (errors & CE_RXOVER);
    };
    QTRY_VERIFY(overflowed());
    // The one notification that waits is not followed by a pile of them.
    QCOMPARE(listener_.count(CN_RECEIVE), 1);
}

void NotificationTest::eventsOfTheMask()
{
    QVERIFY(openPort() >= 0);
    QCOMPARE(SetCommEventMask(id_, EV_RXCHAR | EV_TXEMPTY), 0);
    QCOMPARE(EnableCommNotification(id_, &listener_, 1024, 0), 0);
    QVERIFY(pty_->Put("A"));
    QTRY_COMPARE(listener_.count(CN_EVENT), 1);
    QCOMPARE(int(GetCommEventMask(id_, 0xFFFF)), int(EV_RXCHAR));
    QCOMPARE(int(GetCommEventMask(id_, 0xFFFF)), 0); // cleared by the fetch

    QCOMPARE(WriteComm(id_, "AT\r", 3), 3);
    QTRY_COMPARE(listener_.count(CN_EVENT), 2);
    QCOMPARE(int(GetCommEventMask(id_, EV_TXEMPTY)), int(EV_TXEMPTY));

    // Events outside the mask are not recorded.
    QCOMPARE(SetCommEventMask(id_, EV_BREAK), 0);
    QVERIFY(pty_->Put("B"));
    QCOMPARE(WriteComm(id_, "C", 1), 1);
    QTest::qWait(150);
    QCOMPARE(listener_.count(CN_EVENT), 2);
    QCOMPARE(int(GetCommEventMask(id_, 0xFFFF)), 0);
}

void NotificationTest::transmitLowAfterAWrite()
{
    QVERIFY(openPort() >= 0);
    QCOMPARE(EnableCommNotification(id_, &listener_, 1024, 512), 0);
    QTest::qWait(120);
    QCOMPARE(listener_.count(CN_TRANSMIT), 0); // nothing was written yet
    QCOMPARE(WriteComm(id_, "AT\r", 3), 3);
    QTRY_COMPARE(listener_.count(CN_TRANSMIT), 1);
    QTest::qWait(120);
    QCOMPARE(listener_.count(CN_TRANSMIT), 1);
}

void NotificationTest::vanishedLineIsLeftAlone()
{
    QVERIFY(openPort() >= 0);
    QCOMPARE(EnableCommNotification(id_, &listener_, 1, 0), 0);
    QVERIFY(pty_->Put("OK"));
    QTRY_COMPARE(listener_.count(CN_RECEIVE), 1);
    char buffer[4];
    QCOMPARE(ReadComm(id_, buffer, 4), 2);
    pty_.reset(); // the far side goes away while the port is open
    // A notifier left on the hung-up descriptor would fire without end and burn the processor.
    const std::clock_t before = std::clock();
    QTest::qWait(300);
    QVERIFY2(std::clock() - before < CLOCKS_PER_SEC / 10, "the event loop spun");
    QCOMPARE(listener_.count(CN_RECEIVE), 1);
    QCOMPARE(CloseComm(id_), 0);
    id_ = -1;
}

QTEST_GUILESS_MAIN(NotificationTest)
#include "NotificationTest.moc"
