#pragma once
// The part of an edit mask that the data-aware edits apply: the number of characters it allows
// and its case sections ('>' upper case from here on, '<' lower case, "<>" as typed). The mask
// characters themselves ('c', 'a', '9', ...) each stand for one position; what follows the first
// ';' (the literal and blank settings) does not matter here.

#include <QString>

namespace db
{

// Positions the mask has room for; 0 for an empty mask (no bound).
int EditMaskLength(const QString &mask);
// The text with each character put into the case its mask position asks for.
QString ApplyEditMaskCase(const QString &mask, const QString &text);

} // namespace db
