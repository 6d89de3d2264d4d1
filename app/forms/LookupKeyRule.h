#pragma once
// The key rule of the lookup boxes: a letter a to z typed into a box that is empty, or part or all
// of whose text is selected, becomes upper case; anything else passes unchanged.

#include <QChar>

namespace db
{
class TwwDBLookupCombo;
}

QChar LookupKeyRule(bool boxEmpty, bool textSelected, QChar typed);

// Makes the box apply the rule to every character typed into it.
void InstallLookupKeyRule(db::TwwDBLookupCombo &box);
