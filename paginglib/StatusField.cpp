/*
 * Keeps the status line as a blank-padded field of fixed width, which the window reads whole
 * whenever it paints.
 */
#include "StatusField.h"

#include "PagingSession.h"
#include "StatusWindow.h"

#include <cstring>

namespace tellwav
{

namespace
{
char statusField[StatusFieldWidth + 1];
} // namespace

void ComposeStatusField(char *field, const char *text)
{
    int n = 0;
    if (text)
        while (n < StatusFieldWidth - 1 && text[n] != '\0')
            ++n;
    std::memset(field, ' ', StatusFieldWidth);
    field[StatusFieldWidth] = '\0';
    // "Connected." has 10 characters and starts at column 25; 69 characters would give -4, which
    // becomes 0.
    int column = (60 - n) / 2;
    if (column < 0)
        column = 0;
    if (n)
        std::memcpy(field + column, text, static_cast<std::size_t>(n));
}

const char *StatusField()
{
    // Static storage starts as zeros, so a paint before the first text still gets blanks.
    if (statusField[0] == '\0')
        ComposeStatusField(statusField, "");
    return statusField;
}

void SetStatusText(const char *text)
{
    ComposeStatusField(statusField, text);
    RepaintStatusWindow();
}

} // namespace tellwav
