#pragma once
// The library log: one line per step appended to the session's log file.

namespace tellwav
{

// Appends `text`, CR and LF to the file at the session's logPath; nothing when the path is
// empty. A file that cannot be opened or written loses the line silently.
void WriteLogLine(const char *text);

// Composes a line in the scratch line (cut to its 999 characters) and writes it.
[[gnu::format(printf, 1, 2)]] void WriteLogFormat(const char *pattern, ...);

} // namespace tellwav
