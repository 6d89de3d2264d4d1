/*
 * Drives the paging session step by step against a scripted line and a clock moved by hand. The
 * constructor installs both, prepare() must then accept the request and set up the port, and after
 * that playStep(), reach() and finish() feed each state its usual answer. The session is reached
 * through Session() and outlives a rig, so the destructor clears what a test left there.
 */
#include "SessionRig.h"

#include "LineDialogue.h"
#include "LineSeams.h"
#include "SessionStep.h"

#include <QFile>
#include <QTest>

using namespace tellwav;

// The pointers lead into this object's own buffers, so it must outlive the call and its texts must
// not be resized meanwhile.
tellwav::PageArguments RequestTexts::arguments()
{
    PageArguments a;
    a.portName = port.data();
    a.speed = speed.data();
    a.initScript = init.data();
    a.dialCommand = dial.data();
    a.numberText = number.data();
    a.pagerIds = ids.data();
    a.blockLimit = limit.data();
    a.messages = messages.data();
    a.logPath = log.data();
    a.result = result.data();
    for (int i = 0; i < 3; ++i)
        a.reserved[i] = reserved[i].data();
    a.minimize = minimize.data();
    a.dialSuffix = suffix.data();
    a.extraSeconds = extra.data();
    a.top = static_cast<std::int16_t>(top);
    a.left = static_cast<std::int16_t>(left);
    return a;
}

SessionRig::SessionRig()
{
    InstallLineSeams(&line, &clock);
    request.log = logFile().toStdString();
}

SessionRig::~SessionRig()
{
    Session().pagerIds.reset();
    Session().messages.reset();
    // The line and clock are members and are destroyed right after this body, so their pointers
    // must be withdrawn first.
    InstallLineSeams(nullptr, nullptr);
}

int SessionRig::prepare()
{
    const int refused = PrepareSession(request.arguments(), EntryPoint::KestrelPage);
    if (refused)
        return refused;
    // A failed port setup is reported by the code the session stored, not by InitPort's own return
    // value; 0 means ready to step.
    return InitPort() == 0 ? 0 : Session().resultCode;
}

int SessionRig::step()
{
    return SessionStep();
}

std::string_view SessionRig::usualAnswer() const
{
    // States without an answer do not wait for input. The others get the complete text, line end
    // included where recognition needs it.
    switch (state()) {
    case SessionState::InitModem:
        return {};
    case SessionState::AwaitModemOk:
        return "OK\r\n";
    case SessionState::AwaitConnect:
        return "CONNECT 2400\r\n";
    case SessionState::AwaitIdPrompt:
        return "ID=";
    case SessionState::AwaitGoAhead:
        return "\x1b[p\r";
    case SessionState::SendFirstBlock:
        return {};
    case SessionState::AwaitBlockAnswer:
        return "\x06\r";
    case SessionState::AwaitTerminalHangup:
        return "\x1b\x04\r";
    case SessionState::AwaitNoCarrier:
        return "NO CARRIER\r\n";
    }
    return {};
}

int SessionRig::playStep()
{
    if (state() == SessionState::InitModem)
        clock.now += 1; // ends the script's pauses
    line.deliver(usualAnswer());
    return step();
}

void SessionRig::reach(SessionState target)
{
    for (int guard = 0; state() != target; ++guard) {
        if (guard > 10000) {
            QTest::qFail("the session never reached the state", __FILE__, __LINE__);
            return;
        }
        // A session that ends early also returns, without recording a failure, so a test should
        // check state() afterwards.
        if (playStep() == 1)
            return;
    }
}

int SessionRig::finish()
{
    // The count includes the step that ended the session: if the third step returns 1, the result
    // is 3.
    for (int steps = 1; steps < 10000; ++steps)
        if (playStep() == 1)
            return steps;
    QTest::qFail("the session never ended", __FILE__, __LINE__);
    return -1;
}

QString SessionRig::logFile() const
{
    return dir.filePath(QStringLiteral("pager.log"));
}

QByteArray SessionRig::logText() const
{
    QFile file(logFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::vector<std::pair<std::string, std::string>> SessionRig::blocks() const
{
    std::vector<std::pair<std::string, std::string>> found;
    const std::string all = line.written();
    std::size_t at = 0;
    while ((at = all.find('\x02', at)) != std::string::npos) {
        const std::size_t idEnd = all.find('\r', at);
        // The pair is searched for as a whole, so a lone carriage return inside the text does not
        // end it. If idEnd is npos, adding 1 wraps to 0, and the check below still stops the loop.
        const std::size_t textEnd = all.find("\r\x03", idEnd + 1);
        if (idEnd == std::string::npos || textEnd == std::string::npos)
            break;
        found.emplace_back(all.substr(at + 1, idEnd - at - 1),
                           all.substr(idEnd + 1, textEnd - idEnd - 1));
        // The search resumes behind the text, so a 02 byte within it starts no block of its own.
        at = textEnd;
    }
    return found;
}
