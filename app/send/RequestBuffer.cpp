/*
 * Keeps a fixed-size text terminated on the way into the library and bounded on the way out.
 */
#include "RequestBuffer.h"

#include <algorithm>
#include <cstring>

// At least one byte, so there is always room for the terminator.
RequestBuffer::RequestBuffer(std::size_t capacity)
    : capacity_(std::max<std::size_t>(capacity, 1)), bytes_(new char[capacity_]())
{
}

bool RequestBuffer::assign(QByteArrayView text)
{
    const auto size = static_cast<std::size_t>(text.size());
    const std::size_t kept = std::min(size, capacity_ - 1);
    std::memcpy(bytes_.get(), text.data(), kept);
    // Clears the whole tail, which ends the text and removes the rest of a longer earlier one.
    // With capacity 16, a 16-byte text keeps 15.
    std::memset(bytes_.get() + kept, 0, capacity_ - kept);
    return kept == size;
}

QByteArray RequestBuffer::text() const
{
    const char *end = static_cast<const char *>(std::memchr(bytes_.get(), 0, capacity_));
    const std::size_t length = end ? static_cast<std::size_t>(end - bytes_.get()) : capacity_;
    return QByteArray(bytes_.get(), static_cast<qsizetype>(length));
}
