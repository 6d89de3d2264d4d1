#pragma once
// The numeric-only page: a user whose service's number text is exactly "DIRECT" has a pager with a
// telephone number of its own. It is dialled, given a row of dialling pauses, keyed the digits of
// the message and "#", and hung up, in one call without repeats.

#include "PageRequest.h"
#include "SendRoutine.h"

#include <QString>

// DirectMesgDelay as whole seconds: 10 when it is not a whole number, at least 4.
int DirectDelaySeconds(const QString &directMesgDelay);

// Commas for the modem to pause while the pager greets: one per two seconds (a half counted
// whole), at most ten, one more for an odd delay.
QString PauseText(int delaySeconds);

// The extra CONNECT seconds the library waits after a dial with a suffix.
QString ExtraSecondsText(int delaySeconds);

// The pause text, the digits among the first 48 characters of the message and "#"; from 42
// characters on it is cut to 42 and ends in 0, "#", "#", so it never exceeds 45.
QString DialSuffix(const QString &pauseText, const QString &messageText);

// The status text of the one call: a CONNECT wait that ran out (18) means the digits were keyed
// and the line hung up, so the page went out; every other code keeps the library's own text.
QString NumericPageStatusText(int code, const QString &resultText);

// Called by RunSend with the request built for the user (carriage returns already blanks);
// replaces the number text, pager ids, speed, dial suffix and extra seconds, makes the one call
// and shows its status line.
void SendNumericPage(PageRequest &request, const SendState &state, SendSteps &steps);
