#pragma once
// The send to one user whose service has a paging terminal.

#include "PageCall.h"

#include <QString>

#include <functional>

using ShowNoticeFn = std::function<void(const QString &)>;

// In debug mode shows the pager-id text once, runs the retry loop and returns the text for the
// status memo: for code 24 "This Pager ID is not recognized: " and the pager ids as passed,
// otherwise the library's result text as it wrote it.
QString SendSingleUser(PageRequest &request, int retryCount, const PageCall &call,
                       const ShowNoticeFn &showNotice);
