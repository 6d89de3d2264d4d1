/*
 * Maps result codes to their texts and stores code and text in the session record. SetResult with
 * a code alone looks the text up and passes it to the two-argument form, which does the storing.
 * Two texts are printf patterns, so they have to be formatted first and stored through the
 * two-argument form.
 */
#include "ResultTable.h"

#include "PagingSession.h"
#include "kestrel.h"

namespace tellwav
{

// Returns a string literal, not to be freed or changed; an unknown code gives an empty text, not
// null.
const char *ResultText(int code)
{
    switch (code) {
    case KR_SUCCESS:
        return "Successful.";
    case KR_OPERATOR_INTERRUPTED:
        return "Operator interrupted session.";
    case KR_NO_WINDOW:
        return "Could not create window.";
    case KR_NO_TIMER:
        return "Could not create windows timer.";
    case KR_COUNT_MISMATCH:
        return "The number of pager id's does not match the number of messages.";
    case KR_OPEN_BADID:
        return "OpenComm Error - The device identifier is invalid or unsupported.";
    case KR_OPEN_BAUDRATE:
        return "OpenComm Error - The devices baud rate is unsupported.";
    case KR_OPEN_BYTESIZE:
        return "OpenComm Error - Byte size error.";
    case KR_OPEN_DEFAULT:
        return "OpenComm Error - The default parameters are in error.";
    case KR_OPEN_HARDWARE:
        return "OpenComm Error - The hardware is not available (is locked by another device).";
    case KR_OPEN_MEMORY:
        return "OpenComm Error - The function cannot allocate memory for the COM queues.";
    case KR_OPEN_NOPEN:
        return "OpenComm Error - The device is not open.";
    case KR_OPEN_ALREADY_OPEN:
        return "OpenComm Error - The COM port is already open.";
    case KR_OPEN_UNKNOWN:
        return "OpenComm Error - Unknown error.";
    case KR_BUILD_DCB:
        return "OpenComm Error - Error on BuildCommDCB command.";
    case KR_SET_COMM_STATE:
        return "OpenComm Error - Error on SetCommState command.";
    // Takes the port name, then the init script.
    case KR_MODEM_INIT:
        return "Your modem on %s did not respond to the following init string: %s";
    case KR_NO_CONNECT:
        return "Timeout waiting for CONNECTion.";
    case KR_LOST_CONNECTION:
        return "Lost Connection during call.";
    case KR_NO_ID_PROMPT:
        return "Timeout waiting for ID=.";
    case KR_NO_GO_AHEAD:
        return "Timeout waiting for goahead string.";
    case KR_BLOCK_REFUSED:
        return "Block was NAK'd five times.";
    // Takes the count, then the list: a count of 3 prints as "03". The bad list may hold 400
    // characters, so the stored result can be cut at 200.
    case KR_INVALID_PAGER_IDS:
        return "%02d Invalid Pager ID's - Bad List: %s.";
    case KR_ZERO_LENGTH_MESSAGE:
        return "You passed a zero length message.";
    case KR_ZERO_BLOCK_LIMIT:
        return "You passed a zero block limit.";
    // While a session runs, the one record belongs to it; storing this refusal with SetResult
    // would overwrite that session's result.
    case KR_BUSY:
        return "Returning with init error - The Pager DLL is busy";
    default:
        return "";
    }
}

void SetResult(int code)
{
    SetResult(code, ResultText(code));
}

void SetResult(int code, const char *text)
{
    // A later call replaces the earlier result. The text must not point into resultText itself,
    // because CopyBounded uses memcpy.
    PagingSession &s = Session();
    CopyBounded(s.resultText, text);
    s.resultCode = static_cast<std::int16_t>(code);
}

} // namespace tellwav
