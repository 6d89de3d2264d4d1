/*
 * Runs a paging call as a state machine. Except in the two states that wait for nothing, a step
 * polls the port, returns 0 while the wait's deadline is still set, then acts on waitResult.
 * Acting mostly means sending something, starting the next wait and naming the next state. All
 * progress lives in the object behind Session(), so nothing has to survive on the stack between
 * ticks. Success and most failures meet in AwaitTerminalHangup, which lets the terminal log off
 * before the line is dropped.
 */
#include "SessionStep.h"

#include "AnswerRecognition.h"
#include "DefaultPassword.h"
#include "LibraryLog.h"
#include "LineDialogue.h"
#include "LineSeams.h"
#include "PagingSession.h"
#include "ResultTable.h"
#include "StatusField.h"
#include "TapBlock.h"
#include "kestrel.h"

#include <cstdio>
#include <cstring>

namespace tellwav
{

namespace
{

// The result is set first because the log line is read back from resultText. The session is not
// over on return: the state is now AwaitTerminalHangup, and later steps report the end.
void Fail(int code)
{
    SetResult(code);
    WriteLogLine(Session().resultText);
    AbortSession();
}

void SendText(const char *text)
{
    WriteToPort(text, static_cast<int>(std::strlen(text)));
}

void LogOn()
{
    const PagingSession &s = Session();
    SetStatusText("Sending Password");
    // The marker counts only when it is the whole password; a longer password that begins with it
    // is sent as it stands. An empty password selects the default one.
    const bool none = s.password[0] == NoPasswordMarker && s.password[1] == '\0';
    const char *password = none ? "" : s.password[0] == '\0' ? DefaultPassword() : s.password;
    char text[sizeof LogOnPrefix + 1 + sizeof s.password + 1];
    std::snprintf(text, sizeof text, "%s1%s\r", LogOnPrefix, password);
    SendText(text);
    // The text is built a second time without the password, so that the log shows the log-on but
    // not the secret.
    std::snprintf(text, sizeof text, "%s1\r", LogOnPrefix);
    WriteLogLine(text);
    StartWait(GoAhead, GoAheadTimeout);
}

// Sends EOT and CR, then gives the terminal time to answer. AwaitTerminalHangup does not look at
// the wait's result, so a silent terminal delays the end but cannot block it.
void EndTransaction()
{
    SendText("\x04\r");
    StartWait(LogoffAnswer, LogoffTimeout);
    Session().state = SessionState::AwaitTerminalHangup;
}

// Sends what NextBlock last left in blockText. A retry calls this again without NextBlock, so text
// and block number are the same as before.
void SendCurrentBlock()
{
    PagingSession &s = Session();
    SendBlock(CurrentPagerId(), s.blockText, s.blockNumber);
    StartWait("ACK", BlockAnswerTimeout);
}

// Appends "%02d " for the current message to the bad list; an entry that no longer fits is left
// out (the count still counts it).
void RecordRejectedId()
{
    PagingSession &s = Session();
    ++s.badCount;
    char entry[16];
    // The number is 1-based: index 4 gives "05 ", 3 characters, and index 99 gives "100 ", 4
    // characters.
    const int n = std::snprintf(entry, sizeof entry, "%02d ", s.messageIndex + 1);
    const std::size_t used = std::strlen(s.badList);
    if (used + static_cast<std::size_t>(n) <= BadListCapacity)
        std::memcpy(s.badList + used, entry, static_cast<std::size_t>(n) + 1);
    // Moves to the terminator of the rejected message, so the next NextBlock finds nothing left of
    // it and goes on to the next entry; its remaining blocks are not sent.
    s.currentMessageOffset += std::strlen(s.messages.get() + s.currentMessageOffset);
}

// The code 24 text, its list shortened at an entry boundary so that the text fits the result.
void SetInvalidIdResult()
{
    const PagingSession &s = Session();
    char list[BadListCapacity + 1];
    CopyBounded(list, s.badList);
    char text[ResultTextCapacity + BadListCapacity + 64];
    for (;;) {
        // snprintf returns the length the whole text needs, which is what the limit is tested
        // against. An emptied list ends the loop even if the text is still too long.
        const int n = std::snprintf(text, sizeof text, ResultText(KR_INVALID_PAGER_IDS),
                                    static_cast<int>(s.badCount), list);
        if (n <= ResultTextCapacity || list[0] == '\0')
            break;
        // Drop the last entry: each ends with a blank.
        std::size_t end = std::strlen(list) - 1;
        // With "02 05 11 " end starts at 8, the last blank, and stops at 6, just after the blank
        // before "11"; the list becomes "02 05 ".
        while (end > 0 && list[end - 1] != ' ')
            --end;
        list[end] = '\0';
    }
    SetResult(KR_INVALID_PAGER_IDS, text);
    WriteLogLine(Session().resultText);
}

void BlockAccepted()
{
    PagingSession &s = Session();
    // At the end of the lists NextBlock returns before it moves the id offset, so CurrentPagerId
    // below still names the last pager.
    if (NextBlock(false) == 1) {
        WriteLogFormat("%s %s successful", s.portName, CurrentPagerId());
        EndTransaction();
        if (s.badCount == 0)
            SetResult(KR_SUCCESS);
        else
            SetInvalidIdResult();
        return;
    }
    // Clears what is left of the previous answer, so that it cannot be taken for the answer to the
    // new block. The retry count starts again because it applies to one block.
    Line().flush(s.portId, ReceiveQueueIndex);
    s.retryCount = 0;
    SendCurrentBlock();
}

} // namespace

// Sets no result and sends nothing, so the caller must have set the result already.
void AbortSession()
{
    StartWait(LogoffAnswer, LogoffTimeout);
    Session().state = SessionState::AwaitTerminalHangup;
}

int SessionStep()
{
    PagingSession &s = Session();
    // These two states have no answer to wait for: one feeds the modem script, the other sends at
    // once.
    if (s.state != SessionState::InitModem && s.state != SessionState::SendFirstBlock) {
        PollPort();
        if (s.deadline != 0)
            return 0;
    }
    const std::int16_t result = s.waitResult;

    switch (s.state) {
    case SessionState::InitModem:
        if (s.directLine) {
            StartWait("ID=", IdPromptTimeout);
            s.state = SessionState::AwaitIdPrompt;
            return 0;
        }
        // While the script returns 1 the state stays InitModem, and the next tick calls it again.
        if (RunInitScript() == 1)
            return 0;
        WriteLogFormat("Set modem using %s", s.initScript);
        StartWait(OkAnswer, OkTimeout);
        s.state = SessionState::AwaitModemOk;
        return 0;

    case SessionState::AwaitModemOk: {
        // Nothing has been dialled at this point, so the session ends at once instead of passing
        // through the hang-up states.
        if (result != WaitExpected) {
            char text[ResultTextCapacity + 1];
            std::snprintf(text, sizeof text, ResultText(KR_MODEM_INIT), s.portName, s.initScript);
            WriteLogLine(text);
            SetResult(KR_MODEM_INIT, text);
            return 1;
        }
        s.retryCount = 0;
        if (s.dialSuffix[0] != '\0')
            DialNumberWithSuffix();
        else
            DialNumber();
        s.state = SessionState::AwaitConnect;
        return 0;
    }

    case SessionState::AwaitConnect:
        if (result != WaitExpected) {
            Fail(KR_NO_CONNECT);
            return 0;
        }
        SetStatusText("Connected.");
        StartWait("ID=", IdPromptTimeout);
        s.state = SessionState::AwaitIdPrompt;
        return 0;

    case SessionState::AwaitIdPrompt:
        if (result == WaitNoCarrier) {
            Fail(KR_LOST_CONNECTION);
        } else if (result == WaitExpected) {
            LogOn();
            s.state = SessionState::AwaitGoAhead;
        } else if (++s.retryCount <= 10) {
            // Counting from 0, ten unanswered waits each send a CR to wake the terminal; the
            // eleventh ends in KR_NO_ID_PROMPT.
            SendText("\r");
            WriteLogLine("Sent a CR");
            StartWait("ID=", IdPromptTimeout);
        } else {
            Fail(KR_NO_ID_PROMPT);
        }
        return 0;

    case SessionState::AwaitGoAhead:
        if (result != WaitExpected)
            Fail(KR_NO_GO_AHEAD);
        else
            s.state = SessionState::SendFirstBlock;
        return 0;

    case SessionState::SendFirstBlock:
        // NextBlock raises the number before it returns a block, so the first block becomes number
        // 1.
        s.blockNumber = 0;
        if (NextBlock(true) == 1) {
            EndTransaction();
            return 0;
        }
        s.retryCount = 0;
        SendCurrentBlock();
        s.state = SessionState::AwaitBlockAnswer;
        return 0;

    case SessionState::AwaitBlockAnswer:
        switch (result) {
        case WaitNoCarrier:
            Fail(KR_LOST_CONNECTION);
            return 0;
        case WaitNak:
        case WaitTimedOut:
            // The first transmission is followed by up to five repeats; the sixth refusal or
            // timeout gives up.
            if (++s.retryCount <= 5)
                SendCurrentBlock(); // the receive queue is left as it is
            else
                Fail(KR_BLOCK_REFUSED);
            return 0;
        case WaitRs:
            // A rejected id does not end the session. Once it is recorded and its message skipped,
            // the step goes on as after an accepted block.
            RecordRejectedId();
            [[fallthrough]];
        default:
            BlockAccepted();
            return 0;
        }

    case SessionState::AwaitTerminalHangup:
        // A direct line has no modem to hang up. Going back to InitModem leaves the machine at its
        // starting state for the next session.
        if (s.directLine) {
            s.state = SessionState::InitModem;
            return 1;
        }
        SetStatusText("Disconnecting");
        // Dropping DTR and RTS asks the modem to hang up. The next state ends the session whether
        // NO CARRIER arrives or the wait runs out.
        Line().escape(s.portId, twcomm::CLRDTR);
        Line().escape(s.portId, twcomm::CLRRTS);
        StartWait("NO CARRIER", NoCarrierTimeout);
        s.state = SessionState::AwaitNoCarrier;
        return 0;

    case SessionState::AwaitNoCarrier:
        s.state = SessionState::InitModem;
        return 1;
    }
    return 1; // a state outside the enum cannot go on
}

} // namespace tellwav
