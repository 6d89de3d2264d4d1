/*
 * Words the outcome of a send to one user and the two lookup failures; the library calls
 * themselves run inside RunRetryLoop.
 */
#include "SingleUserSend.h"

#include "RetryLoop.h"

namespace
{

constexpr int InvalidPagerIdsCode = 24;

} // namespace

QString ServiceNotFoundStatusText(const QString &serviceName)
{
    return serviceName + QStringLiteral(" not found in Paging Services database");
}

QString UserNotFoundStatusText(const QString &userName)
{
    return userName + QStringLiteral(" not found in Users database");
}

QString SendSingleUser(PageRequest &request, int retryCount, const PageCall &call,
                       const ShowNoticeFn &showNotice)
{
    // Taken before the loop, whose calls receive the request as modifiable, so the message quotes
    // the ids as they were passed in.
    const QString pagerIds = request.text(RequestArg::PagerIds);
    if (request.debugMode && showNotice)
        showNotice(pagerIds);
    const RetryOutcome outcome = RunRetryLoop(request, retryCount, call);
    if (outcome.code == InvalidPagerIdsCode)
        return QStringLiteral("This Pager ID is not recognized: ") + pagerIds;
    return request.text(RequestArg::Result);
}
