#pragma once
// Text routines shared by the windows and the send routine.

#include <QString>
#include <cstdint>

// Raises the first letter of each word, never lowers one. A later word is raised only when at
// least two characters follow its first one, so a final word of one or two characters and a word
// after a double blank keep their case. Only a to z are raised.
QString ProperCase(const QString &text);

// The text without its trailing blanks; only character 32 counts as a blank.
QString RightTrim(const QString &text);

// Replaces each carriage return of a zero-terminated text by a blank, in place.
void CrToBlank(char *text);

// Removes each '-' of a zero-terminated text in place, closing the gaps.
void StripDashes(char *text);

// The value in decimal, led by "0" characters up to width, but never longer than 200 characters
// through padding.
QString ZeroPad(std::int32_t value, int width);
