// What the caller's own event loop can do while a session runs: page again (refused as busy)
// and close the status window.

#include "PageCall.h"

#include <QApplication>
#include <QWidget>
#include <QtTest>

using namespace twsim;

namespace
{

QWidget *StatusWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowTitle() == QLatin1String("Tellwave Status"))
            return window;
    return nullptr;
}

} // namespace

class SessionInterruptTest : public QObject
{
    Q_OBJECT
private slots:
    void secondCallDuringSession();
    void operatorClosesStatusWindow();
};

void SessionInterruptTest::secondCallDuringSession()
{
    // The second call comes from a timer, once the terminal has the first block.
    Scenario scenario;
    scenario.answerDelayMs = 600;
    PageCall second;
    second.port = "COM2"; // never opened: the guard answers first
    int secondCode = -1;
    const SessionOutcome outcome = RunSession(scenario, PageCall{}, [&](const LineSimulator &sim) {
        if (secondCode == -1 && !sim.record().blocks.empty())
            secondCode = second.Run();
    });

    const std::string busy = "Returning with init error - The Pager DLL is busy";
    QCOMPARE(secondCode, 28);
    QCOMPARE(second.resultText, busy);
    QCOMPARE(outcome.code, 0);
    QCOMPARE(outcome.resultText, std::string("Successful."));
    QCOMPARE(outcome.line.blocks.size(), std::size_t(1));
    // The refusal is written to the running session's log, between its own lines.
    QVERIFY(outcome.log.find(LogLines({busy, "COM1 1001 successful"})) != std::string::npos);

    // Once the session is over the library takes calls again.
    const SessionOutcome after = RunSession(Scenario{}, PageCall{});
    QCOMPARE(after.code, 0);
}

void SessionInterruptTest::operatorClosesStatusWindow()
{
    // The terminal never answers the block, so only the close ends the 20-second wait.
    Scenario scenario;
    scenario.blockAnswers = {BlockAnswer::Silence};
    bool closed = false;
    const SessionOutcome outcome = RunSession(scenario, PageCall{}, [&](const LineSimulator &sim) {
        QWidget *window = StatusWindow();
        if (!closed && window && !sim.record().blocks.empty()) {
            window->close(); // as the close box does; the window then destroys itself
            closed = true;
        }
    });

    const std::string text = "Operator interrupted session.";
    QVERIFY(closed);
    QCOMPARE(outcome.code, 1);
    QVERIFY(outcome.portReleased);
    QCOMPARE(outcome.resultText, text);
    QVERIFY(outcome.seconds < 10);
    QCOMPARE(outcome.line.endOfTransactions, 0);
    QVERIFY(outcome.log.ends_with(LogLines({"Returning with error - " + text})));
    QVERIFY(!StatusWindow());
}

QTEST_MAIN(SessionInterruptTest)
#include "SessionInterruptTest.moc"
