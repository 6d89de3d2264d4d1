#pragma once
// One open file of the engine: positioned whole reads and writes, size, truncate, fsync, the
// whole-file open-mode lock and byte-range locks.
//
// Byte-range locks are Linux open-file-description locks (F_OFD_SETLK/F_OFD_SETLKW): they belong
// to this File's descriptor, so two Files on the same path conflict even inside one process, and
// closing some other descriptor of the file never drops them. The open-mode lock is flock(), the
// whole-file lock other xBase programs on Linux take for shared and exclusive opens; it too is
// per open file description.
//
// A read that finds fewer bytes than asked is corruption (the caller asked for bytes the file
// claims to have), reported as a Status naming the file.

#include "platform/xbase/Status.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace xbase
{

class File
{
public:
    enum class OpenMode { ReadOnly, ReadWrite };
    enum class LockMode { Shared, Exclusive };
    enum class Wait { No, Yes };

    File() = default;
    ~File();
    File(File &&other) noexcept;
    File &operator=(File &&other) noexcept;
    File(const File &) = delete;
    File &operator=(const File &) = delete;

    // Opens an existing file. Fails (naming the path and the system's reason) if it is missing.
    static Result<File> open(const std::string &path, OpenMode mode = OpenMode::ReadWrite);
    // Opens an existing file for reading and writing and takes its open-mode lock (see
    // lockOpenMode): how a table's files are opened.
    static Result<File> openLocked(const std::string &path, LockMode mode);
    // Creates a new file; fails if it already exists unless `truncateExisting`.
    static Result<File> create(const std::string &path, bool truncateExisting = false);

    bool isOpen() const { return fd_ >= 0; }
    const std::string &path() const { return path_; }
    int descriptor() const { return fd_; }

    // Reads exactly buffer.size() bytes at `offset`; a short read is reported as corruption
    // ("<path>: file ends at N, expected M bytes at offset O").
    Status readAt(std::uint64_t offset, std::span<std::byte> buffer) const;
    Status readAt(std::uint64_t offset, std::span<std::uint8_t> buffer) const;
    // Reads up to buffer.size() bytes; returns how many were there (0 at or past the end).
    Result<std::size_t> readSomeAt(std::uint64_t offset, std::span<std::uint8_t> buffer) const;
    // Writes all of `data` at `offset`, retrying partial writes.
    Status writeAt(std::uint64_t offset, std::span<const std::uint8_t> data);
    Status writeAt(std::uint64_t offset, std::span<const std::byte> data);

    Result<std::uint64_t> size() const;
    Status truncate(std::uint64_t length);
    // fdatasync: the data and the size are on disk when this returns.
    Status sync();

    // Whole-file open-mode lock (flock), never waiting: fails when another open holds a
    // conflicting one. Shared opens coexist; an exclusive one excludes every other open.
    Status lockOpenMode(LockMode mode);
    void unlockOpenMode();

    // Byte-range lock of [offset, offset + length). With Wait::No a conflict fails at once with a
    // message naming the file; with Wait::Yes it blocks until granted (EINTR is retried).
    Status lockRange(std::uint64_t offset, std::uint64_t length, LockMode mode,
                     Wait wait = Wait::Yes);
    Status unlockRange(std::uint64_t offset, std::uint64_t length);
    // Like lockRange, retrying for at most `patience` before reporting the conflict: for locks
    // another program may hold for as long as its user edits a record.
    Status lockRangeWithin(std::uint64_t offset, std::uint64_t length, LockMode mode,
                           std::chrono::milliseconds patience);

    // Renames the file (replacing whatever `newPath` names) and from then on goes by the new
    // name; the descriptor and its locks stay.
    Status renameTo(const std::string &newPath);
    // Makes renames and removals in the folder of `path` durable.
    static Status syncDirectoryOf(const std::string &path);

    void close();

private:
    File(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    Status systemError(const char *what) const;

    int fd_ = -1;
    std::string path_;
};

inline File::LockMode openModeLock(bool exclusive)
{
    return exclusive ? File::LockMode::Exclusive : File::LockMode::Shared;
}

// Holds a byte-range lock for a scope; releases it on destruction.
class RangeLock
{
public:
    RangeLock() = default;
    static Result<RangeLock> take(File &file, std::uint64_t offset, std::uint64_t length,
                                  File::LockMode mode, File::Wait wait = File::Wait::Yes);
    static Result<RangeLock> takeWithin(File &file, std::uint64_t offset, std::uint64_t length,
                                        File::LockMode mode, std::chrono::milliseconds patience);
    RangeLock(RangeLock &&other) noexcept;
    RangeLock &operator=(RangeLock &&other) noexcept;
    RangeLock(const RangeLock &) = delete;
    RangeLock &operator=(const RangeLock &) = delete;
    ~RangeLock();
    void release();
    bool held() const { return file_ != nullptr; }

private:
    RangeLock(File *file, std::uint64_t offset, std::uint64_t length)
        : file_(file), offset_(offset), length_(length)
    {
    }
    File *file_ = nullptr;
    std::uint64_t offset_ = 0;
    std::uint64_t length_ = 0;
};

} // namespace xbase
