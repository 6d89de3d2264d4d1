#pragma once
// The group path of a send: one library session per paging service of the group's members,
// each repeated like a single send and reported with one status line.

#include "GroupBatches.h"
#include "PageRequest.h"
#include "SendRoutine.h"

// Called by RunSend after the message-log record, with the request built for the current
// service and the message; replaces the number text, speed, block limit, pager ids and message
// text batch by batch. False when the group's member file is missing or cannot be read: the send
// then ends without restoring the window.
//
// Every member who is not paged is named to the operator unless the group's rules leave them out
// (names not in the users table, members of a "DIRECT" service): a refused pager id gets a notice
// of its own, and so does a pager id too long for any call. No batch is cut: one over 50 pager ids
// or 3,047 characters is sent as several calls.
bool SendGroupMessage(PageRequest &request, int retryCount, const SendState &state,
                      SendSteps &steps);

// One notice per refused pager id of a batch whose last code was 24, naming its entry.
void ReportBadPagerIds(const QString &resultText, const std::vector<MemberEntry> &entries,
                       SendSteps &steps);
