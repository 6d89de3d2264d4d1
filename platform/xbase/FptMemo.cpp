/*
 * Keeps memo texts in numbered blocks of one file and hands out the block number where each
 * starts. Reading goes through locate, which checks a run against the header and the file size
 * before its length is believed. Writing appends at nextFree_ and moves that number on; in shared
 * use it first locks byte 0 and reloads the header, so writers do not pick the same block. Bulk
 * mode gathers runs in memory instead, and sync() writes them out, then the header. Block 0 stands
 * for "no memo" throughout.
 */
#include "platform/xbase/FptMemo.h"

#include "platform/xbase/CdxEndian.h"

#include <algorithm>
#include <array>
#include <vector>

namespace xbase
{

using cdx::getBe32;
using cdx::putBe32;

namespace
{

constexpr std::uint64_t kLockOffset = 0;

std::uint16_t getBe16(const std::uint8_t *p)
{
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

// Rounds up to whole blocks, counting the 8-byte head. With 64-byte blocks, 56 bytes of text fit
// in one: (56 + 8 + 63) / 64 = 1; 57 bytes take two.
std::uint64_t blocksFor(std::uint64_t length, std::uint32_t blockSize)
{
    return (length + 8 + blockSize - 1) / blockSize;
}

} // namespace

Status FptMemo::create(const std::string &path, bool replace)
{
    auto file = File::create(path, replace);
    if (!file)
        return file.status();
    std::array<std::uint8_t, fpt::kHeaderSize> header{};
    // 512 / 64 = 8: the first block after the header is the first free one.
    putBe32(header.data(), fpt::kHeaderSize / fpt::kDefaultBlockSize);
    header[6] = static_cast<std::uint8_t>(fpt::kDefaultBlockSize >> 8);
    header[7] = static_cast<std::uint8_t>(fpt::kDefaultBlockSize);
    if (Status s = file->writeAt(0, header); !s)
        return s;
    return file->sync();
}

Result<FptMemo> FptMemo::open(const std::string &path, bool exclusive)
{
    auto file = File::openLocked(path, openModeLock(exclusive));
    if (!file)
        return file.status();
    return adopt(std::move(*file), exclusive);
}

// Expects the caller to have taken the open-mode lock already, since none is taken here;
// `exclusive` must match it, because it turns off the locking in write().
Result<FptMemo> FptMemo::adopt(File file, bool exclusive)
{
    FptMemo memo(std::move(file), exclusive);
    if (Status s = memo.readHeader(); !s)
        return s;
    return memo;
}

Status FptMemo::readHeader()
{
    std::array<std::uint8_t, 8> bytes{};
    if (Status s = file_.readAt(0, bytes); !s)
        return Status::error(file_.path() + ": damaged memo file: header shorter than 8 bytes");
    const std::uint32_t blockSize = getBe16(bytes.data() + 6);
    const std::uint32_t nextFree = getBe32(bytes.data());
    if (blockSize == 0)
        return Status::error(file_.path() + ": damaged memo file: block size 0");
    // Multiplied in 64 bits, so a large block number cannot wrap. With 64-byte blocks, 7 gives 448
    // and is refused, while 8 gives 512 and passes.
    if (std::uint64_t(nextFree) * blockSize < fpt::kHeaderSize)
        return Status::error(file_.path() + ": damaged memo file: next free block " +
                             std::to_string(nextFree) + " lies inside the header");
    // Set only once both checks pass, so a failed re-read leaves the earlier values in place.
    blockSize_ = blockSize;
    nextFree_ = nextFree;
    return Status::ok();
}

Status FptMemo::writePending()
{
    if (pending_.empty())
        return Status::ok();
    if (Status s = file_.writeAt(pendingStart_, pending_); !s)
        return s;
    // Keeps the remembered size in step; otherwise locate would take the memos just written as
    // lying past the end.
    if (knownSize_)
        knownSize_ = std::max<std::uint64_t>(*knownSize_, pendingStart_ + pending_.size());
    // Cleared only after the write succeeds, so after a failure the runs are still there for
    // another try at the same offset.
    pending_.clear();
    return Status::ok();
}

Status FptMemo::sync()
{
    // Later memos go straight to the file again, each with its own header update.
    bulk_ = false;
    if (Status s = writePending(); !s)
        return s;
    if (headerPending_) {
        std::array<std::uint8_t, 4> next{};
        putBe32(next.data(), nextFree_);
        if (Status s = file_.writeAt(0, next); !s)
            return s;
        headerPending_ = false;
    }
    return file_.sync();
}

Result<std::uint64_t> FptMemo::fileSize()
{
    // In shared use the size is asked for each time, as another writer may have grown the file.
    if (exclusive_ && knownSize_)
        return *knownSize_;
    auto size = file_.size();
    if (size && exclusive_)
        knownSize_ = *size;
    return size;
}

Result<FptMemo::Run> FptMemo::locate(std::uint32_t block, std::string *text)
{
    // Bulk memos still in memory must reach the file first, because everything below reads from
    // there.
    if (Status s = writePending(); !s)
        return s;
    const std::string where = file_.path() + ": damaged memo file: block " + std::to_string(block);
    const std::uint64_t start = std::uint64_t(block) * blockSize_;
    if (start < fpt::kHeaderSize)
        return Status::error(where + " lies inside the header");
    if (block >= nextFree_) {
        // Another writer may have added memos since the header was read.
        if (Status s = readHeader(); !s)
            return s;
        if (block >= nextFree_)
            return Status::error(where + " is at or past the next free block " +
                                 std::to_string(nextFree_));
    }
    auto size = fileSize();
    if (!size)
        return size.status();
    // The 8-byte head must fit before it is read. This also means `*size - start` below cannot
    // wrap and `want` is at least 8.
    if (start + 8 > *size)
        return Status::error(where + " lies past the end of the file");
    // The head and, for a reader, as much of the text as one block's worth of bytes holds: most
    // memos take one read.
    std::array<std::uint8_t, 512> first{};
    const std::size_t want =
        text ? std::size_t(std::min<std::uint64_t>(first.size(), *size - start)) : 8;
    if (Status s = file_.readAt(start, std::span<std::uint8_t>(first.data(), want)); !s)
        return s;
    const std::uint32_t type = getBe32(first.data());
    const std::uint32_t length = getBe32(first.data() + 4);
    if (type > 2)
        return Status::error(where + " has type " + std::to_string(type));
    // The sum is 64-bit because `start` is, so a damaged length near 4 GiB cannot wrap. Checking
    // it here also keeps the resize below within the size of the file.
    if (start + 8 + length > *size)
        return Status::error(where + ": length " + std::to_string(length) +
                             " runs past the end of the file");
    if (text) {
        text->assign(reinterpret_cast<const char *>(first.data()) + 8,
                     std::min<std::size_t>(length, want - 8));
        // Fetches what the first read did not hold. For a 1000-byte memo that read brings 512
        // bytes, 504 of them text, and the other 496 come from start + 512.
        if (text->size() < length) {
            const std::size_t have = text->size();
            text->resize(length);
            if (Status s = file_.readAt(
                    start + 8 + have,
                    std::span<std::uint8_t>(reinterpret_cast<std::uint8_t *>(text->data()) + have,
                                            length - have));
                !s)
                return s;
        }
    }
    return Run{start, length};
}

Result<std::string> FptMemo::read(std::uint32_t block)
{
    if (block == 0)
        return std::string();
    std::string text;
    if (auto run = locate(block, &text); !run)
        return run.status();
    return text;
}

Result<std::uint32_t> FptMemo::blocksUsed(std::uint32_t block)
{
    if (block == 0)
        return std::uint32_t(0);
    auto run = locate(block);
    if (!run)
        return run.status();
    return static_cast<std::uint32_t>(blocksFor(run->length, blockSize_));
}

Result<std::uint32_t> FptMemo::write(std::string_view text, bool doSync)
{
    if (text.empty())
        return std::uint32_t(0);
    // The length field has 32 bits; the 8 taken off leave room for the head.
    if (text.size() > 0xFFFFFFFFull - 8)
        return Status::error(file_.path() + ": memo of " + std::to_string(text.size()) +
                             " bytes is too long");
    // Declared outside the branch so that the lock lasts until return, after the new header is
    // written. Released earlier, it would let another writer read the old next free block and
    // write over this run.
    RangeLock lock;
    if (!exclusive_) {
        auto taken = RangeLock::take(file_, kLockOffset, 1, File::LockMode::Exclusive);
        if (!taken)
            return taken.status();
        lock = std::move(*taken);
        if (Status s = readHeader(); !s)
            return s;
    }
    const std::uint64_t needed = blocksFor(text.size(), blockSize_);
    // Block numbers are 32-bit in the header, so the next free one must still fit after this run.
    if (std::uint64_t(nextFree_) + needed > 0xFFFFFFFFull)
        return Status::error(file_.path() + ": memo file is full");
    const std::uint32_t block = nextFree_;
    if (bulk_) {
        // One offset serves the whole buffer: each run fills whole blocks and starts where the
        // last one ended, so the runs lie in memory as they will in the file.
        if (pending_.empty())
            pendingStart_ = std::uint64_t(block) * blockSize_;
        const std::size_t at = pending_.size();
        pending_.resize(at + needed * blockSize_, 0);
        putBe32(pending_.data() + at, fpt::kTypeText);
        putBe32(pending_.data() + at + 4, static_cast<std::uint32_t>(text.size()));
        std::copy(text.begin(), text.end(), pending_.begin() + static_cast<std::ptrdiff_t>(at + 8));
        nextFree_ = static_cast<std::uint32_t>(nextFree_ + needed);
        // The header on disk still has the old next free block until sync() writes the new one.
        headerPending_ = true;
        // Goes out once 256 KiB have gathered, which bounds the memory to about that plus the last
        // memo.
        if (pending_.size() >= (256u << 10))
            if (Status s = writePending(); !s)
                return s;
        return block;
    }

    std::vector<std::uint8_t> run(8 + text.size());
    putBe32(run.data(), fpt::kTypeText);
    putBe32(run.data() + 4, static_cast<std::uint32_t>(text.size()));
    std::copy(text.begin(), text.end(), run.begin() + 8);
    // Pad the run to whole blocks so the next free block always lies at the file's end.
    run.resize(needed * blockSize_, 0);
    if (Status s = file_.writeAt(std::uint64_t(block) * blockSize_, run); !s)
        return s;
    if (knownSize_)
        knownSize_ =
            std::max<std::uint64_t>(*knownSize_, std::uint64_t(block) * blockSize_ + run.size());
    nextFree_ = static_cast<std::uint32_t>(nextFree_ + needed);
    std::array<std::uint8_t, 4> next{};
    putBe32(next.data(), nextFree_);
    if (doSync) // the run must be on disk before the header points past it
        if (Status s = file_.sync(); !s)
            return s;
    if (Status s = file_.writeAt(0, next); !s)
        return s;
    // The second flush puts the header on disk before the caller gets a block number to store in a
    // record.
    if (doSync)
        if (Status s = file_.sync(); !s)
            return s;
    return block;
}

} // namespace xbase
