#pragma once
// The rules that turn configuration and table values into request texts. The group batches and
// the numeric-only page build their number text and block limit with the same rules.

#include <QString>

// At most this many calls of the library for one request when the configured count is unusable.
inline constexpr int DefaultRetryCount = 3;

// outsideline without trailing blanks, HOST_TEL, then "^" and HOST_PASSW when there is a
// password; without one the library logs on with its default password.
QString NumberText(const QString &outsideLine, const QString &hostTel, const QString &hostPassw);

// HOST_SPEED as the table gives it; "300" when it is empty, not a whole number or below 300.
QString SingleUserSpeedText(const QString &hostSpeed);

// HOST_CHARS as decimal text, at least "40".
QString BlockLimitText(int hostChars);

// ModemInit followed by "~" (carriage return and pause); empty stays empty, so the library uses
// its own "AT~".
QString InitScriptText(const QString &modemInit);

// The operator's name or company for a reserved text: fourteen blanks when empty.
QString ReservedText(const QString &text);

// DeliveryRetries as a whole number of calls, the first call included. A text that is not a
// whole number counts as 3; so does a count below 1, which only a hand-edited profile can hold:
// it is what the configuration window makes of such a count, and the send still makes a call
// and ends with the library's own status line.
int RetryCount(const QString &deliveryRetries);
