#pragma once
// The result texts of the library, by result code.

#include <cstdint>

namespace tellwav
{

// The fixed text of `code`; the texts of 17 and 24 are printf patterns. Unknown codes give "".
const char *ResultText(int code);

// Sets the session's result to `code` with its fixed text.
void SetResult(int code);

// Sets the session's result to `code` with `text` (cut to the result field).
void SetResult(int code, const char *text);

} // namespace tellwav
