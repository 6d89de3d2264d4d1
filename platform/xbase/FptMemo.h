#pragma once
// The memo file (.fpt): a 512-byte header (next free block and block size, big-endian) and memos
// stored as runs of blocks, each run starting with its type and length (big-endian).
//
// Every memo written goes to the next free block, a replaced one too: its old blocks stay as they
// were until the record points elsewhere, so a crash while the new text is written loses nothing
// (pack gives the space back). Allocation takes the exclusive lock on byte 0 that other
// FoxPro-family writers take, and re-reads the header under it.

#include "platform/xbase/FileAccess.h"
#include "platform/xbase/Status.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xbase
{

namespace fpt
{
inline constexpr std::uint32_t kHeaderSize = 512;
inline constexpr std::uint32_t kDefaultBlockSize = 64;
inline constexpr std::uint32_t kTypeText = 1;
} // namespace fpt

class FptMemo
{
public:
    FptMemo() = default;
    // Writes an empty memo file (block size 64, next free block 8). Fails if it exists unless
    // `replace`.
    static Status create(const std::string &path, bool replace = false);
    // Opens the memo file and takes the whole-file open-mode lock. Checks the header.
    static Result<FptMemo> open(const std::string &path, bool exclusive);
    // The same over a file already opened and locked.
    static Result<FptMemo> adopt(File file, bool exclusive);

    bool isOpen() const { return file_.isOpen(); }
    const std::string &path() const { return file_.path(); }
    std::uint32_t blockSize() const { return blockSize_; }

    // The text of the memo starting at `block` ("" for block 0). A block inside the header, past
    // the file or the next free block, a type other than 0..2, or a length running past the end
    // is refused as damage.
    Result<std::string> read(std::uint32_t block);
    // How many blocks the memo starting at `block` takes (0 for block 0), checked as read() does.
    Result<std::uint32_t> blocksUsed(std::uint32_t block);
    // Stores `text` in fresh blocks. Returns the block to reference (0 for an empty text). Synced
    // to disk unless `sync` is false.
    Result<std::uint32_t> write(std::string_view text, bool sync = true);
    // Puts every memo written on disk (and, after bulk writes, the header).
    Status sync();
    // For a memo file written from scratch and not yet in use (a pack's new one), exclusive
    // only: new memos gather in memory and go out in large writes, the header with sync(),
    // which ends it.
    void beginBulkWrite() { bulk_ = exclusive_; }
    File &file() { return file_; }

private:
    FptMemo(File file, bool exclusive) : file_(std::move(file)), exclusive_(exclusive) {}
    struct Run {
        std::uint64_t start;
        std::uint32_t length;
    };
    // Checks the run at `block`; with `text`, reads its text too.
    Result<Run> locate(std::uint32_t block, std::string *text = nullptr);
    // The file's size; known without asking once read in exclusive use (only this open writes).
    Result<std::uint64_t> fileSize();
    Status readHeader();

    File file_;
    std::uint32_t blockSize_ = fpt::kDefaultBlockSize;
    std::uint32_t nextFree_ = 0;
    bool exclusive_ = false; // nobody else writes: no lock, no re-reading the header
    std::optional<std::uint64_t> knownSize_;
    bool bulk_ = false;
    bool headerPending_ = false;
    std::vector<std::uint8_t> pending_; // bulk memos not yet written, from pendingStart_
    std::uint64_t pendingStart_ = 0;
    Status writePending();
};

} // namespace xbase
