#include "PageRequest.h"

#include <array>

namespace
{

// In argument order. The minimise flag is a constant "Y" in every send.
constexpr std::array<std::size_t, RequestArgCount> Capacities = {
    16,   // port name
    16,   // speed
    128,  // modem initialisation
    62,   // dial command
    128,  // number text
    3048, // pager ids
    62,   // block limit
    1024, // messages
    128,  // log path
    201,  // result, written by the library
    128,  // reserved
    128,  // reserved
    128,  // reserved
    2,    // minimise flag
    355,  // dial suffix
    32,   // extra connect seconds
};

} // namespace

PageRequest::PageRequest() : cut_(RequestArgCount, false)
{
    buffers_.reserve(RequestArgCount);
    for (std::size_t capacity : Capacities)
        buffers_.emplace_back(capacity);
}

std::size_t PageRequest::capacity(RequestArg arg)
{
    return Capacities[index(arg)];
}

QString PageRequest::text(RequestArg arg) const
{
    return QString::fromLatin1(bytes(arg));
}

bool PageRequest::set(RequestArg arg, const QString &text)
{
    const bool whole = buffer(arg).assign(text.toLatin1());
    cut_[index(arg)] = !whole;
    return whole;
}

bool PageRequest::isNumericOnly() const
{
    return bytes(RequestArg::NumberText) == "DIRECT";
}
