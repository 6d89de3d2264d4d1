#pragma once
// The send to one user whose service has a paging terminal.

#include "PageCall.h"

#include <QString>
#include <functional>

// The notice of a send to one user with an empty user box.
inline QString SelectUserFirstNotice()
{
    return QStringLiteral("Select User first.");
}

// The status text when the current user is not in the users table.
QString UserNotFoundStatusText(const QString &userName);
// The status line when the user's paging service is not in the services table.
QString ServiceNotFoundStatusText(const QString &serviceName);

using ShowNoticeFn = std::function<void(const QString &)>;

// In debug mode shows the pager-id text once, runs the retry loop and returns the text for the
// status memo: for code 24 "This Pager ID is not recognized: " and the pager ids as passed,
// otherwise the library's result text as it wrote it.
QString SendSingleUser(PageRequest &request, int retryCount, const PageCall &call,
                       const ShowNoticeFn &showNotice);
