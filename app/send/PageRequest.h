#pragma once
// The arguments of one KESTRELPAGE call, owned by one send: every text buffer is taken from the
// heap when the request is made and released when it goes out of scope.
//
// Capacities count the terminator. Each is larger than the point at which the library cuts that
// text in the caller's buffer, so the library never writes past one.

#include "RequestBuffer.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

enum class RequestArg {
    PortName,
    Speed,
    InitScript,
    DialCommand,
    NumberText,
    PagerIds,
    BlockLimit,
    Messages,
    LogPath,
    Result,
    Reserved1,
    Reserved2,
    Reserved3,
    Minimize,
    DialSuffix,
    ExtraSeconds,
};
inline constexpr int RequestArgCount = 16;

class PageRequest
{
public:
    PageRequest();
    PageRequest(PageRequest &&) noexcept = default;
    PageRequest &operator=(PageRequest &&) noexcept = default;
    PageRequest(const PageRequest &) = delete;
    PageRequest &operator=(const PageRequest &) = delete;

    static std::size_t capacity(RequestArg arg);

    char *data(RequestArg arg) { return buffer(arg).data(); }
    QByteArray bytes(RequestArg arg) const { return buffer(arg).text(); }
    // Texts go to the library as Latin-1, the code page of the tables they come from; a
    // character outside it becomes "?".
    QString text(RequestArg arg) const;

    // Replaces a text, cut to the buffer's capacity. Returns false when it was cut; the cut is
    // also remembered for wasCut().
    bool set(RequestArg arg, const QString &text);
    bool wasCut(RequestArg arg) const { return cut_[index(arg)]; }

    // The page goes to a pager that takes only digits: the number text is exactly "DIRECT".
    bool isNumericOnly() const;

    std::int16_t windowTop = 0;
    std::int16_t windowLeft = 0;
    bool debugMode = false;

private:
    static std::size_t index(RequestArg arg) { return static_cast<std::size_t>(arg); }
    RequestBuffer &buffer(RequestArg arg) { return buffers_[index(arg)]; }
    const RequestBuffer &buffer(RequestArg arg) const { return buffers_[index(arg)]; }

    std::vector<RequestBuffer> buffers_;
    std::vector<bool> cut_;
};
