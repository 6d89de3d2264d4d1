// The session state machine on a scripted line and a hand-moved clock: every state's answers
// and time-outs, the init script's pacing, block splitting, repeats and rejected pager ids.

#include "LineDialogue.h"
#include "PagingSession.h"
#include "ResultTable.h"
#include "SessionRig.h"
#include "StatusField.h"
#include "kestrel.h"

#include <QtTest>

using namespace tellwav;
using Blocks = std::vector<std::pair<std::string, std::string>>;

// Registering the type lets SessionState travel through the QVariant based test tables, which
// addColumn and QFETCH require. The list of pairs gets the alias Blocks first, because the comma
// inside its template arguments would split it into two macro arguments.
Q_DECLARE_METATYPE(tellwav::SessionState)
Q_DECLARE_METATYPE(Blocks)

class SessionStepTest : public QObject
{
    Q_OBJECT
private slots:
    void normalCourse();
    void initScriptPacing();
    void initScriptLineControl();
    // Qt Test pairs a slot ending in _data with the slot of the same name without it: the first
    // fills the table, the second then runs once per row. Both names have to be changed together,
    // or the rows are no longer found.
    void timeouts_data();
    void timeouts();
    void answersEndWaits_data();
    void answersEndWaits();
    void idPromptRetries();
    void transmitQueueHoldsWait();
    void holdStatusIsLogged();
    void answerAcrossHundredIsMissed();
    void blockSplitting_data();
    void blockSplitting();
    void refusedBlockRepeats();
    void sixthRefusalEnds();
    void singleRefusalsNeverAccumulate();
    void rejectedIdSkipsMessage();
    void badListFitsResult();
    void directLine();
    void logOnPassword_data();
    void logOnPassword();
    void suffixDial();
    void longDialFitsWhole();
    void randomLineAlwaysEnds_data();
    void randomLineAlwaysEnds();
};

// Plays a whole call with the default request and compares everything it leaves behind: the states
// passed, the bytes written, the line signals, the log and the result. A change to any message or
// to the order of writes shows up here first.
void SessionStepTest::normalCourse()
{
    SessionRig rig;
    QCOMPARE(rig.prepare(), 0);
    std::vector<SessionState> states;
    int end = 0;
    // The state is noted before each step, so the list holds the states stepped from; the last
    // entry is the one whose step reports the end. The bound of 50 turns a session that never ends
    // into a failed comparison of `end` instead of a hang.
    for (int i = 0; i < 50 && end == 0; ++i) {
        states.push_back(rig.state());
        end = rig.playStep();
    }
    QCOMPARE(end, 1);
    const std::vector<SessionState> expected = {
        SessionState::InitModem,           SessionState::InitModem,
        SessionState::AwaitModemOk,        SessionState::AwaitConnect,
        SessionState::AwaitIdPrompt,       SessionState::AwaitGoAhead,
        SessionState::SendFirstBlock,      SessionState::AwaitBlockAnswer,
        SessionState::AwaitTerminalHangup, SessionState::AwaitNoCarrier};
    QCOMPARE(states, expected);
    QCOMPARE(Session().resultCode, std::int16_t(0));
    QCOMPARE(QByteArray(Session().resultText), QByteArray("Successful."));

    // Init characters go out one write at a time and the `~` goes out as a CR, while the dial
    // string and the log-on are single writes. The block begins with a write of its own for the
    // STX, so the sixth entry is just that byte.
    const std::vector<std::string> writes(rig.line.writes.begin(), rig.line.writes.begin() + 6);
    const std::vector<std::string> start = {"A",   "T", "\r", "ATDT5551234\r", "\x1bPG1000000\r",
                                            "\x02"};
    QCOMPARE(writes, start);
    QCOMPARE(rig.line.writes.back(), std::string("\x04\r"));
    // The list covers the whole session, so DTR and RTS are dropped once, in this order, and not
    // touched at any earlier point.
    const std::vector<int> drops = {twcomm::CLRDTR, twcomm::CLRRTS};
    QCOMPARE(rig.line.escapes, drops);

    // Each "IN:" entry is the received text as it came plus one CR LF, hence the doubled line end
    // after "OK" and the odd "\r\r\n" after answers that end in a bare CR. The log-on line shows
    // only ESC PG1, without the 000000 that was really sent.
    QCOMPARE(rig.logText(), QByteArray("Initializing Port\r\n"
                                       "COM1:2400,E,7,1\r\n"
                                       "Set modem using AT~\r\n"
                                       "COM1 IN:OK\r\n\r\n"
                                       "COM1 - Dialing 5551234\r\n"
                                       "COM1 IN:CONNECT 2400\r\n\r\n"
                                       "COM1 IN:ID=\r\n"
                                       "\x1bPG1\r\r\n"
                                       "COM1 IN:\x1b[p\r\r\n"
                                       "Sending Block 1 to Pager 123, Msg: HI . . .\r\n"
                                       "COM1 123 successful\r\n"
                                       "COM1 IN:\x1b\x04\r\r\n"
                                       "COM1 IN:NO CARRIER\r\n\r\n"));
    QVERIFY(QByteArray(StatusField()).contains("Disconnecting"));
}

// Follows the two pause characters through an init string. `~` sends a CR and then waits, `^`
// waits without sending anything, and either wait is over once the clock has moved on by one
// second.
void SessionStepTest::initScriptPacing()
{
    SessionRig rig;
    rig.request.init = "ATZ~AT&F^X~";
    QCOMPARE(rig.prepare(), 0);
    rig.step();
    // One step sends everything up to the next pause: three letters and the CR that stands for the
    // first `~`.
    QCOMPARE(rig.line.writes, (std::vector<std::string>{"A", "T", "Z", "\r"}));
    rig.step(); // same second: the pause goes on
    QCOMPARE(rig.line.writes.size(), std::size_t(4));
    rig.clock.now += 1;
    rig.step();
    QCOMPARE(rig.line.written(), std::string("ATZ\rAT&F"));
    // This second pays for the `^`: "AT&F" went out without a CR, and only now do the X and the CR
    // of the last `~` follow.
    rig.clock.now += 1;
    rig.step();
    QCOMPARE(rig.line.written(), std::string("ATZ\rAT&FX\r"));
    QCOMPARE(rig.state(), SessionState::InitModem); // the final pause is honoured too
    rig.step();
    QCOMPARE(rig.state(), SessionState::InitModem);
    rig.clock.now += 1;
    rig.step();
    QCOMPARE(rig.state(), SessionState::AwaitModemOk);
    QVERIFY(rig.logText().contains("Set modem using ATZ~AT&F^X~\r\n"));
    // The text now waited for includes the line end, so a bare OK or one followed by CR alone does
    // not count yet.
    QCOMPARE(QByteArray(Session().expectedText), QByteArray("OK\r\n"));
}

// `!` and `` ` `` control the line instead of being sent. Together they drop DTR and RTS and raise
// them again, and neither pauses: the whole string is worked off in one step and the modem sees
// only "ATE" and the CR.
void SessionStepTest::initScriptLineControl()
{
    SessionRig rig;
    rig.request.init = "A!T`E~";
    QCOMPARE(rig.prepare(), 0);
    rig.step();
    QCOMPARE(rig.line.written(), std::string("ATE\r"));
    const std::vector<int> lines = {twcomm::CLRDTR, twcomm::CLRRTS, twcomm::SETDTR, twcomm::SETRTS};
    QCOMPARE(rig.line.escapes, lines);
}

// Waits that give up at their first time-out. The waits for "ID=" and for a block answer are left
// out because they try again first; idPromptRetries and refusedBlockRepeats cover those. The
// column `ended` tells whether the step that times out also reports the end of the session.
void SessionStepTest::timeouts_data()
{
    QTest::addColumn<SessionState>("state");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("code");
    QTest::addColumn<SessionState>("next");
    QTest::addColumn<bool>("ended");
    QTest::newRow("OK") << SessionState::AwaitModemOk << 60 << int(KR_MODEM_INIT)
                        << SessionState::AwaitModemOk << true;
    QTest::newRow("CONNECT") << SessionState::AwaitConnect << 60 << int(KR_NO_CONNECT)
                             << SessionState::AwaitTerminalHangup << false;
    QTest::newRow("go-ahead") << SessionState::AwaitGoAhead << 8 << int(KR_NO_GO_AHEAD)
                              << SessionState::AwaitTerminalHangup << false;
    // The two closing waits carry code 0: a terminal or modem that stays silent during the log-off
    // does not turn a finished call into a failed one.
    QTest::newRow("log-off") << SessionState::AwaitTerminalHangup << 4 << 0
                             << SessionState::AwaitNoCarrier << false;
    QTest::newRow("NO CARRIER") << SessionState::AwaitNoCarrier << 3 << 0 << SessionState::InitModem
                                << true;
}

// Checks both sides of each limit. For CONNECT, 59 seconds after the wait began the step changes
// nothing, and at 60 it times out; the limit itself already counts as late.
void SessionStepTest::timeouts()
{
    QFETCH(SessionState, state);
    QFETCH(int, seconds);
    QFETCH(int, code);
    QFETCH(SessionState, next);
    QFETCH(bool, ended);
    SessionRig rig;
    QCOMPARE(rig.prepare(), 0);
    rig.reach(state);
    // Clearing the code makes sure that the value compared below comes from the time-out and not
    // from the way to this state.
    Session().resultCode = 0;
    rig.clock.now += seconds - 1;
    QCOMPARE(rig.step(), 0);
    QCOMPARE(rig.state(), state);
    rig.clock.now += 1;
    QCOMPARE(rig.step(), ended ? 1 : 0);
    QCOMPARE(rig.state(), next);
    QCOMPARE(int(Session().resultCode), code);
    QVERIFY(rig.logText().contains(" IN T/O:"));
    if (code == KR_MODEM_INIT)
        QCOMPARE(
            QByteArray(Session().resultText),
            QByteArray("Your modem on COM1 did not respond to the following init string: AT~"));
}

// Answers other than the one hoped for. A row with a code must abort into the log-off at once; a
// row with code 0 must leave the session waiting in the same state.
void SessionStepTest::answersEndWaits_data()
{
    QTest::addColumn<SessionState>("state");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("code");
    QTest::addColumn<SessionState>("next");
    const SessionState abort = SessionState::AwaitTerminalHangup;
    QTest::newRow("no carrier dialling")
        << SessionState::AwaitConnect << QByteArray("NO CARRIER\r\n") << 18 << abort;
    QTest::newRow("busy") << SessionState::AwaitConnect << QByteArray("BUSY\r\n") << 18 << abort;
    QTest::newRow("no dialtone") << SessionState::AwaitConnect << QByteArray("NO DIALTONE\r\n")
                                 << 18 << abort;
    QTest::newRow("no answer") << SessionState::AwaitConnect << QByteArray("NO ANSWER\r\n") << 18
                               << abort;
    QTest::newRow("lost at ID=") << SessionState::AwaitIdPrompt << QByteArray("NO CARRIER") << 19
                                 << abort;
    // The same lost carrier is reported as 21 while waiting for the go-ahead, but as 19 at the ID
    // prompt and at a block, so the code depends on the state and not on the text alone.
    QTest::newRow("lost at log-on is 21")
        << SessionState::AwaitGoAhead << QByteArray("NO CARRIER") << 21 << abort;
    QTest::newRow("lost at block")
        << SessionState::AwaitBlockAnswer << QByteArray("NO CARRIER") << 19 << abort;
    QTest::newRow("ERROR is not OK")
        << SessionState::AwaitModemOk << QByteArray("ERROR\r\n") << 0 << SessionState::AwaitModemOk;
    QTest::newRow("OK needs LF") << SessionState::AwaitModemOk << QByteArray("OK\r") << 0
                                 << SessionState::AwaitModemOk;
}

// The clock stands still here, so a change of state can only come from the delivered answer and
// not from a time-out.
void SessionStepTest::answersEndWaits()
{
    QFETCH(SessionState, state);
    QFETCH(QByteArray, answer);
    QFETCH(int, code);
    QFETCH(SessionState, next);
    SessionRig rig;
    QCOMPARE(rig.prepare(), 0);
    rig.reach(state);
    Session().resultCode = 0;
    rig.line.deliver(answer.toStdString());
    QCOMPARE(rig.step(), 0);
    QCOMPARE(rig.state(), next);
    QCOMPARE(int(Session().resultCode), code);
    if (code) {
        QCOMPARE(QByteArray(Session().resultText), QByteArray(ResultText(code)));
        QVERIFY(rig.logText().endsWith(QByteArray(ResultText(code)).append("\r\n")));
        // After an abort the session still listens for the terminal's ESC EOT CR, the same text
        // that ends a good call.
        QCOMPARE(QByteArray(Session().expectedText), QByteArray("\x1b\x04\r"));
    }
}

// A silent terminal is prodded with a CR every three seconds, ten times in all. The eleventh
// time-out, after 33 seconds, sends nothing more and gives up with KR_NO_ID_PROMPT.
void SessionStepTest::idPromptRetries()
{
    SessionRig rig;
    QCOMPARE(rig.prepare(), 0);
    rig.reach(SessionState::AwaitIdPrompt);
    // Forgetting the writes made so far lets the size of the list stand for the number of CRs sent
    // in this state.
    rig.line.forget();
    for (int cr = 1; cr <= 10; ++cr) {
        rig.clock.now += 2;
        rig.step();
        QCOMPARE(rig.line.writes.size(), std::size_t(cr - 1)); // 2 s is not yet the time-out
        rig.clock.now += 1;
        rig.step();
        QCOMPARE(rig.line.writes.size(), std::size_t(cr));
        QCOMPARE(rig.line.writes.back(), std::string("\r"));
        QCOMPARE(rig.state(), SessionState::AwaitIdPrompt);
    }
    QCOMPARE(rig.logText().count("Sent a CR\r\n"), 10);
    rig.clock.now += 3;
    rig.step();
    QCOMPARE(rig.line.writes.size(), std::size_t(10));
    QCOMPARE(int(Session().resultCode), int(KR_NO_ID_PROMPT));
    QCOMPARE(rig.state(), SessionState::AwaitTerminalHangup);

    // Session() is shared by both rigs, as state() reads it without any reference to its own rig.
    // From the prepare() below on, `rig` can no longer be asked about its session.
    SessionRig late; // "ID=" after some CRs still logs on
    QCOMPARE(late.prepare(), 0);
    late.reach(SessionState::AwaitIdPrompt);
    late.clock.now += 3;
    late.step();
    late.line.deliver("\r\nID=");
    late.step();
    QCOMPARE(late.state(), SessionState::AwaitGoAhead);
}

// While bytes wait in the transmit queue a step neither reads nor looks at the clock; it returns
// with the state and the deadline untouched. The answer delivered meanwhile stays in the queue
// until the line has drained.
void SessionStepTest::transmitQueueHoldsWait()
{
    SessionRig rig;
    QCOMPARE(rig.prepare(), 0);
    rig.reach(SessionState::AwaitConnect);
    rig.line.outQueue = 12;
    rig.line.deliver("CONNECT 9600\r\n");
    const int reads = rig.line.reads;
    rig.clock.now += 600; // far past the deadline: no time-out while bytes are going out
    QCOMPARE(rig.step(), 0);
    QCOMPARE(rig.state(), SessionState::AwaitConnect);
    QCOMPARE(rig.line.reads, reads);
    QVERIFY(Session().deadline != 0);
    rig.line.outQueue = 0;
    rig.step();
    QCOMPARE(rig.state(), SessionState::AwaitIdPrompt); // the answer is found before the clock
}

// With a non-zero line status the log gains a line with the status in hexadecimal and the lengths
// of both queues; In-4 is the four letters of "CONN".
void SessionStepTest::holdStatusIsLogged()
{
    SessionRig rig;
    QCOMPARE(rig.prepare(), 0);
    rig.reach(SessionState::AwaitConnect);
    rig.line.status = 0x2A;
    rig.line.deliver("CONN");
    rig.step();
    QVERIFY(rig.logText().contains("Status-2A In-4 Out-0\r\n"));
}

// Received text is gathered in stretches of a hundred characters and searched within one stretch
// only. Here 96 dots and "CONN" fill the first, so just "ECT" is left for the next and the word is
// never seen whole.
void SessionStepTest::answerAcrossHundredIsMissed()
{
    SessionRig rig;
    QCOMPARE(rig.prepare(), 0);
    rig.reach(SessionState::AwaitConnect);
    rig.line.deliver(std::string(96, '.') + "CONNECT");
    rig.step();
    QCOMPARE(rig.state(), SessionState::AwaitConnect);
    QCOMPARE(QByteArray(Session().inputText), QByteArray("ECT"));
    // The second answer starts behind the three left-over letters, so all of it lies within the
    // new stretch and is found.
    rig.line.deliver("\r\nCONNECT 2400\r\n");
    rig.step();
    QCOMPARE(rig.state(), SessionState::AwaitIdPrompt);
}

// Each row gives the expected pairs of pager id and block text. The limit counts the "CONT:" mark,
// so with 20 a continued block carries 15 characters. A block is cut at the last blank inside its
// window and that blank is dropped.
void SessionStepTest::blockSplitting_data()
{
    QTest::addColumn<QByteArray>("limit");
    QTest::addColumn<QByteArray>("ids");
    QTest::addColumn<QByteArray>("messages");
    QTest::addColumn<Blocks>("blocks");
    const std::string fox = "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG";
    // The first window of 20 is "THE QUICK BROWN FOX" and a blank, cut to 19 letters. The next 15
    // are "JUMPS OVER THE" and a blank, and the last 8 fit as they are.
    QTest::newRow("word wrap") << QByteArray("20") << QByteArray("123")
                               << QByteArray::fromStdString(fox)
                               << Blocks{{"123", "THE QUICK BROWN FOX"},
                                         {"123", "CONT:JUMPS OVER THE"},
                                         {"123", "CONT:LAZY DOG"}};
    QTest::newRow("no blank") << QByteArray("20") << QByteArray("5") << QByteArray(36, 'A')
                              << Blocks{{"5", std::string(20, 'A')},
                                        {"5", "CONT:" + std::string(15, 'A')},
                                        {"5", "CONT:A"}};
    // From the second message on, even a first block without "CONT:" is held to 15 characters.
    // With 20, pager 2 would get "SECOND MESSAGE IS" in its first block.
    QTest::newRow("second message")
        << QByteArray("20") << QByteArray("1^2")
        << QByteArray("HELLO THERE^SECOND MESSAGE IS HERE NOW")
        << Blocks{{"1", "HELLO THERE"}, {"2", "SECOND MESSAGE"}, {"2", "CONT:IS HERE NOW"}};
    QTest::newRow("broadcast") << QByteArray("20") << QByteArray("1001^1002^1003^")
                               << QByteArray("Call the office^^")
                               << Blocks{{"1001", "Call the office"},
                                         {"1002", "Call the office"},
                                         {"1003", "Call the office"}};
    // The same text splits differently for the second pager: its first window is "THE QUICK
    // BROWN", exactly 15 characters. The cut still goes back to the last blank inside the window,
    // because the blank that follows it is not looked at, so BROWN moves to the next block.
    QTest::newRow("broadcast from first block")
        << QByteArray("20") << QByteArray("1^2") << QByteArray::fromStdString(fox + "^^")
        << Blocks{{"1", "THE QUICK BROWN FOX"}, {"1", "CONT:JUMPS OVER THE"},
                  {"1", "CONT:LAZY DOG"},       {"2", "THE QUICK"},
                  {"2", "CONT:BROWN FOX"},      {"2", "CONT:JUMPS OVER THE"},
                  {"2", "CONT:LAZY DOG"}};
    // The empty third entry still uses up its place in the list: pager 3 gets nothing, and FOUR
    // goes to pager 4 rather than moving up.
    QTest::newRow("empty entry skipped")
        << QByteArray("20") << QByteArray("1^2^3^4") << QByteArray("ONE^TWO^^FOUR")
        << Blocks{{"1", "ONE"}, {"2", "TWO"}, {"4", "FOUR"}};
    // A cut at the first character would give an empty block, so a blank there is ignored and the
    // full six characters go out. After that "CONT:" leaves room for one character per block.
    QTest::newRow("leading blank is no cut")
        << QByteArray("6") << QByteArray("9") << QByteArray(" ABCDEFG")
        << Blocks{{"9", " ABCDE"}, {"9", "CONT:F"}, {"9", "CONT:G"}};
    QTest::newRow("other blanks stay")
        << QByteArray("40") << QByteArray("9") << QByteArray("A  B ") << Blocks{{"9", "A  B "}};
    // A block never carries more than 1003 characters of text here, however large the limit asked
    // for: 1010 letters become 1003 and 7.
    QTest::newRow("huge limit held")
        << QByteArray("30000") << QByteArray("9") << QByteArray(1010, 'z')
        << Blocks{{"9", std::string(1003, 'z')}, {"9", "CONT:" + std::string(7, 'z')}};
}

void SessionStepTest::blockSplitting()
{
    QFETCH(QByteArray, limit);
    QFETCH(QByteArray, ids);
    QFETCH(QByteArray, messages);
    QFETCH(Blocks, blocks);
    SessionRig rig;
    rig.request.limit = limit.toStdString();
    rig.request.ids = ids.toStdString();
    rig.request.messages = messages.toStdString();
    QCOMPARE(rig.prepare(), 0);
    rig.finish();
    QCOMPARE(rig.blocks(), blocks);
    QCOMPARE(int(Session().resultCode), 0);
}

// A block is sent again unchanged after a NAK or after 20 seconds without an answer, and both draw
// on the same allowance of five repeats. An ACK on the last attempt still lets the message go on
// and the call end with code 0.
void SessionStepTest::refusedBlockRepeats()
{
    SessionRig rig;
    rig.request.messages = "FIRST BLOCK HERE AND MORE";
    QCOMPARE(rig.prepare(), 0);
    rig.reach(SessionState::AwaitBlockAnswer);
    // Everything from the first STX on is the block as sent, with its framing, so the repeats are
    // compared byte for byte and not just by their text.
    const std::string first = rig.line.written().substr(rig.line.written().find('\x02'));
    for (int i = 0; i < 5; ++i) {
        rig.line.forget();
        if (i % 2)
            rig.line.deliver("\x15\r");
        else
            rig.clock.now += 20; // an unanswered block counts like a refused one
        rig.step();
        QCOMPARE(rig.state(), SessionState::AwaitBlockAnswer);
        QCOMPARE(rig.line.written(), first);
    }
    QCOMPARE(rig.line.flushes.size(), std::size_t(0)); // repeats keep the receive queue
    rig.line.deliver("\x06\r");
    rig.step();
    QCOMPARE(rig.line.flushes, std::vector<int>{ReceiveQueueIndex}); // emptied for the next
    QCOMPARE(rig.blocks().back().second, std::string("CONT:AND MORE"));
    rig.finish();
    QCOMPARE(int(Session().resultCode), 0);
    // Six log lines are the first sending and its five repeats.
    QCOMPARE(rig.logText().count("Sending Block 1 to Pager 123, Msg: FIRST BLOCK HERE . . ."), 6);
}

// The first five NAKs each bring a repeat, which makes six sendings in all. The sixth NAK sends
// nothing and ends the call with KR_BLOCK_REFUSED.
void SessionStepTest::sixthRefusalEnds()
{
    SessionRig rig;
    QCOMPARE(rig.prepare(), 0);
    rig.reach(SessionState::AwaitBlockAnswer);
    for (int i = 0; i < 6; ++i) {
        rig.line.deliver("\x15\r");
        rig.step();
    }
    QCOMPARE(int(Session().resultCode), int(KR_BLOCK_REFUSED));
    QCOMPARE(QByteArray(Session().resultText), QByteArray("Block was NAK'd five times."));
    QCOMPARE(rig.blocks().size(), std::size_t(6));
    QCOMPARE(rig.state(), SessionState::AwaitTerminalHangup);
    QVERIFY(rig.line.writes.back() != "\x04\r"); // an abort sends nothing
    rig.finish();
    QCOMPARE(int(Session().resultCode), int(KR_BLOCK_REFUSED)); // the log-off keeps it
}

// The count of refusals belongs to one block and starts afresh after an ACK. Fifteen blocks are
// each refused once, far more than five in total, and the call still succeeds.
void SessionStepTest::singleRefusalsNeverAccumulate()
{
    SessionRig rig;
    rig.request.limit = "10";
    rig.request.messages = std::string(80, 'Q'); // 10, then 14 of 5
    QCOMPARE(rig.prepare(), 0);
    rig.reach(SessionState::AwaitBlockAnswer);
    // Each round sends one block twice: the NAK repeats it, the ACK moves on. The loop ends when
    // the ACK for the last block leaves the state.
    while (rig.state() == SessionState::AwaitBlockAnswer) {
        rig.line.deliver("\x15\r");
        rig.step();
        rig.line.deliver("\x06\r");
        rig.step();
    }
    rig.finish();
    QCOMPARE(int(Session().resultCode), 0);
    // 80 letters give one block of 10 and fourteen of 5, and each of the 15 is written twice.
    QCOMPARE(rig.blocks().size(), std::size_t(2 * 15));
}

// An RS answer rejects the pager id. The rest of that message is dropped, the next message goes
// out in the same step, and the rejection is kept for the result at the end.
void SessionStepTest::rejectedIdSkipsMessage()
{
    SessionRig rig;
    rig.request.ids = "1^2^3";
    rig.request.messages = "M1^SECOND MESSAGE IS HERE NOW^M3";
    QCOMPARE(rig.prepare(), 0);
    rig.reach(SessionState::AwaitBlockAnswer);
    rig.line.deliver("\x06\r");
    rig.step(); // first block of the second message is out
    rig.line.deliver("\x1e\r");
    rig.step();
    QCOMPARE(rig.blocks().back(), (std::pair<std::string, std::string>("3", "M3")));
    QVERIFY(QByteArray(StatusField()).contains("Sending Msg 3 Block 1"));
    rig.finish();
    // Only three blocks were written: "IS HERE NOW", the continuation of the second message, was
    // never sent. The call reports KR_INVALID_PAGER_IDS although the other two messages were
    // accepted.
    QCOMPARE(rig.blocks().size(), std::size_t(3));
    QCOMPARE(int(Session().resultCode), int(KR_INVALID_PAGER_IDS));
    QCOMPARE(QByteArray(Session().resultText),
             QByteArray("01 Invalid Pager ID's - Bad List: 02 ."));
    QVERIFY(
        rig.logText().contains("COM1 3 successful\r\n01 Invalid Pager ID's - Bad List: 02 .\r\n"));
}

// Rejects 150 pagers, more than the texts can list. The count must stay exact while the list and
// the result text stop growing, each at its own limit and after a whole entry.
void SessionStepTest::badListFitsResult()
{
    SessionRig rig;
    std::string ids, messages;
    for (int i = 1; i <= 150; ++i) {
        ids += std::to_string(i) + "^";
        messages += "M^";
    }
    rig.request.ids = ids;
    rig.request.messages = messages;
    QCOMPARE(rig.prepare(), 0);
    rig.reach(SessionState::AwaitBlockAnswer);
    while (rig.state() == SessionState::AwaitBlockAnswer) {
        rig.line.deliver("\x1e\r");
        rig.step();
    }
    const QByteArray text(Session().resultText);
    QCOMPARE(Session().badCount, 150);
    QVERIFY(text.size() <= 200);
    QVERIFY(text.startsWith("150 Invalid Pager ID's - Bad List: 01 02 03 "));
    QVERIFY(text.endsWith(" ."));
    QVERIFY(std::strlen(Session().badList) <= 400);
    // That makes 297 + 100 = 397 characters; the entry for 125 would bring the list to 401, past
    // its limit of 400.
    QVERIFY(QByteArray(Session().badList).endsWith(" 124 ")); // 99 entries of 3, then 25 of 4
}

// The number "DIRECT" means a terminal wired to the port. The first step goes straight to the wait
// for "ID=" without writing an init string or dialling, and neither the session nor ClosePort
// touches DTR or RTS.
void SessionStepTest::directLine()
{
    SessionRig rig;
    rig.request.number = "DIRECT";
    QCOMPARE(rig.prepare(), 0);
    QVERIFY(Session().directLine);
    QCOMPARE(rig.step(), 0);
    QCOMPARE(rig.state(), SessionState::AwaitIdPrompt);
    QVERIFY(rig.line.writes.empty());
    int end = 0;
    while (end == 0) {
        end = rig.playStep();
        // Without a modem there is no connection to announce or to hang up, so the two status
        // texts must not appear at any step.
        QVERIFY(!QByteArray(StatusField()).contains("Connected."));
        QVERIFY(!QByteArray(StatusField()).contains("Disconnecting"));
    }
    QCOMPARE(int(Session().resultCode), 0);
    QVERIFY(rig.line.escapes.empty());
    ClosePort();
    QVERIFY(rig.line.escapes.empty());
    QCOMPARE(rig.line.closes, 1);

    SessionRig lower; // the word in lower case is a number like any other
    lower.request.number = "direct";
    QCOMPARE(lower.prepare(), 0);
    QVERIFY(!Session().directLine);
}

// A `^` in the number separates the password: nothing behind it means no password, up to ten
// characters are used, and eleven are ignored in favour of the default. The environment setting
// replaces the default 000000, but a long one is cut to ten characters rather than ignored.
void SessionStepTest::logOnPassword_data()
{
    QTest::addColumn<QByteArray>("number");
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<QByteArray>("logOn");
    QTest::newRow("default") << QByteArray("5551234") << QByteArray() << QByteArray("000000");
    QTest::newRow("none") << QByteArray("5551234^") << QByteArray() << QByteArray();
    QTest::newRow("given") << QByteArray("5551234^PW77") << QByteArray() << QByteArray("PW77");
    QTest::newRow("eleven ignored")
        << QByteArray("5551234^ABCDEFGHIJK") << QByteArray() << QByteArray("000000");
    QTest::newRow("setting") << QByteArray("5551234") << QByteArray("4321") << QByteArray("4321");
    QTest::newRow("setting cut") << QByteArray("5551234") << QByteArray("123456789012")
                                 << QByteArray("1234567890");
}

void SessionStepTest::logOnPassword()
{
    QFETCH(QByteArray, number);
    QFETCH(QByteArray, setting);
    QFETCH(QByteArray, logOn);
    if (setting.isEmpty())
        qunsetenv("TELLWAVE_DEFAULT_PASSWORD");
    else
        qputenv("TELLWAVE_DEFAULT_PASSWORD", setting);
    SessionRig rig;
    rig.request.number = number.toStdString();
    QCOMPARE(rig.prepare(), 0);
    rig.reach(SessionState::AwaitGoAhead);
    // The variable is removed before the comparisons because a failed QCOMPARE leaves the function
    // at once and would otherwise pass the setting on to later tests.
    qunsetenv("TELLWAVE_DEFAULT_PASSWORD");
    QCOMPARE(QByteArray::fromStdString(rig.line.writes.back()), "\x1bPG1" + logOn + "\r");
    QVERIFY(rig.logText().endsWith("\x1bPG1\r\r\n"));
    // An empty password has to be left out, since contains() is true for an empty text.
    if (!logOn.isEmpty())
        QVERIFY(!rig.logText().contains(logOn));
}

// With a suffix the dial string gets the extra text appended, and the wait for CONNECT becomes 8
// seconds plus the extra ones instead of 60. Only the number itself appears in the log and the
// status.
void SessionStepTest::suffixDial()
{
    SessionRig rig;
    rig.request.number = "12345678901234567890";
    rig.request.suffix = std::string(45, 'S');
    rig.request.extra = "5";
    QCOMPARE(rig.prepare(), 0);
    rig.reach(SessionState::AwaitConnect);
    const std::vector<int> emptied = {TransmitQueueIndex, ReceiveQueueIndex};
    QCOMPARE(rig.line.flushes, emptied);
    // Of the 45 letters 35 are sent, which makes 4 + 20 + 35 = 59 characters before the CR.
    const std::string sent = "ATDT12345678901234567890" + std::string(35, 'S') + "\r";
    QCOMPARE(rig.line.writes.back(), sent);
    QVERIFY(rig.logText().contains("COM1 - Dialing 12345678901234567890\r\n"));
    QVERIFY(QByteArray(StatusField()).contains("COM1 - Dialing 12345678901234567890"));
    rig.clock.now += 12;
    rig.step();
    QCOMPARE(rig.state(), SessionState::AwaitConnect);
    rig.clock.now += 1; // 8 + 5 seconds
    rig.step();
    QCOMPARE(int(Session().resultCode), int(KR_NO_CONNECT));

    SessionRig most; // more than 127 extra seconds count as 127
    most.request.suffix = "W";
    most.request.extra = "100000";
    QCOMPARE(most.prepare(), 0);
    most.reach(SessionState::AwaitConnect);
    QCOMPARE(most.line.writes.back(), std::string("ATDT5551234W\r"));
    // The longest wait is 8 + 127 = 135 seconds: at 134 the session still waits, one second later
    // it gives up.
    most.clock.now += 134;
    most.step();
    QCOMPARE(most.state(), SessionState::AwaitConnect);
    most.clock.now += 1;
    most.step();
    QCOMPARE(most.state(), SessionState::AwaitTerminalHangup);
}

// Without a suffix nothing is cut: 19 characters of dial command, 50 of number and the CR leave as
// one write of 70.
void SessionStepTest::longDialFitsWhole()
{
    SessionRig rig;
    rig.request.dial = std::string(19, 'D');
    rig.request.number = std::string(50, '7');
    QCOMPARE(rig.prepare(), 0);
    rig.reach(SessionState::AwaitConnect);
    QCOMPARE(rig.line.writes.back(), std::string(19, 'D') + std::string(50, '7') + "\r");
}

// A fixed seed yields the same noise on each run, so a failing row can be repeated by its name.
void SessionStepTest::randomLineAlwaysEnds_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 7u, 42u, 1234u, 99991u, 31337u, 5u, 8u, 13u, 21u, 34u, 55u})
        QTest::newRow(qPrintable(QString::number(seed))) << seed;
}

void SessionStepTest::randomLineAlwaysEnds()
{
    // Noise mixed with real answers, arriving in chunks of any size while the clock jumps:
    // the session must end, and every buffer must hold.
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    using namespace std::string_view_literals;
    // The sv literals carry their length. This matters for the last entry, whose two zero bytes
    // would be an empty text if the length were taken from a terminator.
    const std::string_view answers[] = {"OK\r\n"sv,   "CONNECT 1200\r\n"sv, "ID="sv,
                                        "\x1b[p\r"sv, "\x06\r"sv,           "\x15\r"sv,
                                        "\x1e\r"sv,   "\x1b\x04\r"sv,       "NO CARRIER\r\n"sv,
                                        "BUSY\r\n"sv, "\b\b\b"sv,           "\0\0"sv};
    SessionRig rig;
    rig.request.ids = "1^22^333";
    rig.request.messages = "ONE TWO THREE FOUR FIVE^^";
    rig.request.limit = "8";
    QCOMPARE(rig.prepare(), 0);
    int steps = 0;
    for (; steps < 20000; ++steps) {
        // Up to 39 random bytes come before any answer, so answers land at shifting places in the
        // input, also across the hundred-character border.
        const int noise = random.bounded(40);
        for (int i = 0; i < noise; ++i)
            rig.line.toRead += char(random.bounded(256));
        // Half of the rounds add the fitting answer, which moves the session forward; a quarter
        // add one picked at random, and a quarter leave only the noise.
        switch (random.bounded(4)) {
        case 0:
            rig.line.deliver(answers[random.bounded(int(std::size(answers)))]);
            break;
        case 1:
        case 2:
            rig.line.deliver(rig.usualAnswer());
            break;
        default:
            break;
        }
        rig.clock.now += random.bounded(3);
        if (rig.step() == 1)
            break;
        // Checked after each step that does not end the session, so an overlong input text is
        // caught at the step that made it.
        QVERIFY(std::strlen(Session().inputText) <= std::size_t(InputCapacity));
    }
    QVERIFY(steps < 20000);
    QVERIFY(std::strlen(Session().resultText) <= std::size_t(ResultTextCapacity));
}

// No application object is made: the steps are called directly and the clock is moved by hand, so
// nothing here waits for an event loop.
QTEST_APPLESS_MAIN(SessionStepTest)
#include "SessionStepTest.moc"
