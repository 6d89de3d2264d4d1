#pragma once
// Rules on the configuration's texts that do not need the window: how the pulse-dial flag is
// stored, what counts as a whole number, and the two field rules applied when the operator leaves
// Delivery Retries or Direct Message Delay.

#include <QString>
#include <QStringView>
#include <optional>

namespace tellwave::config
{

// Ticked only for exactly "1": "yes", " 1" or "01" load as tone dialling.
bool pulseDialFromText(QStringView text);
QString pulseDialText(bool pulse);

// A whole number: an optional sign and decimal digits, with blanks allowed before and after,
// within the range of a 32-bit integer. Anything else ("abc", "", "1.5", "3x") is not one.
std::optional<int> wholeNumber(QStringView text);

// Delivery Retries on leaving the field: a whole number below 1 becomes "3"; any other text,
// including one that is not a number, stays as typed.
QString deliveryRetriesOnExit(const QString &text);

// Direct Message Delay on leaving the field: a text that is not a whole number, or one below 4,
// becomes "10".
QString directMesgDelayOnExit(const QString &text);

} // namespace tellwave::config
