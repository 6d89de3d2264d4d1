#pragma once
// Repeating a request while the library reports a modem, connection or protocol failure.

#include "PageCall.h"

#include <cstdint>
#include <functional>

struct RetryOutcome {
    std::int16_t code = 0; // the last call's result code
    int calls = 0;
};

// Codes 17 to 23: the modem did not answer, no connection, the line dropped, no prompt, no
// go-ahead, a block refused. A new call may succeed; every other code would only repeat.
constexpr bool IsRetriedCode(int code)
{
    return code >= 17 && code <= 23;
}

// Calls the library while the last code is one of the retried codes and fewer than retryCount
// calls were made; retryCount counts every call, the first included. At least one call is made
// whatever the count, so the result buffer always holds a text the library wrote.
// beforeEachCall (may be empty) runs before every call: the group path's debug notice.
RetryOutcome RunRetryLoop(PageRequest &request, int retryCount, const PageCall &call,
                          const std::function<void()> &beforeEachCall = {});
