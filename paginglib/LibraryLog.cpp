#include "LibraryLog.h"

#include "PagingSession.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tellwav
{

void WriteLogLine(const char *text)
{
    const char *path = Session().logPath;
    if (path[0] == '\0')
        return;
    // O_APPEND: every line lands at the end even if another writer has the file open.
    int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0)
        return;
    std::size_t n = text ? std::strlen(text) : 0;
    // One write per line, so a line is never interleaved with another process's output.
    char line[ScratchCapacity + 3];
    if (n > ScratchCapacity)
        n = ScratchCapacity;
    if (n)
        std::memcpy(line, text, n);
    line[n] = '\r';
    line[n + 1] = '\n';
    [[maybe_unused]] ssize_t written = ::write(fd, line, n + 2);
    ::close(fd);
}

void WriteLogFormat(const char *pattern, ...)
{
    char *scratch = ScratchLine();
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(scratch, ScratchCapacity + 1, pattern, args);
    va_end(args);
    WriteLogLine(scratch);
}

} // namespace tellwav
