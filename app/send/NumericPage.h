#pragma once
// The numeric-only page: a user whose service's number text is exactly "DIRECT" is paged by
// dialling the pager itself and keying the digits of the message, in one call without repeats.

#include "PageRequest.h"
#include "SendRoutine.h"

// Called by RunSend with the request built for the user (carriage returns already blanks);
// replaces the number text, speed, dial suffix and extra seconds, makes the call and shows its
// status line.
void SendNumericPage(PageRequest &request, const SendState &state, SendSteps &steps);
