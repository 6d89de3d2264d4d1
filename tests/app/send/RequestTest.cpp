/*
 * Checks how settings, service, message and pager id are turned into the texts and numbers handed
 * to the paging library. Most tests take a fresh PlainInput, change the fields under test, run
 * BuildSendRequest and read single texts back by their RequestArg. The texts sit in buffers of
 * fixed size, so one test feeds overlong input and looks at the cuts. The last test replaces three
 * texts in a finished request and passes it to the real library through CallKestrelPage, with
 * values refused before the port is touched.
 */
#include "app/send/BuildRequest.h"
#include "app/send/PageCall.h"
#include "paginglib/kestrel.h"

#include <QtTest>
#include <cstring>

namespace
{

// Gives a complete input whose values need no correction: 2400 is above the lowest speed and 80
// above the lowest block limit. A row's result therefore comes from the field the test changes.
// Fields not set here, such as the outside line and the password, keep the defaults of SendInput.
SendInput PlainInput()
{
    SendInput input;
    input.config.comport = QStringLiteral("COM2");
    input.config.modemInit = QStringLiteral("ATZ");
    input.config.deliveryRetries = QStringLiteral("3");
    input.config.yourName = QStringLiteral("Ann Lee");
    input.config.compName = QStringLiteral("Acme Ltd");
    input.service.hostTel = QStringLiteral("5551234");
    input.service.hostSpeed = QStringLiteral("2400");
    input.service.hostChars = 80;
    input.pagerId = QStringLiteral("1001");
    input.messageLines = QStringList{QStringLiteral("Call the office")};
    return input;
}

// Stands in the request where a name is empty, and in Reserved1 in both configuration rows. The
// comparisons are exact, so reading a text back must not trim it.
const QString FourteenBlanks(14, QLatin1Char(' '));

} // namespace

class RequestTest : public QObject
{
    Q_OBJECT

private slots:
    void speedText_data();
    void speedText();
    void blockLimit_data();
    void blockLimit();
    void numberText_data();
    void numberText();
    void configurationTexts_data();
    void configurationTexts();
    void messageAndPagerIds_data();
    void messageAndPagerIds();
    void windowPlacement();
    void overlongTextsAreCutInsideTheirBuffers();
    void kestrelBindingPassesEachBuffer_data();
    void kestrelBindingPassesEachBuffer();
};

void RequestTest::speedText_data()
{
    // The number in the field decides, but the text is what gets passed on. Below 300 or
    // unreadable, it is replaced by 300; otherwise it stays as typed, so 1200 with a trailing
    // blank keeps that blank.
    QTest::addColumn<QString>("hostSpeed");
    QTest::addColumn<QString>("speed");
    QTest::newRow("empty") << QString() << QStringLiteral("300");
    QTest::newRow("below 300") << QStringLiteral("150") << QStringLiteral("300");
    QTest::newRow("not a number") << QStringLiteral("ABC") << QStringLiteral("300");
    // The field must be a number as a whole: the 9600 behind the letter is not picked out.
    QTest::newRow("8 bits no parity is no number")
        << QStringLiteral("N9600") << QStringLiteral("300");
    QTest::newRow("exactly 300") << QStringLiteral("300") << QStringLiteral("300");
    QTest::newRow("2400 as given") << QStringLiteral("2400") << QStringLiteral("2400");
    QTest::newRow("padded field kept as given")
        << QStringLiteral("1200 ") << QStringLiteral("1200 ");
}

void RequestTest::speedText()
{
    QFETCH(QString, hostSpeed);
    QFETCH(QString, speed);
    SendInput input = PlainInput();
    input.service.hostSpeed = hostSpeed;
    QCOMPARE(BuildSendRequest(input).text(RequestArg::Speed), speed);
}

void RequestTest::blockLimit_data()
{
    // The limit is raised to at least 40, so 39 and -12 both give 40, while 80 passes unchanged.
    // The request carries it as text.
    QTest::addColumn<int>("hostChars");
    QTest::addColumn<QString>("blockLimit");
    QTest::newRow("0") << 0 << QStringLiteral("40");
    QTest::newRow("39") << 39 << QStringLiteral("40");
    QTest::newRow("40") << 40 << QStringLiteral("40");
    QTest::newRow("80") << 80 << QStringLiteral("80");
    QTest::newRow("negative") << -12 << QStringLiteral("40");
}

void RequestTest::blockLimit()
{
    QFETCH(int, hostChars);
    QFETCH(QString, blockLimit);
    SendInput input = PlainInput();
    input.service.hostChars = hostChars;
    QCOMPARE(BuildSendRequest(input).text(RequestArg::BlockLimit), blockLimit);
}

void RequestTest::numberText_data()
{
    // The number text is the outside line without trailing blanks, then the telephone number, then
    // a caret and the password if there is one: "9 ", 55 and ABC give 955^ABC. An empty password
    // must not leave a caret behind.
    QTest::addColumn<QString>("outsideLine");
    QTest::addColumn<QString>("hostTel");
    QTest::addColumn<QString>("hostPassw");
    QTest::addColumn<QString>("numberText");
    QTest::addColumn<bool>("numericOnly");
    QTest::newRow("outside line, password")
        << QStringLiteral("9 ") << QStringLiteral("55") << QStringLiteral("ABC")
        << QStringLiteral("955^ABC") << false;
    QTest::newRow("no password, no caret") << QStringLiteral("9 ") << QStringLiteral("55")
                                           << QString() << QStringLiteral("955") << false;
    QTest::newRow("leading blank of the outside line stays")
        << QStringLiteral(" 9") << QStringLiteral("55") << QString() << QStringLiteral(" 955")
        << false;
    // A request is numeric only when the finished number text is exactly DIRECT. A digit in front
    // or a password behind makes it an ordinary number, although the telephone field itself still
    // says DIRECT.
    QTest::newRow("DIRECT alone") << QString() << QStringLiteral("DIRECT") << QString()
                                  << QStringLiteral("DIRECT") << true;
    // Three blanks are trimmed to nothing, so the joined text is still exactly DIRECT.
    QTest::newRow("DIRECT, blank outside line") << QStringLiteral("   ") << QStringLiteral("DIRECT")
                                                << QString() << QStringLiteral("DIRECT") << true;
    QTest::newRow("DIRECT after a digit") << QStringLiteral("9") << QStringLiteral("DIRECT")
                                          << QString() << QStringLiteral("9DIRECT") << false;
    QTest::newRow("DIRECT with a password")
        << QString() << QStringLiteral("DIRECT") << QStringLiteral("PW")
        << QStringLiteral("DIRECT^PW") << false;
    // Case counts for the telephone field, whereas IsDirectService takes a service name in either
    // case.
    QTest::newRow("direct in lower case")
        << QString() << QStringLiteral("direct") << QString() << QStringLiteral("direct") << false;
}

void RequestTest::numberText()
{
    QFETCH(QString, outsideLine);
    QFETCH(QString, hostTel);
    QFETCH(QString, hostPassw);
    QFETCH(QString, numberText);
    QFETCH(bool, numericOnly);
    SendInput input = PlainInput();
    input.config.outsideLine = outsideLine;
    input.service.hostTel = hostTel;
    input.service.hostPassw = hostPassw;
    const PageRequest request = BuildSendRequest(input);
    QCOMPARE(request.text(RequestArg::NumberText), numberText);
    QCOMPARE(request.isNumericOnly(), numericOnly);
}

void RequestTest::configurationTexts_data()
{
    QTest::addColumn<QString>("modemInit");
    QTest::addColumn<bool>("pulseDial");
    QTest::addColumn<QString>("yourName");
    QTest::addColumn<QString>("compName");
    QTest::addColumn<bool>("debugMode");
    QTest::addColumn<QString>("initScript");
    QTest::addColumn<QString>("dialCommand");
    QTest::addColumn<QString>("reserved2");
    QTest::addColumn<QString>("reserved3");
    QTest::addColumn<QString>("logPath");
    // A tilde is added to the init string, ATZ becoming ATZ~. Tone dialling leaves the dial
    // command empty, and without debug mode there is no log path.
    QTest::newRow("tone, named operator")
        << QStringLiteral("ATZ") << false << QStringLiteral("Ann Lee") << QStringLiteral("Acme")
        << false << QStringLiteral("ATZ~") << QString() << QStringLiteral("Ann Lee")
        << QStringLiteral("Acme") << QString();
    // An empty init string stays empty rather than becoming a lone tilde.
    QTest::newRow("pulse, debug, nothing configured")
        << QString() << true << QString() << QString() << true << QString()
        << QStringLiteral("ATDP") << FourteenBlanks << FourteenBlanks
        << QStringLiteral("pager.log");
}

void RequestTest::configurationTexts()
{
    QFETCH(QString, modemInit);
    QFETCH(bool, pulseDial);
    QFETCH(QString, yourName);
    QFETCH(QString, compName);
    QFETCH(bool, debugMode);
    SendInput input = PlainInput();
    input.config.modemInit = modemInit;
    input.config.pulseDial = pulseDial;
    input.config.yourName = yourName;
    input.config.compName = compName;
    input.debugMode = debugMode;
    const PageRequest request = BuildSendRequest(input);

    QTEST(request.text(RequestArg::InitScript), "initScript");
    QTEST(request.text(RequestArg::DialCommand), "dialCommand");
    QTEST(request.text(RequestArg::Reserved2), "reserved2");
    QTEST(request.text(RequestArg::Reserved3), "reserved3");
    QTEST(request.text(RequestArg::LogPath), "logPath");
    // Apart from the debug flag, the values from here on are the same for both rows, whatever
    // names or dialling they set. Result starts empty because the library fills it during the
    // call.
    QCOMPARE(request.debugMode, debugMode);
    QCOMPARE(request.text(RequestArg::PortName), QStringLiteral("COM2"));
    QCOMPARE(request.text(RequestArg::Reserved1), FourteenBlanks);
    QCOMPARE(request.text(RequestArg::Minimize), QStringLiteral("Y"));
    QCOMPARE(request.text(RequestArg::DialSuffix), QString());
    QCOMPARE(request.text(RequestArg::ExtraSeconds), QString());
    QCOMPARE(request.text(RequestArg::Result), QString());
}

void RequestTest::messageAndPagerIds_data()
{
    // Lines are joined with nothing between them, so a blank at a line break has to be part of a
    // line. Carriage returns turn into blanks, and dashes are taken out of the pager id, even at
    // its ends.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("pagerId");
    QTest::addColumn<QString>("messages");
    QTest::addColumn<QString>("pagerIds");
    QTest::newRow("hard break joins the words")
        << QStringList{QStringLiteral("Meet at"), QStringLiteral("noon")} << QStringLiteral("12-3")
        << QStringLiteral("Meet atnoon") << QStringLiteral("123");
    QTest::newRow("carriage returns become blanks")
        << QStringList{QStringLiteral("Call\rme"), QStringLiteral("\r")} << QStringLiteral("-1-2-")
        << QStringLiteral("Call me ") << QStringLiteral("12");
    QTest::newRow("empty box") << QStringList{} << QStringLiteral("777") << QString()
                               << QStringLiteral("777");
}

void RequestTest::messageAndPagerIds()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, pagerId);
    SendInput input = PlainInput();
    input.messageLines = lines;
    input.pagerId = pagerId;
    const PageRequest request = BuildSendRequest(input);
    QTEST(request.text(RequestArg::Messages), "messages");
    QTEST(request.text(RequestArg::PagerIds), "pagerIds");
}

void RequestTest::windowPlacement()
{
    SendInput input = PlainInput();
    // The first value steers windowTop and the second windowLeft; the extreme case below shows
    // this, with 40000 reaching the upper edge in windowTop and -40000 the lower one in
    // windowLeft.
    input.placement = {100, 20, 40, 10};
    PageRequest request = BuildSendRequest(input);
    QCOMPARE(request.windowTop, std::int16_t(230));
    QCOMPARE(request.windowLeft, std::int16_t(75));

    // Positions beyond what the library's 16-bit coordinates hold stay at their edge.
    input.placement = {40000, -40000, 0, 0};
    request = BuildSendRequest(input);
    // Plain narrowing to 16 bits would wrap 40000 to -25536 and put the window at the opposite
    // end.
    QCOMPARE(request.windowTop, std::int16_t(32767));
    QCOMPARE(request.windowLeft, std::int16_t(-32768));
}

void RequestTest::overlongTextsAreCutInsideTheirBuffers()
{
    SendInput input = PlainInput();
    input.config.outsideLine = QString(300, QLatin1Char('9'));
    input.config.modemInit = QString(200, QLatin1Char('M'));
    input.messageLines =
        QStringList{QString(700, QLatin1Char('a')), QString(700, QLatin1Char('b'))};
    input.pagerId = QString(4000, QLatin1Char('7'));
    const PageRequest request = BuildSendRequest(input);

    // A cut text is one byte shorter than its buffer, which leaves room for the closing zero a C
    // library needs. The cut must also be reported, since the shortened text alone does not show
    // it.
    for (RequestArg arg : {RequestArg::NumberText, RequestArg::InitScript, RequestArg::Messages,
                           RequestArg::PagerIds}) {
        QVERIFY(request.wasCut(arg));
        QCOMPARE(std::size_t(request.bytes(arg).size()), PageRequest::capacity(arg) - 1);
    }
    QCOMPARE(request.text(RequestArg::NumberText), QString(127, QLatin1Char('9')));
    // Cuts are recorded per argument: four overlong texts do not mark the speed.
    QVERIFY(!request.wasCut(RequestArg::Speed));
    QVERIFY(!request.isNumericOnly());
}

void RequestTest::kestrelBindingPassesEachBuffer_data()
{
    // Requests the library refuses before it touches the port: each code shows that the text
    // reached the library in its own place.
    QTest::addColumn<QString>("pagerIds");
    QTest::addColumn<QString>("messages");
    QTest::addColumn<QString>("blockLimit");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("result");
    QTest::newRow("no messages for one id")
        << QStringLiteral("1001") << QString() << QStringLiteral("40") << int(KR_COUNT_MISMATCH)
        << QStringLiteral("The number of pager id's does not match the number of messages.");
    // With no ids and no messages the two counts agree, so the library gets past the count check
    // and refuses the empty message instead.
    QTest::newRow("nothing at all")
        << QString() << QString() << QStringLiteral("40") << int(KR_ZERO_LENGTH_MESSAGE)
        << QStringLiteral("You passed a zero length message.");
    // BuildSendRequest would raise a limit of 0 to 40, so this refusal can be reached only by
    // setting the text after the build.
    QTest::newRow("zero block limit")
        << QStringLiteral("1001") << QStringLiteral("Hi") << QStringLiteral("0")
        << int(KR_ZERO_BLOCK_LIMIT) << QStringLiteral("You passed a zero block limit.");
}

void RequestTest::kestrelBindingPassesEachBuffer()
{
    QFETCH(QString, pagerIds);
    QFETCH(QString, messages);
    QFETCH(QString, blockLimit);
    // The library writes its answer into this buffer and goes by its own size for it. A smaller
    // buffer would be overrun, so both sizes must stay equal.
    QCOMPARE(PageRequest::capacity(RequestArg::Result), std::size_t(KESTREL_RESULT_SIZE));

    PageRequest request = BuildSendRequest(PlainInput());
    request.set(RequestArg::PagerIds, pagerIds);
    request.set(RequestArg::Messages, messages);
    request.set(RequestArg::BlockLimit, blockLimit);
    // The call has to come before Result is read, as it writes that text. A new row must also be
    // one the library refuses early; valid texts would take it on to COM2, the port set in
    // PlainInput.
    QTEST(int(CallKestrelPage(request)), "code");
    QTEST(request.text(RequestArg::Result), "result");
}

QTEST_GUILESS_MAIN(RequestTest)
#include "RequestTest.moc"
