/*
 * Repeats a call until its code is no longer a retried one or the count is used up.
 */
#include "RetryLoop.h"

#include <algorithm>

RetryOutcome RunRetryLoop(PageRequest &request, int retryCount, const PageCall &call,
                          const std::function<void()> &beforeEachCall)
{
    const int most = std::max(retryCount, 1);
    RetryOutcome outcome;
    // A retried code as the starting value lets the loop in for its first call, which overwrites
    // it.
    outcome.code = 17;
    while (outcome.calls < most && IsRetriedCode(outcome.code)) {
        if (beforeEachCall)
            beforeEachCall();
        outcome.code = call(request);
        ++outcome.calls;
    }
    return outcome;
}
