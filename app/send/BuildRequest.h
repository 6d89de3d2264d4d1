#pragma once

#include "PageRequest.h"
#include "SendInput.h"

// The request of a send to one user. Pager ids have their dashes removed and the message is the
// box's lines joined with nothing between them, carriage returns made blanks. The group and
// numeric-only paths start from this request and replace what they send differently.
// A text longer than its buffer is cut to it (PageRequest::wasCut tells which).
PageRequest BuildSendRequest(const SendInput &input);
