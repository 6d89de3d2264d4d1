/*
 * Checks how often a page is tried, which status text a single user gets, and that two sends
 * cannot overlap. A ScriptedLibrary takes the place of the paging library: it hands out a PageCall
 * that answers from a list of codes and logs what it was given. RunRetryLoop repeats that call and
 * reports the last code and the number of calls; SendSingleUser adds the debug notice and picks
 * the status text. SendBusyGuard works on a shared SendFlags around the whole loop, not inside it.
 */
#include "app/send/BuildRequest.h"
#include "app/send/RequestRules.h"
#include "app/send/RetryLoop.h"
#include "app/send/SendBusyGuard.h"
#include "app/send/SingleUserSend.h"

#include <QtTest>

namespace
{

// Plays the library: answers each call with the next code of a script (the last one repeats)
// and writes that code's text into the result buffer; records every call and notice in order.
struct ScriptedLibrary {
    // Needs at least one code, since the last index is taken as size less one. The tests fill the
    // struct by position, so codes, texts and events must keep this order.
    QList<int> codes;
    QStringList texts;
    QStringList events;
    int calls = 0;

    PageCall call()
    {
        // The function holds a pointer to this object, so the library must outlive it and stay
        // where it is.
        return [this](PageRequest &request) {
            // With codes 18 and 0 the steps are 0, 1, 1 and so on: the last code repeats. A
            // shorter text list falls back to its last text in the same way.
            const auto step = std::min<qsizetype>(calls, codes.size() - 1);
            request.set(RequestArg::Result, texts.value(step, texts.value(texts.size() - 1)));
            events.append(QStringLiteral("call ") + request.text(RequestArg::PagerIds));
            ++calls;
            return static_cast<std::int16_t>(codes.at(step));
        };
    }
    ShowNoticeFn notice()
    {
        return [this](const QString &text) { events.append(QStringLiteral("notice ") + text); };
    }
};

const QString NoInitAnswer =
    QStringLiteral("Your modem on COM1 did not respond to the following init string: ATZ~");

SendInput UserInput(const QString &pagerId, const QString &retries)
{
    SendInput input;
    input.config.comport = QStringLiteral("COM1");
    input.config.deliveryRetries = retries;
    input.service.hostTel = QStringLiteral("5551234");
    input.pagerId = pagerId;
    input.messageLines = QStringList{QStringLiteral("Hello")};
    return input;
}

} // namespace

class RetryTest : public QObject
{
    Q_OBJECT

private slots:
    void retryLoop_data();
    void retryLoop();
    void retryCount_data();
    void retryCount();
    void singleUserStatusText_data();
    void singleUserStatusText();
    void debugNoticeComesOnceBeforeTheFirstCall();
    void groupNoticeComesBeforeEveryCall();
    void secondSendDuringACallDoesNothing();
    void busyClearedOnEveryWayOut();
};

void RetryTest::retryLoop_data()
{
    // The count is the total number of calls, not the repeats after the first: 3 with code 17
    // throughout gives 3 calls. Codes 0, 9, 24 and 28 end the loop at once.
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<int>("calls");
    QTest::addColumn<int>("lastCode");
    QTest::newRow("modem never answers") << 3 << QList<int>{17} << 3 << 17;
    QTest::newRow("no CONNECT, then through") << 3 << QList<int>{18, 0} << 2 << 0;
    // Seven calls are reached only if each of the six different codes leads to another try.
    QTest::newRow("every failure 17 to 23")
        << 7 << QList<int>{17, 18, 19, 20, 21, 23, 17} << 7 << 17;
    QTest::newRow("invalid ids not repeated") << 3 << QList<int>{24} << 1 << 24;
    QTest::newRow("success not repeated") << 3 << QList<int>{0} << 1 << 0;
    QTest::newRow("port error not repeated") << 3 << QList<int>{9} << 1 << 9;
    QTest::newRow("busy library not repeated") << 3 << QList<int>{28} << 1 << 28;
    QTest::newRow("one call in all") << 1 << QList<int>{17} << 1 << 17;
    QTest::newRow("count below 1 still calls once") << 0 << QList<int>{18} << 1 << 18;
}

void RetryTest::retryLoop()
{
    QFETCH(int, count);
    QFETCH(QList<int>, codes);
    ScriptedLibrary library{codes, {QStringLiteral("text")}, {}};
    PageRequest request;
    const RetryOutcome outcome = RunRetryLoop(request, count, library.call());
    QTEST(outcome.calls, "calls");
    QTEST(library.calls, "calls");
    QTEST(int(outcome.code), "lastCode");
}

void RetryTest::retryCount_data()
{
    // Blanks around the number are ignored. Text that is not a whole number of at least 1 gives 3,
    // so 2.5 is not shortened to 2 and 0 does not mean a single call.
    QTest::addColumn<QString>("deliveryRetries");
    QTest::addColumn<int>("count");
    QTest::newRow("5") << QStringLiteral("5") << 5;
    QTest::newRow("1") << QStringLiteral("1") << 1;
    QTest::newRow("blanks around") << QStringLiteral(" 2 ") << 2;
    QTest::newRow("x") << QStringLiteral("x") << 3;
    QTest::newRow("empty") << QString() << 3;
    QTest::newRow("fraction") << QStringLiteral("2.5") << 3;
    QTest::newRow("0 from a hand-edited profile") << QStringLiteral("0") << 3;
    QTest::newRow("negative") << QStringLiteral("-4") << 3;
}

void RetryTest::retryCount()
{
    QFETCH(QString, deliveryRetries);
    QTEST(RetryCount(deliveryRetries), "count");
}

void RetryTest::singleUserStatusText_data()
{
    QTest::addColumn<QString>("retries");
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("calls");
    QTest::addColumn<QString>("status");
    QTest::newRow("modem silent, x retries")
        << QStringLiteral("x") << QList<int>{17} << QStringList{NoInitAnswer} << 3 << NoInitAnswer;
    QTest::newRow("second call succeeds")
        << QStringLiteral("3") << QList<int>{18, 0}
        << QStringList{QStringLiteral("Timeout waiting for CONNECTion."),
                       QStringLiteral("Successful.")}
        << 2 << QStringLiteral("Successful.");
    // Code 24 replaces the library's text by a notice. It names 123, the id without its dash as
    // the request carries it, while the group notice quotes the entry as typed.
    QTest::newRow("invalid id quotes the ids as passed")
        << QStringLiteral("3") << QList<int>{24}
        << QStringList{QStringLiteral("01 Invalid Pager ID's - Bad List: 01 .")} << 1
        << QStringLiteral("This Pager ID is not recognized: 123");
}

void RetryTest::singleUserStatusText()
{
    QFETCH(QString, retries);
    QFETCH(QList<int>, codes);
    QFETCH(QStringList, texts);
    ScriptedLibrary library{codes, texts, {}};
    const SendInput input = UserInput(QStringLiteral("12-3"), retries);
    PageRequest request = BuildSendRequest(input);
    const QString status = SendSingleUser(request, RetryCount(input.config.deliveryRetries),
                                          library.call(), library.notice());
    QTEST(library.calls, "calls");
    QTEST(status, "status");
}

void RetryTest::debugNoticeComesOnceBeforeTheFirstCall()
{
    for (bool debug : {false, true}) {
        ScriptedLibrary library{{17}, {NoInitAnswer}, {}};
        SendInput input = UserInput(QStringLiteral("12-3"), QStringLiteral("2"));
        // SendSingleUser gets no debug argument; the setting reaches it inside the request.
        input.debugMode = debug;
        PageRequest request = BuildSendRequest(input);
        SendSingleUser(request, 2, library.call(), library.notice());
        QStringList expected{QStringLiteral("call 123"), QStringLiteral("call 123")};
        // Code 17 with a count of 2 makes two calls, yet one notice is expected, ahead of both.
        if (debug)
            expected.prepend(QStringLiteral("notice 123"));
        QCOMPARE(library.events, expected);
    }
}

void RetryTest::groupNoticeComesBeforeEveryCall()
{
    ScriptedLibrary library{{20, 0}, {QStringLiteral("text")}, {}};
    PageRequest request;
    request.set(RequestArg::PagerIds, QStringLiteral("111^333^"));
    const ShowNoticeFn notice = library.notice();
    // The last argument runs before each try, so code 20 followed by 0 gives two notices.
    // SendSingleUser, by contrast, shows its notice once.
    RunRetryLoop(request, 3, library.call(), [&] { notice(request.text(RequestArg::PagerIds)); });
    QCOMPARE(library.events,
             (QStringList{QStringLiteral("notice 111^333^"), QStringLiteral("call 111^333^"),
                          QStringLiteral("notice 111^333^"), QStringLiteral("call 111^333^")}));
}

void RetryTest::secondSendDuringACallDoesNothing()
{
    SendFlags flags;
    int innerCalls = 0;
    ScriptedLibrary inner{{0}, {QStringLiteral("Successful.")}, {}};
    // The library pumps events during a call, so Send Mesg or the scheduler can run again then.
    const PageCall reentering = [&](PageRequest &request) {
        SendBusyGuard second(flags);
        // A guard that finds the flag taken neither waits nor throws, so the caller has to ask
        // before sending.
        if (second.acquired())
            innerCalls += RunRetryLoop(request, 3, inner.call()).calls;
        request.set(RequestArg::Result, QStringLiteral("Successful."));
        return std::int16_t(0);
    };
    {
        SendBusyGuard first(flags);
        QVERIFY(first.acquired());
        PageRequest request;
        RunRetryLoop(request, 3, reentering);
        // The second guard is already destroyed here. It never acquired the flag, so it must not
        // have cleared it while the first send is still running.
        QVERIFY(flags.sendBusy);
    }
    QCOMPARE(innerCalls, 0);
    QVERIFY(!flags.sendBusy);
}

void RetryTest::busyClearedOnEveryWayOut()
{
    SendFlags flags;
    // The return type has to be spelled out: a body that only throws would be deduced as void and
    // would not fit PageCall.
    const PageCall failing = [](PageRequest &) -> std::int16_t {
        throw std::runtime_error("table operation failed");
    };
    try {
        SendBusyGuard guard(flags);
        PageRequest request;
        RunRetryLoop(request, 3, failing);
    } catch (const std::runtime_error &) {
    }
    // Leaving the try block by the exception destroys the guard, which must release the flag;
    // otherwise later sends would be refused.
    QVERIFY(!flags.sendBusy);
    SendBusyGuard next(flags);
    QVERIFY(next.acquired());
}

QTEST_GUILESS_MAIN(RetryTest)
#include "RetryTest.moc"
