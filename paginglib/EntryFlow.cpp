/*
 * Carries one paging request from the caller's raw arguments to a result code and text.
 * RunPagingRequest takes the busy flag, lets PrepareSession check and copy the arguments into the
 * shared session, opens the port and window, starts the timer and then waits in a nested event
 * loop. Once the flag is held, each return goes through Finish, which reports the session's result
 * and releases the flag. RunCombinedRequest only unpacks a single request string into the same
 * arguments first.
 */
#include "EntryFlow.h"

#include "LibraryLog.h"
#include "LineDialogue.h"
#include "PagingSession.h"
#include "RequestText.h"
#include "ResultTable.h"
#include "StatusField.h"
#include "StatusWindow.h"
#include "kestrel.h"

#include <QEventLoop>
#include <cstring>
#include <new>
#include <string>

namespace tellwav
{

namespace
{

inline constexpr std::size_t ReservedLimit = 80;

// A null argument becomes an empty view, so the length checks and defaults below treat null and ""
// alike.
std::string_view View(const char *text)
{
    return text ? std::string_view(text) : std::string_view();
}

void WriteResultToCaller(char *buffer, const char *text)
{
    if (buffer)
        CopyBounded(buffer, ResultTextCapacity, text);
}

// Every exit: the text to the caller, the closing log line, the copies freed, the guard lifted.
std::int16_t Finish(char *buffer, const char *logPattern)
{
    PagingSession &s = Session();
    WriteResultToCaller(buffer, s.resultText);
    WriteLogFormat(logPattern, s.resultText);
    s.pagerIds.reset();
    s.messages.reset();
    // Read before the flag is released, because the next request may reset the shared session from
    // then on.
    const std::int16_t code = s.resultCode;
    ReleaseBusyFlag();
    return code;
}

std::int16_t InitErrorExit(char *buffer)
{
    return Finish(buffer, "Returning with init error - %s");
}

// Records the refusal in the session and returns the same code, so that PrepareSession can end
// with it and Finish later finds it there.
int RefuseRequest(int code)
{
    SetResult(code);
    return code;
}

std::int16_t ErrorExit(char *buffer)
{
    return Finish(buffer, "Returning with error - %s");
}

std::unique_ptr<char[]> HeapCopy(const char *text, std::size_t length)
{
    // Running out of memory gives null here instead of an exception, and PrepareSession turns that
    // into KR_OPEN_MEMORY.
    std::unique_ptr<char[]> copy(new (std::nothrow) char[length + 1]);
    if (copy) {
        // The view of a null argument has a null data pointer, which must not reach memcpy even
        // with length 0.
        if (length)
            std::memcpy(copy.get(), text, length);
        copy[length] = '\0';
    }
    return copy;
}

void TakeNumberText(const PageArguments &a, EntryPoint entry)
{
    PagingSession &s = Session();
    const NumberParts parts = SplitNumberText(View(a.numberText), entry == EntryPoint::Combined
                                                                      ? NumberSplit::FirstCaret
                                                                      : NumberSplit::EveryCaret);
    // Up to 50 characters stay whole. A number of 51 is cut to 50, or to 49 for SendAlphaPage,
    // where one of exactly 50 is still kept in full.
    std::string number = parts.number;
    if (number.size() > 50)
        number.resize(entry == EntryPoint::SendAlphaPage ? 49 : 50);
    CopyBounded(s.number, number.c_str());
    CopyBounded(s.password, parts.password.c_str());
    // An exact, case-sensitive match on the whole number: "direct" or "DIRECT1" does not count.
    s.directLine = number == "DIRECT";
}

bool FirstIsY(const char *flag)
{
    return flag && (flag[0] == 'Y' || flag[0] == 'y');
}

} // namespace

// Returns 0 when the session is ready, else the code of the first check that fails. The order of
// the checks therefore decides what the caller sees: a count mismatch is reported before an empty
// message, and that before a bad block limit.
int PrepareSession(const PageArguments &a, EntryPoint entry)
{
    ResetSession();
    PagingSession &s = Session();

    // A longer path would name another file if cut: the call then keeps no log.
    if (View(a.logPath).size() < sizeof s.logPath)
        CopyBounded(s.logPath, a.logPath);

    const LineSettings line = ParseSpeedText(View(a.speed));
    s.baudRate = line.baudRate;
    s.dataBits = line.dataBits;
    s.parity = line.parity;

    CutInPlace(a.initScript, sizeof s.initScript - 1);
    CopyBounded(s.initScript, View(a.initScript).empty() ? "AT~" : a.initScript);
    CutInPlace(a.dialCommand, sizeof s.dialCommand - 1);
    CopyBounded(s.dialCommand, View(a.dialCommand).empty() ? "ATDT" : a.dialCommand);

    if (entry == EntryPoint::KestrelPage) {
        CutInPlace(a.dialSuffix, sizeof s.dialSuffix - 1);
        CopyBounded(s.dialSuffix, a.dialSuffix);
        // The upper bound of 127 is the largest value an int8 holds, so the cast loses nothing.
        s.extraConnectSeconds =
            static_cast<std::int8_t>(ParseDecimal(View(a.extraSeconds), 0, 127));
    }

    TakeNumberText(a, entry);

    const std::string_view ids = View(a.pagerIds);
    const std::string_view messages = View(a.messages);
    // The session works on its own copies, which SplitList receives below, and Finish frees them.
    s.pagerIds = HeapCopy(ids.data(), ids.size());
    s.messages = HeapCopy(messages.data(), messages.size());
    if (!s.pagerIds || !s.messages)
        return RefuseRequest(KR_OPEN_MEMORY);
    s.pagerIdsLength = ids.size();
    s.messagesLength = messages.size();
    s.blockLimit =
        static_cast<std::int16_t>(ParseDecimal(View(a.blockLimit), INT16_MIN, INT16_MAX));

    const ListSplit messageSplit = SplitList(s.messages.get(), s.messagesLength, true);
    const ListSplit idSplit = SplitList(s.pagerIds.get(), s.pagerIdsLength, false);
    s.broadcast = messageSplit.broadcast;
    // A broadcast counts pager ids, otherwise messages are counted: a broadcast to three ids makes
    // three entries, while three ids with two separate messages are refused below.
    s.entryCount = s.broadcast ? idSplit.entries : messageSplit.entries;

    // A broadcast to no pager id would send its message to an id that is not there.
    if (s.broadcast ? idSplit.entries == 0 : idSplit.entries != messageSplit.entries)
        return RefuseRequest(KR_COUNT_MISMATCH);
    // With no text at all the call could only dial, log on and hang up.
    if (s.messagesLength == 0 || EveryEntryEmpty(s.messages.get(), s.messagesLength, messageSplit))
        return RefuseRequest(KR_ZERO_LENGTH_MESSAGE);
    // Too small a limit is refused, but too large a one is merely lowered to the maximum.
    if (s.blockLimit < MinBlockLimit)
        return RefuseRequest(KR_ZERO_BLOCK_LIMIT);
    if (s.blockLimit > MaxBlockLimit)
        s.blockLimit = MaxBlockLimit;

    // A cut name would open another port.
    if (View(a.portName).size() >= sizeof s.portName)
        return RefuseRequest(KR_OPEN_BADID);
    CopyBounded(s.portName, a.portName);
    s.resultText[0] = '\0';
    if (entry == EntryPoint::KestrelPage)
        for (char *reserved : a.reserved)
            CutInPlace(reserved, ReservedLimit);
    // SendAlphaPage ignores the minimise flag and shows a normal window.
    s.minimized = entry != EntryPoint::SendAlphaPage && FirstIsY(a.minimize);

    return 0;
}

std::int16_t RunPagingRequest(const PageArguments &a, EntryPoint entry)
{
    // This exit must not use Finish, which would free the running session's lists and lift a flag
    // this call does not hold.
    if (!AcquireBusyFlag()) {
        WriteResultToCaller(a.result, ResultText(KR_BUSY));
        WriteLogLine(ResultText(KR_BUSY)); // into the running session's log
        return KR_BUSY;
    }
    // The port has not been opened yet, so there is nothing to close.
    if (PrepareSession(a, entry) != 0)
        return InitErrorExit(a.result);
    PagingSession &s = Session();

    if (InitPort() != 0) {
        ClosePort();
        return InitErrorExit(a.result);
    }

    // Without a QApplication on this thread there is no window, and no message box either.
    if (!CreateStatusWindow(a.left, a.top)) {
        ClosePort();
        // Set after ClosePort, so that whatever closing does to the result, the caller gets this
        // code.
        SetResult(KR_NO_WINDOW);
        return ErrorExit(a.result);
    }
    ShowStatusWindow(!s.minimized                       ? ShowMode::Normal
                     : entry == EntryPoint::KestrelPage ? ShowMode::MinimisedInactive
                                                        : ShowMode::MinimisedActive);
    SetStatusText("Initializing");
    // The result if the loop ends before anything else sets one, for example when the window is
    // closed early.
    SetResult(KR_OPERATOR_INTERRUPTED);

    if (!StartStatusTimer()) {
        ShowErrorBox("Could not create timer", true);
        ClosePort();
        DestroyStatusWindow();
        FreeStatusWindow();
        SetResult(KR_NO_TIMER);
        return ErrorExit(a.result);
    }

    {
        QEventLoop loop;
        AttachSessionLoop(&loop);
        // A quit on a QEventLoop that is not yet running has no effect, so one posted earlier has
        // to be checked for here or exec would wait on.
        if (!SessionQuitPosted())
            loop.exec();
        // The loop is a local object about to be destroyed, so the session must not keep its
        // address.
        AttachSessionLoop(nullptr);
    }
    // The loop also ends when the caller's own quit request reaches it; the session then ends
    // with its current result and the request goes on to the caller's loops.
    if (StatusWindowExists())
        DestroyStatusWindow();
    StopStatusTimer();
    ClosePort();
    FreeStatusWindow();

    // Only positive codes are errors; zero or below is logged as a successful return.
    if (s.resultCode > 0)
        return ErrorExit(a.result);
    return Finish(a.result, "Successful Return - %s");
}

// The argument pointers lead into the local fields, which stay alive until RunPagingRequest
// returns, after the whole session has ended.
std::int16_t RunCombinedRequest(const char *request, char *result)
{
    auto fields = SplitCombinedRequest(View(request));
    if (fields[1].size() > 9)
        fields[1].resize(9);
    // Limits the number text as a whole, before TakeNumberText splits it into number and password.
    if (fields[4].size() > 49)
        fields[4].resize(49);
    PageArguments a;
    // The order here is the field order of the request: field 0 is the port name and field 8 the
    // log path. Fields 9 to 11 are not read, and field 12 is the minimise flag.
    char **targets[] = {&a.portName, &a.speed,      &a.initScript, &a.dialCommand, &a.numberText,
                        &a.pagerIds, &a.blockLimit, &a.messages,   &a.logPath};
    for (std::size_t i = 0; i < std::size(targets); ++i)
        *targets[i] = fields[i].data();
    a.minimize = fields[12].data();
    a.result = result;
    return RunPagingRequest(a, EntryPoint::Combined);
}

} // namespace tellwav
