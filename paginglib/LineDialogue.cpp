/*
 * Drives the modem in short steps that do not sleep: open the port, play the init script, dial,
 * then poll until an answer or the deadline ends the wait. The steps share the session record:
 * StartWait sets the deadline and the expected text, and PollPort gathers input there and zeroes
 * the deadline when the wait is over. The port must be open before the script, dialling or polling
 * use its id.
 */
#include "LineDialogue.h"

#include "AnswerRecognition.h"
#include "LibraryLog.h"
#include "LineSeams.h"
#include "PagingSession.h"
#include "ResultTable.h"
#include "StatusField.h"
#include "kestrel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tellwav
{

namespace
{

inline constexpr unsigned QueueSize = 1024;

// Values not listed become KR_OPEN_UNKNOWN, so a failed open still yields a code that has a text.
int OpenFailureCode(int value)
{
    switch (value) {
    case twcomm::IE_BADID:
        return KR_OPEN_BADID;
    case twcomm::IE_BAUDRATE:
        return KR_OPEN_BAUDRATE;
    case twcomm::IE_BYTESIZE:
        return KR_OPEN_BYTESIZE;
    case twcomm::IE_DEFAULT:
        return KR_OPEN_DEFAULT;
    case twcomm::IE_HARDWARE:
        return KR_OPEN_HARDWARE;
    case twcomm::IE_MEMORY:
        return KR_OPEN_MEMORY;
    case twcomm::IE_NOPEN:
        return KR_OPEN_NOPEN;
    case twcomm::IE_OPEN:
        return KR_OPEN_ALREADY_OPEN;
    default:
        return KR_OPEN_UNKNOWN;
    }
}

void SetModemLines(int dtr, int rts)
{
    const int id = Session().portId;
    Line().escape(id, dtr);
    Line().escape(id, rts);
}

// The pattern needs exactly two %s, port name first and input second; the compiler cannot check it
// through this variable.
void LogInput(const char *pattern)
{
    const PagingSession &s = Session();
    WriteLogFormat(pattern, s.portName, s.inputText);
}

// Flushing both queues first discards stale input, such as a late modem answer, that the CONNECT
// wait could otherwise read. The log and status show only the number, not the command or suffix.
void SendDialText(const char *text, std::size_t length)
{
    PagingSession &s = Session();
    Line().flush(s.portId, TransmitQueueIndex);
    Line().flush(s.portId, ReceiveQueueIndex);
    char *line = ScratchLine();
    std::snprintf(line, ScratchCapacity + 1, "%s - Dialing %s", s.portName, s.number);
    WriteLogLine(line);
    SetStatusText(line);
    WriteToPort(text, static_cast<int>(length));
}

} // namespace

int InitPort()
{
    WriteLogLine("Initializing Port");
    SetStatusText("Initializing Port");
    return OpenAndConfigurePort() == 0 ? 0 : 1;
}

int OpenAndConfigurePort()
{
    PagingSession &s = Session();
    s.portId = Line().open(s.portName, QueueSize, QueueSize);
    // The negative error stays in portId, which makes ClosePort skip a port that did not open. The
    // later failures leave a valid id, so ClosePort is still needed after them.
    if (s.portId < 0) {
        SetResult(OpenFailureCode(s.portId));
        return -1;
    }
    // For COM2, speed text "N9600" gives "COM2:9600,N,8,1" and "2400" gives "COM2:2400,E,7,1"; one
    // stop bit is fixed.
    char definition[64];
    std::snprintf(definition, sizeof definition, "%s:%ld,%c,%d,1", s.portName,
                  static_cast<long>(s.baudRate), s.parity, s.dataBits);
    WriteLogLine(definition);
    twcomm::Dcb dcb;
    if (Line().buildDcb(definition, &dcb) < 0) {
        SetResult(KR_BUILD_DCB);
        return -1;
    }
    dcb.id = s.portId;
    if (Line().setState(&dcb) < 0) {
        SetResult(KR_SET_COMM_STATE);
        return -1;
    }
    return 0;
}

int ClosePort()
{
    PagingSession &s = Session();
    if (s.portId < 0)
        return 0;
    // The lines must drop before the close, while the id is still valid. Setting portId to -1
    // afterwards makes a second call do nothing.
    if (!s.directLine)
        SetModemLines(twcomm::CLRDTR, twcomm::CLRRTS);
    Line().close(s.portId);
    s.portId = -1;
    return 0;
}

int RunInitScript()
{
    PagingSession &s = Session();
    const std::int64_t now = Time().nowSeconds();
    // A pause lasts until the clock shows another second, so it may be much shorter than a full
    // one. "AT~X" sends A, T and CR, stores position 3 and returns 1; calls within that second
    // send nothing, and the next one sends X and returns 0.
    if (s.initScriptPosition != 0 && now == s.pauseSecond)
        return 1;
    const int length = static_cast<int>(std::strlen(s.initScript));
    for (int i = s.initScriptPosition; i < length; ++i) {
        const char c = s.initScript[i];
        switch (c) {
        case '~':
            WriteToPort("\r", 1);
            [[fallthrough]];
        case '^':
            s.pauseSecond = now;
            s.initScriptPosition = static_cast<std::int16_t>(i + 1);
            return 1;
        // Neither line change pauses by itself; to hold the lines low for a while the script needs
        // a pause between them, as in "!^`".
        case '!':
            SetModemLines(twcomm::CLRDTR, twcomm::CLRRTS);
            break;
        case '`':
            SetModemLines(twcomm::SETDTR, twcomm::SETRTS);
            break;
        default:
            WriteToPort(&c, 1);
            break;
        }
    }
    return 0;
}

void StartWait(const char *expected, std::int16_t seconds)
{
    PagingSession &s = Session();
    // Whole seconds make waits up to a second short: 3 seconds begun at 100.9 run out when the
    // clock reads 103, after 2.1.
    s.deadline = Time().nowSeconds() + seconds;
    s.inputLength = 0;
    s.inputText[0] = '\0';
    s.waitResult = 0;
    CopyBounded(s.expectedText, expected);
}

std::int16_t PollPort()
{
    PagingSession &s = Session();
    twcomm::ComStat stat;
    Line().error(s.portId, &stat);
    // An answer cannot be complete while our own bytes are still going out.
    if (stat.outQueue > 0)
        return 0;
    if (stat.status != 0)
        WriteLogFormat("Status-%X In-%u Out-%u", unsigned(stat.status), unsigned(stat.inQueue),
                       unsigned(stat.outQueue));
    unsigned char byte = 0;
    for (int i = 0; i < PollReadLimit && Line().read(s.portId, &byte, 1) == 1; ++i)
        AppendReceivedByte(s.inputText, s.inputLength, byte);

    // The answer is looked for before the deadline is tested, so one that arrived just before a
    // late poll still counts.
    Recognition answer = RecogniseAnswer(s.inputText, s.expectedText);
    if (!answer.found) {
        if (Time().nowSeconds() < s.deadline)
            return 0;
        answer = {true, WaitTimedOut, false};
        LogInput("%s IN T/O:%s");
    } else if (answer.logged) {
        LogInput("%s IN:%s");
    }
    // WaitExpected is 0, the same value a pending poll returns; only the zeroed deadline tells the
    // caller that the wait has ended.
    s.deadline = 0;
    s.inputLength = 0;
    s.waitResult = answer.result;
    return answer.result;
}

int DialNumber()
{
    const PagingSession &s = Session();
    // Command (19) + number (50) + CR always fit.
    char dial[sizeof s.dialCommand + sizeof s.number + 1];
    const int n = std::snprintf(dial, sizeof dial, "%s%s\r", s.dialCommand, s.number);
    SendDialText(dial, static_cast<std::size_t>(n));
    StartWait("CONNECT", OkTimeout);
    return 0;
}

int DialNumberWithSuffix()
{
    const PagingSession &s = Session();
    constexpr std::size_t MostBeforeCr = 59;
    char dial[sizeof s.dialCommand + sizeof s.number + sizeof s.dialSuffix + 1];
    int n = std::snprintf(dial, sizeof dial, "%s%s%s", s.dialCommand, s.number, s.dialSuffix);
    // The longest parts, 19 + 50 + 45, make 114 characters, cut here to 59. The CR then takes the
    // terminator's place, so the text must be sent by length.
    std::size_t length = std::min(static_cast<std::size_t>(n), MostBeforeCr);
    dial[length++] = '\r';
    SendDialText(dial, length);
    StartWait("CONNECT", static_cast<std::int16_t>(SuffixConnectTimeout + s.extraConnectSeconds));
    return 0;
}

} // namespace tellwav
