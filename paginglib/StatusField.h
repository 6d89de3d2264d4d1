#pragma once
// The one line of text the status window shows.

namespace tellwav
{

// Puts `text` (its first 69 characters) into a 70-column field of blanks, from column
// (60 - length) / 2 but never before column 0. `field` holds 71 bytes.
void ComposeStatusField(char *field, const char *text);

// The library's status field: what the status window paints. It keeps its text between
// sessions.
const char *StatusField();

// Shows `text` in the status field and repaints the status window at once when one exists.
void SetStatusText(const char *text);

} // namespace tellwav
