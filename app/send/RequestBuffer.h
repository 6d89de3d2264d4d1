#pragma once
// One zero-terminated text argument of the paging library, in a heap buffer of fixed capacity.

#include <QByteArray>
#include <QByteArrayView>
#include <cstddef>
#include <memory>

class RequestBuffer
{
public:
    // capacity counts the terminator; the buffer starts zero-filled, that is empty.
    explicit RequestBuffer(std::size_t capacity);

    // The library writes into some buffers (cuts, result text), so it gets a writable pointer.
    char *data() { return bytes_.get(); }
    const char *data() const { return bytes_.get(); }
    std::size_t capacity() const { return capacity_; }

    // Replaces the text; a text of capacity or more bytes keeps its first capacity - 1.
    // Returns false when the text had to be cut.
    bool assign(QByteArrayView text);

    // The text up to its terminator (never past the buffer, whatever the library left in it).
    QByteArray text() const;

private:
    std::size_t capacity_;
    std::unique_ptr<char[]> bytes_;
};
