#pragma once
// Pure functions over the bytes that arrive from the modem or the terminal.

#include <cstdint>

namespace tellwav
{

// Protocol texts.
inline constexpr char LogOnPrefix[] = "\x1bPG";
inline constexpr char OkAnswer[] = "OK\r\n";
inline constexpr char LogoffAnswer[] = "\x1b\x04\r";
inline constexpr char GoAhead[] = "\x1b[p\r";
inline constexpr char AckAnswer[] = "\x06\r";
inline constexpr char NakAnswer[] = "\x15\r";
inline constexpr char RsAnswer[] = "\x1e\r";

// Length of `pattern` when it occurs in `text` (its first place stored in `position`), else 0;
// an empty pattern gives 0.
int FindSubstring(const char *text, const char *pattern, int *position);

// Adds one received byte to the input text of 100 characters: a backspace removes the last
// character, a NUL is stored as a blank, and the 100th character makes the next one start the
// text afresh.
void AppendReceivedByte(char *inputText, std::int16_t &inputLength, unsigned char byte);

struct Recognition {
    bool found = false;
    std::int16_t result = 0; // a WaitResult
    bool logged = false;     // the answer is written to the log
};

// Looks for the answers the current wait can end on, in their order of precedence.
Recognition RecogniseAnswer(const char *inputText, const char *expectedText);

} // namespace tellwav
