// Whole calls through the entry flow: argument checks and cuts, port failures, a session run in
// the nested event loop with the real status window, the busy guard, closing the window and the
// caller's own quit request.

#include "EntryFlow.h"

#include "PagingSession.h"
#include "ResultTable.h"
#include "SessionRig.h"
#include "kestrel.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QtTest>

using namespace tellwav;

namespace
{

// Answers like a modem and a paging terminal that accept everything; `answerBlocks` and
// `answerLogoff` switch those answers off.
struct TerminalScript {
    bool answerBlocks = true;
    bool answerLogoff = true;
    bool connected = false;

    void attach(FakeLine &line)
    {
        line.onWrite = [this](FakeLine &l, std::string_view all) { answer(l, all); };
    }

    void answer(FakeLine &line, std::string_view all)
    {
        const std::string &last = line.writes.back();
        if (!connected && all.ends_with("AT\r")) {
            line.deliver("OK\r\n");
        } else if (last.starts_with("ATDT")) {
            connected = true;
            line.deliver("CONNECT 2400\r\n");
        } else if (last.starts_with("\x1bPG1")) {
            line.deliver("\x1b[p\r");
        } else if (last == "\x04\r") {
            if (answerLogoff)
                line.deliver("\x1b\x04\r");
        } else if (all.size() > 5 && all[all.size() - 5] == '\x03') {
            if (answerBlocks)
                line.deliver("\x06\r");
        } else if (connected && last == "\r" && all.find('\x02') == std::string_view::npos) {
            line.deliver("ID="); // the terminal prompts once it sees a CR
        }
    }
};

QWidget *FindStatusWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->windowTitle() == QLatin1String("Tellwave Status") && w->isVisible())
            return w;
    return nullptr;
}

// Runs `action` every 10 ms of the nested loop until it gives true; ends with its owner.
std::unique_ptr<QTimer> WhileSessionRuns(std::function<bool()> action)
{
    auto timer = std::make_unique<QTimer>();
    QTimer *raw = timer.get();
    QObject::connect(raw, &QTimer::timeout, raw, [raw, action] {
        if (action())
            raw->stop();
    });
    raw->start(10);
    return timer;
}

QByteArray LogLine(const char *prefix, const QByteArray &text)
{
    return QByteArray(prefix).append(text).append("\r\n");
}

QByteArray CString(const std::string &buffer)
{
    return QByteArray(buffer.c_str());
}

} // namespace

class EntryFlowTest : public QObject
{
    Q_OBJECT
private slots:
    void refusals_data();
    void refusals();
    void nullArguments();
    void singleNullArgument_data();
    void singleNullArgument();
    void portFailures_data();
    void portFailures();
    void cutsInCallerBuffers();
    void numberCuts_data();
    void numberCuts();
    void combinedRequest();
    void longLogPathKeepsNoLog();
    void sessionInNestedLoop();
    void closingTheWindow_data();
    void closingTheWindow();
    void statusWindowPaints();
    void minimiseFlag_data();
    void minimiseFlag();
    void callerQuitEndsSession(); // last: the quit request stays with the application
};

void EntryFlowTest::refusals_data()
{
    QTest::addColumn<QByteArray>("ids");
    QTest::addColumn<QByteArray>("messages");
    QTest::addColumn<QByteArray>("limit");
    QTest::addColumn<QByteArray>("port");
    QTest::addColumn<int>("code"); // 5 with the port tried: the request passed every check
    QTest::addColumn<bool>("portTried");
    QTest::newRow("counts differ") << QByteArray("1^2^3") << QByteArray("a^b") << QByteArray("20")
                                   << QByteArray("COM1") << 4 << false;
    QTest::newRow("final caret counts none") << QByteArray("1^2") << QByteArray("a^b^")
                                             << QByteArray("20") << QByteArray("COM1") << 5 << true;
    QTest::newRow("broadcast") << QByteArray("1001^1002^1003^") << QByteArray("Call the office^^")
                               << QByteArray("20") << QByteArray("COM1") << 5 << true;
    QTest::newRow("no message for one id") << QByteArray("1") << QByteArray("") << QByteArray("20")
                                           << QByteArray("COM1") << 4 << false;
    QTest::newRow("nothing at all") << QByteArray("") << QByteArray("") << QByteArray("20")
                                    << QByteArray("COM1") << 26 << false;
    QTest::newRow("every message empty") << QByteArray("1") << QByteArray("^") << QByteArray("20")
                                         << QByteArray("COM1") << 26 << false;
    QTest::newRow("empty broadcast") << QByteArray("1^2") << QByteArray("^^") << QByteArray("20")
                                     << QByteArray("COM1") << 26 << false;
    QTest::newRow("broadcast to nobody") << QByteArray("") << QByteArray("HI^^") << QByteArray("20")
                                         << QByteArray("COM1") << 4 << false;
    QTest::newRow("limit 0") << QByteArray("1") << QByteArray("a") << QByteArray("0")
                             << QByteArray("COM1") << 27 << false;
    QTest::newRow("limit letters") << QByteArray("1") << QByteArray("a") << QByteArray("abc")
                                   << QByteArray("COM1") << 27 << false;
    QTest::newRow("limit empty") << QByteArray("1") << QByteArray("a") << QByteArray("")
                                 << QByteArray("COM1") << 27 << false;
    QTest::newRow("limit leading blank") << QByteArray("1") << QByteArray("a") << QByteArray(" 40")
                                         << QByteArray("COM1") << 5 << true;
    QTest::newRow("limit too small") << QByteArray("1") << QByteArray("a") << QByteArray("5")
                                     << QByteArray("COM1") << 27 << false;
    QTest::newRow("limit negative") << QByteArray("1") << QByteArray("a") << QByteArray("-40")
                                    << QByteArray("COM1") << 27 << false;
    QTest::newRow("limit 6") << QByteArray("1") << QByteArray("a") << QByteArray("6")
                             << QByteArray("COM1") << 5 << true;
    QTest::newRow("port name too long") << QByteArray("1") << QByteArray("a") << QByteArray("20")
                                        << QByteArray("COM123") << 5 << false;
    QTest::newRow("order: counts before length")
        << QByteArray("1") << QByteArray("") << QByteArray("0") << QByteArray("COM1") << 4 << false;
}

void EntryFlowTest::refusals()
{
    QFETCH(QByteArray, ids);
    QFETCH(QByteArray, messages);
    QFETCH(QByteArray, limit);
    QFETCH(QByteArray, port);
    QFETCH(int, code);
    QFETCH(bool, portTried);
    SessionRig rig;
    rig.line.openResult = twcomm::IE_BADID;
    rig.request.ids = ids.toStdString();
    rig.request.messages = messages.toStdString();
    rig.request.limit = limit.toStdString();
    rig.request.port = port.toStdString();
    QCOMPARE(int(RunPagingRequest(rig.request.arguments(), EntryPoint::KestrelPage)), code);
    QCOMPARE(CString(rig.request.result), QByteArray(ResultText(code)));
    QCOMPARE(rig.request.result[std::strlen(ResultText(code)) + 1], '\x7f'); // nothing beyond
    QCOMPARE(!rig.line.openedName.empty(), portTried);
    QVERIFY(rig.logText().endsWith(LogLine("Returning with init error - ", ResultText(code))));
    QVERIFY(!FindStatusWindow());
}

void EntryFlowTest::nullArguments()
{
    SessionRig rig;
    PageArguments nothing;
    QCOMPARE(int(RunPagingRequest(nothing, EntryPoint::KestrelPage)), 26);
    char result[KESTREL_RESULT_SIZE];
    nothing.result = result;
    QCOMPARE(int(RunPagingRequest(nothing, EntryPoint::SendAlphaPage)), 26);
    QCOMPARE(QByteArray(result), QByteArray("You passed a zero length message."));
    QCOMPARE(int(RunCombinedRequest(nullptr, result)), 26);
    rig.line.openResult = twcomm::IE_BADID; // what the port layer says to an empty name
    QCOMPARE(int(RunCombinedRequest("|||||1|20|x", nullptr)), 5);
    QCOMPARE(QByteArray::fromStdString(rig.line.openedName), QByteArray());
}

void EntryFlowTest::singleNullArgument_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("code");
    // Every argument but the lists and the block limit may be missing: the call then goes on
    // to the port, which this line refuses.
    const char *names[] = {"port",      "speed",    "init",   "dial",   "number",    "ids",
                           "limit",     "messages", "log",    "result", "reserved1", "reserved2",
                           "reserved3", "minimise", "suffix", "extra"};
    const int codes[] = {5, 5, 5, 5, 5, 4, 27, 4, 5, 5, 5, 5, 5, 5, 5, 5};
    for (int i = 0; i < 16; ++i)
        QTest::newRow(names[i]) << i << codes[i];
}

void EntryFlowTest::singleNullArgument()
{
    QFETCH(int, index);
    QFETCH(int, code);
    SessionRig rig;
    rig.line.openResult = twcomm::IE_BADID;
    PageArguments a = rig.request.arguments();
    char **fields[] = {&a.portName,    &a.speed,    &a.initScript,  &a.dialCommand,
                       &a.numberText,  &a.pagerIds, &a.blockLimit,  &a.messages,
                       &a.logPath,     &a.result,   &a.reserved[0], &a.reserved[1],
                       &a.reserved[2], &a.minimize, &a.dialSuffix,  &a.extraSeconds};
    *fields[index] = nullptr;
    QCOMPARE(int(RunPagingRequest(a, EntryPoint::KestrelPage)), code);
    if (a.result)
        QCOMPARE(CString(rig.request.result), QByteArray(ResultText(code)));
}

void EntryFlowTest::portFailures_data()
{
    QTest::addColumn<int>("openResult");
    QTest::addColumn<int>("buildResult");
    QTest::addColumn<int>("setResult");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("closes");
    QTest::newRow("bad id") << twcomm::IE_BADID << 0 << 0 << 5 << 0;
    QTest::newRow("baud rate") << twcomm::IE_BAUDRATE << 0 << 0 << 6 << 0;
    QTest::newRow("byte size") << twcomm::IE_BYTESIZE << 0 << 0 << 7 << 0;
    QTest::newRow("default") << twcomm::IE_DEFAULT << 0 << 0 << 8 << 0;
    QTest::newRow("hardware") << twcomm::IE_HARDWARE << 0 << 0 << 9 << 0;
    QTest::newRow("memory") << twcomm::IE_MEMORY << 0 << 0 << 10 << 0;
    QTest::newRow("not open") << twcomm::IE_NOPEN << 0 << 0 << 11 << 0;
    QTest::newRow("already open") << twcomm::IE_OPEN << 0 << 0 << 12 << 0;
    QTest::newRow("-7") << -7 << 0 << 0 << 13 << 0;
    QTest::newRow("-13") << -13 << 0 << 0 << 13 << 0;
    QTest::newRow("BuildCommDCB") << 2 << -1 << 0 << 14 << 1;
    QTest::newRow("SetCommState") << 2 << 0 << -2 << 15 << 1;
}

void EntryFlowTest::portFailures()
{
    QFETCH(int, openResult);
    QFETCH(int, buildResult);
    QFETCH(int, setResult);
    QFETCH(int, code);
    QFETCH(int, closes);
    SessionRig rig;
    rig.line.openResult = openResult;
    rig.line.buildResult = buildResult;
    rig.line.setStateResult = setResult;
    QCOMPARE(int(RunPagingRequest(rig.request.arguments(), EntryPoint::KestrelPage)), code);
    QCOMPARE(CString(rig.request.result), QByteArray(ResultText(code)));
    QCOMPARE(rig.line.closes, closes);
    const QByteArray log = rig.logText();
    QVERIFY(log.startsWith("Initializing Port\r\n"));
    QVERIFY(log.endsWith(LogLine("Returning with init error - ", ResultText(code))));
    QCOMPARE(log.contains("COM1:2400,E,7,1\r\n"), openResult >= 0);
    QVERIFY(!FindStatusWindow());
}

void EntryFlowTest::cutsInCallerBuffers()
{
    SessionRig rig;
    rig.request.init = std::string(85, 'I');
    rig.request.dial = std::string(25, 'D');
    rig.request.suffix = std::string(50, 'S');
    for (std::string &r : rig.request.reserved)
        r = std::string(100, 'R');
    rig.request.speed = "N9600";
    QCOMPARE(rig.prepare(), 0);
    QCOMPARE(std::strlen(rig.request.init.c_str()), std::size_t(79));
    QCOMPARE(std::strlen(rig.request.dial.c_str()), std::size_t(19));
    QCOMPARE(std::strlen(rig.request.suffix.c_str()), std::size_t(45));
    for (const std::string &r : rig.request.reserved)
        QCOMPARE(std::strlen(r.c_str()), std::size_t(80));
    QCOMPARE(QByteArray(Session().initScript), QByteArray(79, 'I'));
    QCOMPARE(QByteArray(Session().dialCommand), QByteArray(19, 'D'));
    QCOMPARE(QByteArray::fromStdString(rig.line.definition), QByteArray("COM1:9600,N,8,1"));

    SessionRig defaults;
    defaults.request.init.clear();
    defaults.request.dial.clear();
    QCOMPARE(defaults.prepare(), 0);
    QCOMPARE(QByteArray(Session().initScript), QByteArray("AT~"));
    QCOMPARE(QByteArray(Session().dialCommand), QByteArray("ATDT"));

    SessionRig twin; // SEND_ALPHA_PAGE has no suffix and never minimises
    twin.request.suffix = "999";
    twin.request.minimize = "Y";
    QCOMPARE(PrepareSession(twin.request.arguments(), EntryPoint::SendAlphaPage), 0);
    QCOMPARE(QByteArray(Session().dialSuffix), QByteArray());
    QVERIFY(!Session().minimized);
}

void EntryFlowTest::numberCuts_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("kept");
    QTest::newRow("KESTRELPAGE 60") << int(EntryPoint::KestrelPage) << 60 << 50;
    QTest::newRow("SEND_ALPHA_PAGE 60") << int(EntryPoint::SendAlphaPage) << 60 << 49;
    QTest::newRow("SEND_ALPHA_PAGE 50") << int(EntryPoint::SendAlphaPage) << 50 << 50;
    QTest::newRow("SEND_ALPHA_PAGE 51") << int(EntryPoint::SendAlphaPage) << 51 << 49;
}

void EntryFlowTest::numberCuts()
{
    QFETCH(int, entry);
    QFETCH(int, length);
    QFETCH(int, kept);
    SessionRig rig;
    rig.request.number = std::string(std::size_t(length), '5') + "^PW";
    QCOMPARE(PrepareSession(rig.request.arguments(), EntryPoint(entry)), 0);
    QCOMPARE(int(std::strlen(Session().number)), kept);
    QCOMPARE(QByteArray(Session().password), QByteArray("PW"));
}

void EntryFlowTest::combinedRequest()
{
    SessionRig rig;
    rig.line.openResult = twcomm::IE_OPEN;
    const std::string number = std::string(45, '1') + "^ABCDEFGHIJ";
    const std::string request = "COM2|N96000000000|ATZ~|ATDP|" + number + "|7^8|40|a^b|" +
                                rig.logFile().toStdString() + "|r|r|r|y|ignored";
    char result[KESTREL_RESULT_SIZE];
    QCOMPARE(int(RunCombinedRequest(request.c_str(), result)), int(KR_OPEN_ALREADY_OPEN));
    QCOMPARE(QByteArray(result), QByteArray(ResultText(KR_OPEN_ALREADY_OPEN)));
    const PagingSession &s = Session();
    QCOMPARE(QByteArray(s.portName), QByteArray("COM2"));
    QCOMPARE(s.baudRate, 96000000); // the speed field keeps 9 characters
    QCOMPARE(s.parity, 'N');
    QCOMPARE(QByteArray(s.initScript), QByteArray("ATZ~"));
    QCOMPARE(QByteArray(s.dialCommand), QByteArray("ATDP"));
    QCOMPARE(QByteArray(s.number), QByteArray(45, '1')); // field cut to 49, then split
    QCOMPARE(QByteArray(s.password), QByteArray("ABC"));
    QCOMPARE(int(s.blockLimit), 40);
    QVERIFY(s.minimized);
    QVERIFY(rig.logText().endsWith(QByteArray(
        "Returning with init error - OpenComm Error - The COM port is already open.\r\n")));
}

void EntryFlowTest::longLogPathKeepsNoLog()
{
    SessionRig rig;
    rig.line.openResult = twcomm::IE_BADID;
    QByteArray dir = rig.dir.path().toLocal8Bit() + '/';
    rig.request.log =
        dir.toStdString() + std::string(std::size_t(std::max(1, 81 - int(dir.size()))), 'L');
    QCOMPARE(rig.request.log.size(), std::size_t(81));
    QCOMPARE(int(RunPagingRequest(rig.request.arguments(), EntryPoint::KestrelPage)), 5);
    QVERIFY(QDir(rig.dir.path()).entryList(QDir::Files).isEmpty());
}

void EntryFlowTest::sessionInNestedLoop()
{
    SessionRig rig;
    TerminalScript terminal;
    terminal.attach(rig.line);
    rig.clock.advancePerReading = 1; // every wait and pause passes within a few steps
    rig.request.ids = "1^2";
    rig.request.messages = "FIRST^SECOND";
    rig.request.top = 40;
    rig.request.left = 60;

    RequestTexts second;
    second.log = rig.request.log;
    int callerTicks = 0;
    int nestedCode = -1;
    QSize windowSize;
    QPoint windowPos;
    const auto watcher = WhileSessionRuns([&] {
        ++callerTicks;
        if (QWidget *w = FindStatusWindow(); w && nestedCode < 0) {
            windowSize = w->size();
            windowPos = w->pos();
            nestedCode = RunPagingRequest(second.arguments(), EntryPoint::KestrelPage);
        }
        return false;
    });
    const int code = RunPagingRequest(rig.request.arguments(), EntryPoint::KestrelPage);
    QCOMPARE(code, 0);
    QCOMPARE(CString(rig.request.result), QByteArray("Successful."));
    QCOMPARE(nestedCode, int(KR_BUSY));
    QCOMPARE(CString(second.result),
             QByteArray("Returning with init error - The Pager DLL is busy"));
    QVERIFY(callerTicks > 5);
    QCOMPARE(windowSize, QSize(306, 50));
    QCOMPARE(windowPos, QPoint(60, 40));
    QVERIFY(!FindStatusWindow());
    QCOMPARE(rig.line.closes, 1);
    QCOMPARE(rig.blocks().size(), std::size_t(2));
    const QByteArray log = rig.logText();
    QVERIFY(log.contains("\r\nReturning with init error - The Pager DLL is busy\r\n"));
    QVERIFY(log.contains("COM1 2 successful\r\n"));
    QVERIFY(log.endsWith("\r\nSuccessful Return - Successful.\r\n"));
    QVERIFY(!log.contains("000000"));

    // The guard is lifted: the next call runs again.
    rig.line.openResult = twcomm::IE_BADID;
    QCOMPARE(int(RunPagingRequest(rig.request.arguments(), EntryPoint::KestrelPage)), 5);
}

void EntryFlowTest::closingTheWindow_data()
{
    QTest::addColumn<SessionState>("closeIn");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("lastLine");
    QTest::newRow("block answer") << SessionState::AwaitBlockAnswer << 1
                                  << QByteArray(
                                         "Returning with error - Operator interrupted session.");
    QTest::newRow("log-off after success")
        << SessionState::AwaitTerminalHangup << 0 << QByteArray("Successful Return - Successful.");
    QTest::newRow("init script") << SessionState::InitModem << 1
                                 << QByteArray(
                                        "Returning with error - Operator interrupted session.");
}

void EntryFlowTest::closingTheWindow()
{
    QFETCH(SessionState, closeIn);
    QFETCH(int, code);
    QFETCH(QByteArray, lastLine);
    SessionRig rig;
    TerminalScript terminal;
    terminal.answerBlocks = closeIn != SessionState::AwaitBlockAnswer;
    terminal.answerLogoff = false;
    terminal.attach(rig.line);
    rig.clock.advancePerReading = closeIn == SessionState::InitModem ? 0 : 1;
    rig.request.init = "AT~ATZ~";
    const auto watcher = WhileSessionRuns([&] {
        QWidget *w = FindStatusWindow();
        if (!w || Session().state != closeIn)
            return false;
        w->close();
        return true;
    });
    QCOMPARE(int(RunPagingRequest(rig.request.arguments(), EntryPoint::KestrelPage)), code);
    QCOMPARE(CString(rig.request.result), QByteArray(ResultText(code)));
    QVERIFY(rig.logText().endsWith(LogLine("", lastLine)));
    QVERIFY(!FindStatusWindow());
    QCOMPARE(rig.line.closes, 1);
    QCOMPARE(rig.line.escapes.back(), twcomm::CLRRTS); // ClosePort dropped the line
}

void EntryFlowTest::statusWindowPaints()
{
    SessionRig rig; // the clock stands still: the init script's first pause never ends
    rig.request.init = "AT~ATZ~";
    QImage image;
    int textStart = 0;
    const auto watcher = WhileSessionRuns([&] {
        QWidget *w = FindStatusWindow();
        if (!w)
            return false;
        image = w->grab().toImage();
        textStart = QFontMetrics(w->font()).horizontalAdvance(QString(24, QLatin1Char(' ')));
        w->close();
        return true;
    });
    QCOMPARE(int(RunPagingRequest(rig.request.arguments(), EntryPoint::KestrelPage)), 1);
    QCOMPARE(image.size(), QSize(306, 50));
    QCOMPARE(image.pixelColor(305, 49), QColor(192, 192, 192));
    int firstDark = -1;
    for (int x = 0; x < image.width() && firstDark < 0; ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 96) {
                firstDark = x;
                break;
            }
    // "Initializing" is drawn from column 24 of the blank-filled field.
    QVERIFY2(firstDark >= textStart && firstDark < textStart + 20,
             qPrintable(QStringLiteral("text starts at x %1, expected about %2")
                            .arg(firstDark)
                            .arg(textStart)));
}

void EntryFlowTest::minimiseFlag_data()
{
    QTest::addColumn<QByteArray>("flag");
    QTest::addColumn<bool>("minimised");
    QTest::newRow("y") << QByteArray("y") << true;
    QTest::newRow("Yes") << QByteArray("Yes") << true;
    QTest::newRow("N") << QByteArray("N") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void EntryFlowTest::minimiseFlag()
{
    QFETCH(QByteArray, flag);
    QFETCH(bool, minimised);
    SessionRig rig;
    rig.request.minimize = flag.toStdString();
    int seen = -1;
    const auto watcher = WhileSessionRuns([&] {
        QWidget *w = FindStatusWindow();
        if (!w)
            return false;
        seen = w->isMinimized();
        w->close();
        return true;
    });
    QCOMPARE(int(RunPagingRequest(rig.request.arguments(), EntryPoint::KestrelPage)), 1);
    QCOMPARE(seen, int(minimised));
}

void EntryFlowTest::callerQuitEndsSession()
{
    SessionRig rig; // the modem never answers: only the quit can end the call
    QEventLoop callerLoop;
    int code = -1;
    QTimer::singleShot(0, &callerLoop, [&] {
        code = RunPagingRequest(rig.request.arguments(), EntryPoint::KestrelPage);
    });
    const auto watcher = WhileSessionRuns([&] {
        if (!FindStatusWindow())
            return false;
        QCoreApplication::exit(0);
        return true;
    });
    QTimer::singleShot(20000, &callerLoop, [&] { callerLoop.exit(99); });
    QCOMPARE(callerLoop.exec(), 0); // the request went on to the caller's loop
    QCOMPARE(code, 1);
    QVERIFY(!FindStatusWindow());
    QCOMPARE(rig.line.closes, 1);
    QVERIFY(rig.logText().endsWith("Returning with error - Operator interrupted session.\r\n"));
}

QTEST_MAIN(EntryFlowTest)
#include "EntryFlowTest.moc"
