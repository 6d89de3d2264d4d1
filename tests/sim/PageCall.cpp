/*
 * Runs one paging call against a fresh simulator and gathers what both sides saw. RunSession
 * points COM1 at the simulator, makes the call, tries the port again, stops the line and then
 * reads the record and log.
 */
#include "PageCall.h"

#include "Comm.h"
#include "kestrel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace twsim
{
namespace
{

// A writable copy: the library cuts some texts in the caller's buffer.
std::vector<char> Buffer(const std::string &text)
{
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    return buffer;
}

} // namespace

std::int16_t PageCall::Run()
{
    // There is no a10, because the tenth argument is the result buffer.
    auto a1 = Buffer(port), a2 = Buffer(speed), a3 = Buffer(initScript), a4 = Buffer(dialCommand),
         a5 = Buffer(numberText), a6 = Buffer(pagerIds), a7 = Buffer(blockLimit),
         a8 = Buffer(messages), a9 = Buffer(logPath), a11 = Buffer(reserved1),
         a12 = Buffer(reserved2), a13 = Buffer(reserved3), a14 = Buffer(minimize),
         a15 = Buffer(dialSuffix), a16 = Buffer(extraSeconds);
    char result[KESTREL_RESULT_SIZE] = {};
    const std::int16_t code =
        KESTRELPAGE(a1.data(), a2.data(), a3.data(), a4.data(), a5.data(), a6.data(), a7.data(),
                    a8.data(), a9.data(), result, a11.data(), a12.data(), a13.data(), a14.data(),
                    a15.data(), a16.data(), windowTop, windowLeft);
    resultText = result;
    return code;
}

SessionOutcome RunSession(const Scenario &scenario, PageCall call,
                          const std::function<void(const LineSimulator &)> &duringCall)
{
    QTemporaryDir dir;
    // The temporary folder is deleted when this function returns, so the log has to be read into
    // the outcome before that.
    if (call.logPath.empty())
        call.logPath = QDir(dir.path()).filePath(QStringLiteral("pager.log")).toStdString();
    LineSimulator sim(scenario);
    setenv("TELLWAVE_COM1", sim.slavePath().c_str(), 1);

    QTimer timer;
    if (duringCall) {
        // The timer fires only while the call processes events on this thread.
        QObject::connect(&timer, &QTimer::timeout, [&sim, &duringCall] { duringCall(sim); });
        timer.start(50);
    }

    SessionOutcome outcome;
    const auto start = std::chrono::steady_clock::now();
    outcome.code = call.Run();
    outcome.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    outcome.resultText = call.resultText;
    // The port is tried while the simulator still lives, so a failure to open is not caused by a
    // vanished terminal.
    const int reopened = twcomm::OpenComm(call.port.c_str(), 1024, 1024);
    outcome.portReleased = reopened >= 0;
    if (outcome.portReleased)
        twcomm::CloseComm(reopened);
    timer.stop();
    // Stop takes the last bytes off the line and joins the thread, so the record copied next is
    // final.
    sim.Stop();
    outcome.line = sim.record();

    QFile log(QString::fromStdString(call.logPath));
    // A log that cannot be opened leaves the text empty.
    if (log.open(QIODevice::ReadOnly))
        outcome.log = log.readAll().toStdString();
    return outcome;
}

std::string LogLines(std::initializer_list<std::string> lines)
{
    std::string log;
    for (const std::string &line : lines)
        log += line + "\r\n";
    return log;
}

} // namespace twsim
