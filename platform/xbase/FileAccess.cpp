/*
 * Wraps one POSIX descriptor and its path in a movable owner whose failures come back as a Status
 * naming the file. Reads and writes carry their own offset, so no file position is shared between
 * calls. Two kinds of lock hang on the descriptor: flock for the whole file, and byte ranges,
 * which all pass through rangeLock. RangeLock sits on top and ties one range to a scope through a
 * pointer to its File.
 */
#include "platform/xbase/FileAccess.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace xbase
{

namespace
{

// Copies the text at once, as a later strerror call may overwrite the buffer it returned.
std::string reason(int error)
{
    return std::strerror(error);
}

// Sets or clears one byte-range lock; `type` is F_RDLCK, F_WRLCK or F_UNLCK, so unlocking takes
// the same path as locking.
Status rangeLock(int fd, const std::string &path, short type, std::uint64_t offset,
                 std::uint64_t length, File::Wait wait)
{
    struct flock lock {
    };
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(offset);
    lock.l_len = static_cast<off_t>(length);
    lock.l_pid = 0; // required to be 0 for OFD locks
    const int command = wait == File::Wait::Yes ? F_OFD_SETLKW : F_OFD_SETLK;
    for (;;) {
        if (::fcntl(fd, command, &lock) == 0)
            return Status::ok();
        if (errno == EINTR)
            continue;
        // POSIX lets a conflict show up as either code. The message gives the inclusive range:
        // offset 0 with length 1 reads "bytes 0..0".
        if (errno == EAGAIN || errno == EACCES)
            return Status::error(path + ": locked by another user (bytes " +
                                     std::to_string(offset) + ".." +
                                     std::to_string(offset + length - 1) + ")",
                                 StatusKind::InUse);
        return Status::error(path + ": cannot lock: " + reason(errno), StatusKind::Io);
    }
}

} // namespace

File::~File()
{
    close();
}

File::File(File &&other) noexcept : fd_(other.fd_), path_(std::move(other.path_))
{
    // The source must forget the descriptor, or its destructor would close the one just handed
    // over.
    other.fd_ = -1;
}

File &File::operator=(File &&other) noexcept
{
    // A self-move would otherwise close the descriptor it is about to keep.
    if (this != &other) {
        close();
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
    }
    return *this;
}

Result<File> File::open(const std::string &path, OpenMode mode)
{
    // O_CLOEXEC keeps the descriptor out of programs started by exec; an inherited copy would keep
    // the locks alive after this File closes.
    const int flags = (mode == OpenMode::ReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC;
    int fd;
    do
        fd = ::open(path.c_str(), flags);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // Kept in a variable because both the message and the choice of status kind need it.
        const int error = errno;
        return Status::error(path + ": cannot open: " + reason(error),
                             error == ENOENT ? StatusKind::NotFound : StatusKind::Io);
    }
    struct stat st {
    };
    // A folder opens without error in read-only mode, so the type is checked on the open
    // descriptor.
    if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Status::error(path + ": not a regular file", StatusKind::Refused);
    }
    return File(fd, path);
}

Result<File> File::openLocked(const std::string &path, LockMode mode)
{
    auto file = open(path);
    if (!file)
        return file.status();
    // When the lock is refused, `file` goes out of scope here and closes the descriptor again.
    if (Status s = file->lockOpenMode(mode); !s)
        return s;
    return file;
}

Result<File> File::create(const std::string &path, bool truncateExisting)
{
    // O_EXCL makes the existence check and the creation one step, so two creators cannot both
    // succeed. With O_TRUNC an existing file is emptied by the open itself.
    const int flags = O_RDWR | O_CREAT | O_CLOEXEC | (truncateExisting ? O_TRUNC : O_EXCL);
    int fd;
    do
        fd = ::open(path.c_str(), flags, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return Status::error(path + ": cannot create: " + reason(errno), StatusKind::Io);
    return File(fd, path);
}

// Call it straight after the failing system call: it reads errno itself.
Status File::systemError(const char *what) const
{
    return Status::error(path_ + ": " + what + ": " + reason(errno), StatusKind::Io);
}

// Loops because pread may return less than asked before the end of the file. For 512 bytes at
// offset 0 of a 300-byte file, the first call gives 300, the second 0, and the result is 300.
Result<std::size_t> File::readSomeAt(std::uint64_t offset, std::span<std::uint8_t> buffer) const
{
    std::size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t n = ::pread(fd_, buffer.data() + done, buffer.size() - done,
                                  static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return systemError("cannot read");
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

Status File::readAt(std::uint64_t offset, std::span<std::uint8_t> buffer) const
{
    auto got = readSomeAt(offset, buffer);
    if (!got)
        return got.status();
    // Asking for 8 bytes at offset 510 of a 512-byte file gets 2, so the message says the file
    // ends at 512.
    if (*got != buffer.size())
        return Status::error(path_ + ": file ends at " + std::to_string(offset + *got) +
                             ", expected " + std::to_string(buffer.size()) + " bytes at offset " +
                             std::to_string(offset));
    return Status::ok();
}

Status File::readAt(std::uint64_t offset, std::span<std::byte> buffer) const
{
    return readAt(offset, std::span<std::uint8_t>(reinterpret_cast<std::uint8_t *>(buffer.data()),
                                                  buffer.size()));
}

// Writing past the end grows the file, and a gap left before `offset` reads as zeros. After a
// failure, the part already written stays in the file.
Status File::writeAt(std::uint64_t offset, std::span<const std::uint8_t> data)
{
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::pwrite(fd_, data.data() + done, data.size() - done,
                                   static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return systemError("cannot write");
        }
        done += static_cast<std::size_t>(n);
    }
    return Status::ok();
}

Status File::writeAt(std::uint64_t offset, std::span<const std::byte> data)
{
    return writeAt(offset, std::span<const std::uint8_t>(
                               reinterpret_cast<const std::uint8_t *>(data.data()), data.size()));
}

Result<std::uint64_t> File::size() const
{
    struct stat st {
    };
    if (::fstat(fd_, &st) != 0)
        return systemError("cannot read size");
    return static_cast<std::uint64_t>(st.st_size);
}

// A length beyond the current size extends the file with zeros.
Status File::truncate(std::uint64_t length)
{
    while (::ftruncate(fd_, static_cast<off_t>(length)) != 0) {
        if (errno != EINTR)
            return systemError("cannot truncate");
    }
    return Status::ok();
}

// Covers the contents, not the folder entry: a new or renamed file also needs syncDirectoryOf.
Status File::sync()
{
    if (::fdatasync(fd_) != 0)
        return systemError("cannot flush to disk");
    return Status::ok();
}

// Calling this on a File that already holds the lock converts it. flock does not convert in one
// step: a refused conversion can lose the lock held before.
Status File::lockOpenMode(LockMode mode)
{
    const int operation = (mode == LockMode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    for (;;) {
        if (::flock(fd_, operation) == 0)
            return Status::ok();
        if (errno == EINTR)
            continue;
        if (errno == EWOULDBLOCK)
            return Status::error(path_ + (mode == LockMode::Exclusive
                                              ? ": in use, cannot open exclusively"
                                              : ": opened exclusively by another user"),
                                 StatusKind::InUse);
        return systemError("cannot lock");
    }
}

void File::unlockOpenMode()
{
    if (fd_ >= 0)
        ::flock(fd_, LOCK_UN);
}

// The system wants a descriptor open for reading for a shared lock and open for writing for an
// exclusive one, so a ReadOnly file cannot take the latter.
Status File::lockRange(std::uint64_t offset, std::uint64_t length, LockMode mode, Wait wait)
{
    return rangeLock(fd_, path_, mode == LockMode::Shared ? F_RDLCK : F_WRLCK, offset, length,
                     wait);
}

Status File::lockRangeWithin(std::uint64_t offset, std::uint64_t length, LockMode mode,
                             std::chrono::milliseconds patience)
{
    // A steady clock, so setting the system time neither shortens nor stretches the wait.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    auto pause = std::chrono::microseconds(100);
    for (;;) {
        Status s = lockRange(offset, length, mode, Wait::No);
        // The deadline is looked at after the try, so even a patience of 0 makes one attempt.
        if (s || std::chrono::steady_clock::now() >= deadline)
            return s;
        std::this_thread::sleep_for(pause);
        // Pauses double from 100 microseconds: 100, 200, 400 and so on to 12800, then stay at
        // 20000.
        pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(20));
    }
}

Status File::unlockRange(std::uint64_t offset, std::uint64_t length)
{
    return rangeLock(fd_, path_, F_UNLCK, offset, length, Wait::No);
}

Status File::renameTo(const std::string &newPath)
{
    if (::rename(path_.c_str(), newPath.c_str()) != 0)
        return Status::error(path_ + ": cannot rename to " + newPath + ": " + reason(errno));
    // Changed only after success; on failure the File keeps the name it still has on disk.
    path_ = newPath;
    return Status::ok();
}

Status File::syncDirectoryOf(const std::string &path)
{
    const std::size_t slash = path.find_last_of('/');
    // The slash stays in, so "/t.dbf" gives "/" and not an empty name; "data/t.dbf" gives "data/",
    // and a bare "t.dbf" gives ".".
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return Status::error(dir + ": cannot open the folder: " + reason(errno));
    const bool synced = ::fsync(fd) == 0;
    // Saved before close, which may set errno itself.
    const int error = errno;
    ::close(fd);
    return synced ? Status::ok()
                  : Status::error(dir + ": cannot flush the folder to disk: " + reason(error));
}

void File::close()
{
    if (fd_ >= 0) {
        ::close(fd_);
        // Makes a second close, or the destructor after an explicit one, do nothing.
        fd_ = -1;
    }
}

// The lock keeps a pointer to `file`, which must outlive it and not be moved meanwhile. Ranges
// locked through the same File never conflict with each other, and releasing one also unlocks any
// part it shares with another.
Result<RangeLock> RangeLock::take(File &file, std::uint64_t offset, std::uint64_t length,
                                  File::LockMode mode, File::Wait wait)
{
    if (Status s = file.lockRange(offset, length, mode, wait); !s)
        return s;
    return RangeLock(&file, offset, length);
}

Result<RangeLock> RangeLock::takeWithin(File &file, std::uint64_t offset, std::uint64_t length,
                                        File::LockMode mode, std::chrono::milliseconds patience)
{
    if (Status s = file.lockRangeWithin(offset, length, mode, patience); !s)
        return s;
    return RangeLock(&file, offset, length);
}

RangeLock::RangeLock(RangeLock &&other) noexcept
    : file_(other.file_), offset_(other.offset_), length_(other.length_)
{
    other.file_ = nullptr;
}

RangeLock &RangeLock::operator=(RangeLock &&other) noexcept
{
    if (this != &other) {
        // Gives up the range held so far before taking over the other, which would otherwise stay
        // locked with no owner.
        release();
        file_ = other.file_;
        offset_ = other.offset_;
        length_ = other.length_;
        other.file_ = nullptr;
    }
    return *this;
}

RangeLock::~RangeLock()
{
    release();
}

void RangeLock::release()
{
    // A null pointer means nothing is held, so releasing twice is harmless. The unlock result is
    // dropped because the destructor, which also comes here, cannot report it.
    if (file_) {
        (void)file_->unlockRange(offset_, length_);
        file_ = nullptr;
    }
}

} // namespace xbase
