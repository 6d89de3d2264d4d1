#pragma once
// How a text handed to the status memo is worded for the operator.

#include "SendFlags.h"

#include <QString>

// What the wording quotes, read when the entry is written: the current user's USERNAME, the
// current group's GROUP and the first line of the message box as the box shows it.
struct StatusContext {
    QString userName;
    QString groupName;
    QString messageFirstLine;
};

struct WordedStatus {
    QString text;
    bool sent = false; // one of the two success forms
};

// Exactly "Successful." becomes "Sent to <user>: <first 55 of the line>...". A text whose first
// eight characters are "Tellwave" is a group batch, "Tellwave:<service>:<result>", taken apart
// by position and worded as sent, partly sent (characters 4 to 10 of the result are "Invalid")
// or not sent to the group. Any other text is shown as it is.
WordedStatus WordStatus(const QString &handedIn, const StatusContext &context);

// A success form during a scheduled send tells the scheduler the message went out; nothing else
// touches the flag, and nothing here clears it.
void NoteScheduledSend(const WordedStatus &worded, SendFlags &flags);
