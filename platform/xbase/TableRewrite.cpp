// Re-index and pack: both write whole new files beside the old ones and rename them into place,
// so that a crash part way never leaves a table that no program can open.
//
// Re-index writes NAME.cdx.new; its rename over NAME.cdx is the whole change.
//
// Pack writes NAME.dbf.pack (created first, renamed last of the new files' writing), then
// NAME.fpt.pack and NAME.cdx.pack beside it. Renaming NAME.dbf.pack over NAME.dbf commits the
// pack; the memo file and the index follow. So at the next open, a NAME.dbf.pack still there
// means the pack never happened (its files are removed), while NAME.fpt.pack or NAME.cdx.pack
// without it mean it did (they are renamed into place).

#include "platform/xbase/TableRewrite.h"

#include "platform/xbase/KeySorter.h"
#include "platform/xbase/PathCase.h"
#include "platform/xbase/TableImpl.h"

#include <cstdio>
#include <malloc.h>

namespace xbase
{

namespace
{

struct PackFiles {
    std::string dbf, memo, index;
    explicit PackFiles(const std::string &tablePath)
        : dbf(tablePath + ".pack"), memo(companionPath(tablePath, ".fpt") + ".pack"),
          index(companionPath(tablePath, ".cdx") + ".pack")
    {
    }
};

std::string newIndexPath(const std::string &tablePath)
{
    return companionPath(tablePath, ".cdx") + ".new";
}

void removeFile(const std::string &path)
{
    std::remove(path.c_str());
}

struct NewIndex {
    std::unique_ptr<File> file;
    std::unique_ptr<CdxIndex> index;
};

// A new index file at `path` with the table's tags, each filled from its sorter, synced.
Result<NewIndex> writeIndex(const std::vector<CdxTagInfo> &tags, const std::string &path,
                            std::uint32_t maxRecno,
                            std::vector<std::unique_ptr<KeySorter>> &sorters)
{
    auto file = File::create(path, true);
    if (!file)
        return file.status();
    if (Status s = file->lockOpenMode(File::LockMode::Exclusive); !s)
        return s;
    NewIndex out;
    out.file = std::make_unique<File>(std::move(*file));
    // Synced once, whole, by the commit below: nothing opens it before its rename.
    auto index = CdxIndex::create(*out.file, cdx::Pager::kDefaultCachePages, false);
    if (!index)
        return withFile(path, index.status());
    out.index = std::move(*index);
    for (std::size_t i = 0; i < tags.size(); ++i) {
        const CdxTagInfo &tag = tags[i];
        auto tagNo =
            out.index->addTag(tag.name, tag.keyExpression, tag.forExpression, tag.keyLength);
        if (!tagNo)
            return withFile(path, tagNo.status());
        Status filled = out.index->fillTag(*tagNo, maxRecno, [&](cdx::BulkBuilder &builder) {
            return sorters[i]->drain(
                [&](std::string_view k, std::uint32_t r) { return builder.add(k, r); });
        });
        sorters[i].reset(); // its memory and temporary file go before the next tag
        if (!filled)
            return withFile(path, filled);
    }
    if (Status s = out.index->commit(); !s)
        return withFile(path, s);
    return out;
}

// One sorter per tag; their memory is shared out once the keys are surveyed.
std::vector<std::unique_ptr<KeySorter>> sortersFor(const Table::Impl &d)
{
    std::vector<std::unique_ptr<KeySorter>> sorters;
    for (const Expression &key : d.keys)
        sorters.push_back(std::make_unique<KeySorter>(static_cast<std::size_t>(key.length())));
    return sorters;
}

// The old index is closed while the new one is built (it is replaced anyway), so that its page
// and node caches never add to the sort's memory; its file stays open, and locked, until the new
// one takes its name. A rewrite that fails opens it again.
class OldIndexClosed
{
public:
    explicit OldIndexClosed(Table::Impl &d) : d_(d)
    {
        if (!d.index)
            return;
        tags_ = d.index->tags();
        d.index.reset();
        d.indexStore = nullptr;
        closed_ = true;
        // The freed pages go back to the system, or they would stay resident under the sort's.
        malloc_trim(0);
    }
    ~OldIndexClosed() { (void)reopen(Status::ok()); } // a path that forgot to say
    OldIndexClosed(const OldIndexClosed &) = delete;
    OldIndexClosed &operator=(const OldIndexClosed &) = delete;
    const std::vector<CdxTagInfo> &tags() const { return tags_; }
    // After a failure: the old index back in use; `failure` unless that fails too.
    Status reopen(Status failure)
    {
        if (!closed_ || d_.index)
            return failure;
        closed_ = false;
        Status s = d_.attachIndex(std::move(d_.indexFile));
        return s ? failure : s.prefixed(failure.message() + "; then ");
    }
    void replaced() { closed_ = false; }

private:
    Table::Impl &d_;
    std::vector<CdxTagInfo> tags_;
    bool closed_ = false;
};

// The new index replaces the old one under the old one's name.
Status installIndex(Table::Impl &d, NewIndex &built)
{
    if (Status s = built.file->renameTo(d.indexPath); !s)
        return s;
    built.index.reset();
    return d.attachIndex(std::move(built.file));
}

Status checkRewritable(Table::Impl &d, const char *what)
{
    if (Status s = d.checkWritable(); !s)
        return s;
    if (!d.exclusive())
        return Status::error(d.path + ": " + what + " needs the table opened exclusively",
                             StatusKind::Refused);
    if (d.uncommittedIndexChanges)
        if (Status s = d.commitIndex(); !s)
            return s;
    return d.dbf.refreshCount();
}

} // namespace

Status recoverInterruptedRewrite(const std::string &tablePath)
{
    const PackFiles pack(tablePath);
    const std::string newIndex = newIndexPath(tablePath);
    if (!fileExists(pack.dbf) && !fileExists(pack.memo) && !fileExists(pack.index) &&
        !fileExists(newIndex))
        return Status::ok();
    // Only with the table to ourselves: a pack in progress elsewhere holds it exclusively.
    auto table = File::open(tablePath);
    if (!table || !table->lockOpenMode(File::LockMode::Exclusive))
        return Status::ok();
    removeFile(newIndex);
    if (fileExists(pack.dbf)) {
        removeFile(pack.memo);
        removeFile(pack.index);
        removeFile(pack.dbf);
    } else {
        for (const auto &[from, to] : {std::pair{pack.memo, companionPath(tablePath, ".fpt")},
                                       std::pair{pack.index, companionPath(tablePath, ".cdx")}})
            if (fileExists(from) && std::rename(from.c_str(), to.c_str()) != 0)
                return Status::error(from + ": cannot finish an interrupted pack");
    }
    return File::syncDirectoryOf(tablePath);
}

Status Table::reindex()
{
    Impl &d = *impl_;
    if (Status s = checkRewritable(d, "re-indexing"); !s)
        return s;
    if (!d.index)
        return Status::ok();
    auto sorters = sortersFor(d);
    OldIndexClosed old(d);
    if (Status s = d.sortKeys(sorters); !s)
        return old.reopen(s);
    const std::string path = newIndexPath(d.path);
    auto built = writeIndex(old.tags(), path, d.dbf.recordCount(), sorters);
    if (!built) {
        removeFile(path);
        return old.reopen(built.status());
    }
    old.replaced();
    if (Status s = installIndex(d, *built); !s)
        return s;
    return File::syncDirectoryOf(d.path);
}

namespace
{

// The keys the live records will have once packed (numbered as copyLiveRecords() numbers them),
// surveyed.
Status surveyLiveKeys(Table::Impl &d, std::vector<std::unique_ptr<KeySorter>> &sorters)
{
    const std::uint32_t count = d.dbf.recordCount();
    KeySurvey survey(d, sorters);
    std::uint32_t kept = 0;
    Status scanned = d.dbf.scan(1, count, [&](std::uint32_t, std::string_view rec) {
        if (rec[0] != '*')
            survey.note(rec, ++kept);
    });
    survey.finish();
    return scanned;
}

// Copies the live records into `out` (header, records, end-of-file byte), their memos into
// `memo`, and their keys into the sorters. Returns the number kept.
Result<std::uint32_t> copyLiveRecords(Table::Impl &d, File &out, FptMemo *memo,
                                      std::vector<std::unique_ptr<KeySorter>> &sorters)
{
    const DbfHeader &header = d.dbf.header();
    std::vector<std::uint8_t> head(header.headerLength);
    if (Status s = d.dbf.file().readAt(0, head); !s)
        return s;
    std::vector<std::size_t> memoFields;
    for (std::size_t i = 0; i < d.layout->size(); ++i)
        if ((*d.layout)[i].type == FieldType::Memo && memo)
            memoFields.push_back(i);

    std::uint32_t kept = 0;
    std::uint64_t at = header.headerLength;
    std::string buffer, image, key;
    Status failure;
    const auto flush = [&]() -> Status {
        Status s = out.writeAt(
            at, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t *>(buffer.data()),
                                              buffer.size()));
        at += buffer.size();
        buffer.clear();
        return s;
    };
    const std::uint32_t count = d.dbf.recordCount();
    Status scanned =
        count == 0 ? Status::ok()
                   : d.dbf.scan(1, count, [&](std::uint32_t r, std::string_view rec) {
                         if (!failure || rec[0] == '*')
                             return;
                         image.assign(rec);
                         for (std::size_t field : memoFields) {
                             const FieldInfo &f = (*d.layout)[field];
                             auto block = d.memoBlock(image, field, r);
                             auto text =
                                 block ? d.memo->read(*block) : Result<std::string>(block.status());
                             auto moved = text ? memo->write(*text, false)
                                               : Result<std::uint32_t>(text.status());
                             if (!moved) {
                                 failure = moved.status();
                                 return;
                             }
                             encodeMemoReference(*moved, std::span<char>(image.data() + f.offset,
                                                                         std::size_t(f.width)));
                         }
                         ++kept;
                         for (std::size_t tag = 1; tag <= d.keys.size(); ++tag) {
                             d.keyOf(tag, image, kept, key);
                             if (Status s = sorters[tag - 1]->add(key, kept); !s) {
                                 failure = s;
                                 return;
                             }
                         }
                         buffer += image;
                         if (buffer.size() >= (256u << 10))
                             if (Status s = flush(); !s)
                                 failure = s;
                     });
    if (!scanned)
        return scanned;
    if (!failure)
        return failure;
    buffer.push_back(static_cast<char>(dbf::kEndOfFile));
    if (Status s = flush(); !s)
        return s;
    int y, m, day;
    todayDate(y, m, day);
    encodeDateAndCount(head.data() + 1, header, kept, y, m, day);
    if (Status s = out.writeAt(0, head); !s)
        return s;
    return kept;
}

} // namespace

Status Table::pack()
{
    Impl &d = *impl_;
    if (Status s = checkRewritable(d, "packing"); !s)
        return s;
    const PackFiles files(d.path);
    // The new table file comes first and goes last: while it exists, the pack has not happened.
    auto dbfFile = File::create(files.dbf, true);
    if (!dbfFile)
        return dbfFile.status();
    const bool indexed = d.index != nullptr;
    OldIndexClosed old(d);
    const auto abandon = [&](Status s) {
        removeFile(files.memo);
        removeFile(files.index);
        removeFile(files.dbf);
        return old.reopen(s);
    };
    if (Status s = dbfFile->lockOpenMode(File::LockMode::Exclusive); !s)
        return abandon(s);
    std::optional<FptMemo> memo;
    if (d.memo) {
        if (Status s = FptMemo::create(files.memo, true); !s)
            return abandon(s);
        auto opened = FptMemo::open(files.memo, true);
        if (!opened)
            return abandon(opened.status());
        memo = std::move(*opened);
        memo->beginBulkWrite();
    }
    auto sorters = sortersFor(d);
    if (Status s = surveyLiveKeys(d, sorters); !s)
        return abandon(s);
    auto kept = copyLiveRecords(d, *dbfFile, memo ? &*memo : nullptr, sorters);
    if (!kept)
        return abandon(kept.status());
    if (memo)
        if (Status s = memo->sync(); !s)
            return abandon(s);
    std::optional<NewIndex> index;
    if (indexed) {
        auto built = writeIndex(old.tags(), files.index, *kept, sorters);
        if (!built)
            return abandon(built.status());
        index = std::move(*built);
    }
    if (Status s = dbfFile->sync(); !s)
        return abandon(s);

    if (Status s = dbfFile->renameTo(d.path); !s)
        return abandon(s);
    old.replaced();
    // Committed: from here on the next open finishes what a failure leaves.
    auto table = DbfTable::adopt(std::move(*dbfFile), true);
    if (!table)
        return table.status();
    d.dbf = std::move(*table);
    if (memo) {
        if (Status s = memo->file().renameTo(d.memoPath); !s)
            return s;
        d.memo = std::move(memo);
    }
    if (index)
        if (Status s = installIndex(d, *index); !s)
            return s;
    return File::syncDirectoryOf(d.path);
}

} // namespace xbase
