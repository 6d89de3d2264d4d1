#pragma once
// One paging call from its arguments to its result: the checks, the session record, the port,
// the status window and the nested event loop in which the session runs.

#include <cstdint>

namespace tellwav
{

enum class EntryPoint { KestrelPage, SendAlphaPage, Combined };

// The caller's texts; null counts as empty. Texts cut in place must be writable.
struct PageArguments {
    char *portName = nullptr;
    char *speed = nullptr;
    char *initScript = nullptr;
    char *dialCommand = nullptr;
    char *numberText = nullptr;
    char *pagerIds = nullptr;
    char *blockLimit = nullptr;
    char *messages = nullptr;
    char *logPath = nullptr;
    char *result = nullptr;
    char *reserved[3] = {nullptr, nullptr, nullptr};
    char *minimize = nullptr;
    char *dialSuffix = nullptr;
    char *extraSeconds = nullptr;
    int top = 150;
    int left = 250;
};

// The smallest block limit with which every block makes progress, and the largest blockText
// holds.
inline constexpr int MinBlockLimit = 6;
inline constexpr int MaxBlockLimit = 1003;

// Clears the session record and fills it from the arguments, cutting the caller's texts where
// they are too long, and makes the checks that need no port. 0, or the code of the refusal
// (also set as the session's result).
int PrepareSession(const PageArguments &arguments, EntryPoint entry);

std::int16_t RunPagingRequest(const PageArguments &arguments, EntryPoint entry);

// KESTRELPAGECOMBINED: takes the request text apart and runs it. The text is only read.
std::int16_t RunCombinedRequest(const char *request, char *result);

} // namespace tellwav
