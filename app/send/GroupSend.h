#pragma once
// The group path of a send: one library session per paging service of the group's members,
// each repeated like a single send and reported with one status line.

#include "PageRequest.h"
#include "SendRoutine.h"

// Called by RunSend after the message-log record, with the request built for the current
// service and the message; replaces the number text, speed, block limit, pager ids and message
// text batch by batch. False when the group's member file is missing: the send then ends
// without restoring the window.
bool SendGroupMessage(PageRequest &request, int retryCount, const SendState &state,
                      SendSteps &steps);
