/*
 * Reads and changes the records of one table while keeping its memo file and the tags of its
 * compound index in step. A change takes the header or record lock first and the index lock after
 * it, notes its starting point in a journal, writes the record, then moves the keys, and ends in
 * finishIndexChange(), which commits or discards the index pages. Taking the index lock also
 * repairs what a dead writer left and reloads tags that others changed, so the index is used only
 * after it. In exclusive use those locks on the index are skipped, and commits may be gathered
 * into batches until flush(). New tags are filled by reading the table twice, once to survey the
 * keys and once to sort them.
 */
#include "platform/xbase/Table.h"

#include "platform/xbase/KeySorter.h"
#include "platform/xbase/PathCase.h"
#include "platform/xbase/TableImpl.h"
#include "platform/xbase/TableRecovery.h"
#include "platform/xbase/TableRewrite.h"

#include <algorithm>
#include <cstring>

namespace xbase
{

namespace
{

// Index changes an exclusive user with deferred sync gathers before writing them out, and the
// changed pages they may hold in memory meanwhile (half a megabyte): a page changed again
// before it is written costs one write, not two.
constexpr unsigned kDeferredIndexBatch = 4096;
constexpr std::size_t kDeferredDirtyPages = 1024;

} // namespace

// --- Impl --------------------------------------------------------------------------------------

Result<RangeLock> Table::Impl::lockIndex(File::LockMode lockMode)
{
    // Returns an empty lock when there is nothing to lock: no index, or exclusive use, where no
    // other program can touch the file.
    if (!index || exclusive())
        return RangeLock();
    auto lock = RangeLock::take(*indexFile, cdx::kIndexLockOffset, 1, lockMode);
    if (!lock)
        return lock.status();
    // A journal seen under the lock was left by a writer that died part way.
    if (journal->present()) {
        // Mending writes to the index, so a reader has to swap its shared lock for the exclusive
        // one. The lock is free for a moment in between, and another program may mend the index
        // then, which is why the journal is looked for again below.
        if (lockMode == File::LockMode::Shared) {
            lock->release();
            lock = RangeLock::take(*indexFile, cdx::kIndexLockOffset, 1, File::LockMode::Exclusive);
            if (!lock)
                return lock.status();
        }
        if (journal->present())
            if (Status s = recoverFromJournal(); !s)
                return s;
        // Goes back to the shared lock the caller asked for. The call starts over because another
        // writer may come and die while the lock is free.
        if (lockMode == File::LockMode::Shared) {
            lock->release();
            return lockIndex(lockMode);
        }
    }
    // Done under the lock, so the tags and compiled keys match the file for as long as the caller
    // holds it.
    if (Status s = refreshIndex(); !s)
        return s;
    return lock;
}

// False without an index. In exclusive use nobody else can change the file, so the cache is
// current by definition; otherwise the pager is asked.
Result<bool> Table::Impl::indexCacheCurrent()
{
    if (!index)
        return false;
    if (exclusive())
        return true;
    return index->pager().upToDate();
}

Result<RangeLock> Table::Impl::lockIndexForRead()
{
    return lockIndex(File::LockMode::Shared);
}
Result<RangeLock> Table::Impl::lockIndexForWrite()
{
    return lockIndex(File::LockMode::Exclusive);
}

// Writes out the gathered index changes in two steps: commit() hands them to the journalled store,
// and apply() follows only if that worked. forceSync overrides deferred sync, which is how flush()
// makes the batch durable.
Status Table::Impl::commitIndex(bool forceSync)
{
    uncommittedIndexChanges = 0;
    if (!index)
        return Status::ok();
    // Deferred sync in exclusive use writes the batch now and syncs it with the next flush().
    const bool sync = forceSync || !(deferredSync && exclusive());
    if (Status s = index->commit(sync); !s) {
        indexStore->drop();
        return s;
    }
    if (Status s = indexStore->apply(); !s)
        return s;
    if (!sync) {
        indexUnsynced = true;
        return Status::ok();
    }
    // Earlier batches written without a sync are still owed one. The flag is cleared only after
    // the sync succeeds, so a failed flush leaves the debt noted for the next.
    if (indexUnsynced)
        if (Status s = indexFile->sync(); !s)
            return s;
    indexUnsynced = false;
    return Status::ok();
}

// Ends a change to the index, taking the status of the steps before it. On failure the pages in
// memory are thrown away and that same failure is returned; on success the change is committed now
// or left to its batch.
Status Table::Impl::finishIndexChange(Status result)
{
    if (!index)
        return result;
    if (!result) {
        index->discard();
        indexStore->drop();
        uncommittedIndexChanges = 0;
        return result;
    }
    // The counter goes up only in deferred exclusive use. Changes 1 to 4095 stay in memory, and
    // the 4096th makes the comparison false and commits the batch; reaching 1024 dirty pages does
    // so earlier.
    if (deferredSync && exclusive() && ++uncommittedIndexChanges < kDeferredIndexBatch &&
        index->pager().dirtyPages() < kDeferredDirtyPages)
        return result;
    return commitIndex();
}

// Replaces the index with one opened, or created, on the given file. The store refers to the file
// and the journal, so both must be in place before it is built.
Status Table::Impl::attachIndex(std::unique_ptr<File> file, bool create)
{
    index.reset(); // before the file it reads
    indexFile = std::move(file);
    journal = std::make_unique<TableJournal>(indexPath + ".journal");
    auto store = std::make_unique<JournalPageStore>(*indexFile, *journal);
    // The index takes ownership of the store below; this plain pointer is good only while the
    // index lives, so look at index before using it.
    indexStore = store.get();
    auto opened = create ? CdxIndex::create(std::move(store)) : CdxIndex::open(std::move(store));
    if (!opened)
        return withFile(indexPath, opened.status());
    index = std::move(*opened);
    uncommittedIndexChanges = 0;
    return compileKeys();
}

// Starts the journal with the state before the change: index length, change counter and record
// count. An active journal is left alone, so a deferred batch keeps the starting point of its
// first change. Without tags there are no keys to restore and no journal is begun.
Status Table::Impl::beginChange()
{
    if (!index || keys.empty() || journal->active())
        return Status::ok();
    auto length = indexFile->size();
    if (!length)
        return length.status();
    return journal->begin(*length, index->changeCounter(), dbf.recordCount(), syncEach());
}

// Keeps the record's old image in the journal. It has to be called before the record is
// overwritten, since the old keys can be worked out from that image alone.
Status Table::Impl::noteRecord(std::uint32_t record, std::string_view oldImage)
{
    if (!index || keys.empty())
        return Status::ok();
    if (Status s = beginChange(); !s)
        return s;
    return journal->noteRecord(record, oldImage, syncEach());
}

// The keys are compiled again only when the index changed, as another program may have altered its
// tags.
Status Table::Impl::refreshIndex()
{
    auto changed = index->refresh();
    if (!changed)
        return changed.status();
    return *changed ? compileKeys() : Status::ok();
}

// Rebuilds the compiled keys from the index's tags, in tag order: keys[n - 1] and keyFields[n - 1]
// belong to tag n. The first tag that cannot be maintained fails the whole call, because a change
// that skipped one tag would leave it out of step with the records.
Status Table::Impl::compileKeys()
{
    keys.clear();
    keyFields.clear();
    if (!index)
        return Status::ok();
    for (const CdxTagInfo &tag : index->tags()) {
        auto key = Expression::compileKey(tag.keyExpression, schema);
        if (!key)
            return Status::error(indexPath + ": tag " + tag.name + ": " + key.message());
        // The tree stores keys of the tag's length, so an expression that yields another length
        // could not be matched against its entries.
        if (key->length() != tag.keyLength)
            return Status::error(indexPath + ": damaged index: tag " + tag.name +
                                 " has key length " + std::to_string(tag.keyLength) +
                                 " but its expression \"" + tag.keyExpression + "\" gives " +
                                 std::to_string(key->length()));
        if (!tag.forExpression.empty())
            return Status::error(indexPath + ": tag " + tag.name +
                                 " has a FOR condition, which this engine does not maintain");
        addKey(std::move(*key));
    }
    return Status::ok();
}

// Adds a key together with the places of its fields, when it is nothing but fields joined. Fields
// at offset 1, width 10, and offset 11, width 8, give two spans and imageBytes 19, the shortest
// image they can be copied from. Any other key gets no spans, which tells keyOf() to evaluate it.
void Table::Impl::addKey(Expression key)
{
    KeyFields fields;
    for (std::size_t field : key.joinedFields()) {
        const FieldInfo &f = (*layout)[field];
        fields.spans.emplace_back(static_cast<std::size_t>(f.offset),
                                  static_cast<std::size_t>(f.width));
        fields.imageBytes = std::max(fields.imageBytes, std::size_t(f.offset + f.width));
    }
    keyFields.push_back(std::move(fields));
    keys.push_back(std::move(key));
}

// Puts into out the key of tag tagNo (counted from 1) for a record image. The image need not be
// the one in the file: update() asks for the keys of both the old and the new one.
void Table::Impl::keyOf(std::size_t tagNo, std::string_view image, std::uint32_t record,
                        std::string &out)
{
    // Copied straight from the image when the key is only fields: no evaluation per record.
    const KeyFields &fields = keyFields[tagNo - 1];
    // The length test keeps the copies inside a short image. Such an image, and a key that is more
    // than joined fields, goes to the evaluation below.
    if (!fields.spans.empty() && fields.imageBytes <= image.size()) {
        out.resize(static_cast<std::size_t>(keys[tagNo - 1].length()));
        char *to = out.data();
        for (const auto &[offset, width] : fields.spans) {
            std::memcpy(to, image.data() + offset, width);
            to += width;
        }
        return;
    }
    // One record object serves all evaluations of this table, and its contents are replaced by
    // each call.
    exprRecord->set(image, record);
    keys[tagNo - 1].key(*exprRecord, out);
}

Status Table::Impl::checkWritable() const
{
    return readOnly ? Status::error(path + ": the table is open read-only", StatusKind::Refused)
                    : Status::ok();
}

// Layouts are compared by identity, not by content: a record made by another Table object is
// refused even when its fields are the same.
Status Table::Impl::checkImage(const Record &record) const
{
    if (Status s = checkWritable(); !s)
        return s;
    if (record.image().size() != dbf.header().recordLength || record.layout() != layout)
        return Status::error(path + ": the record does not belong to this table");
    return Status::ok();
}

Result<std::uint32_t> Table::Impl::memoBlock(std::string_view image, std::size_t field,
                                             std::uint32_t record) const
{
    const FieldInfo &f = (*layout)[field];
    return decodeMemoReference(
        image.substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width)), path,
        record);
}

// Writes the record's new memo texts and puts their block numbers into image, the copy about to be
// stored. The texts go to the memo file first, so a failure here leaves the table's record
// untouched.
Status Table::Impl::storeMemos(const Record &record, std::string &image)
{
    for (const auto &[field, text] : record.pendingMemos()) {
        if (!memo)
            return Status::error(path + ": the table has no memo file");
        auto block = memo->write(text, syncEach());
        if (!block)
            return block.status();
        const FieldInfo &f = (*layout)[field];
        encodeMemoReference(
            *block, std::span<char>(image.data() + f.offset, static_cast<std::size_t>(f.width)));
    }
    return Status::ok();
}

namespace
{

// Hands every record (image) to `visit` in file order, in large chunks, until one fails; a
// record whose first byte is no deletion flag is damage.
Status scanRecords(Table::Impl &d,
                   const std::function<Status(std::uint32_t, std::string_view)> &visit)
{
    const std::uint32_t count = d.dbf.recordCount();
    if (count == 0)
        return Status::ok();
    Status failure;
    // The callback has no way to stop the scan, so after the first failure the remaining records
    // are passed over unvisited. A read error from the scan itself takes precedence over that
    // failure.
    Status scanned = d.dbf.scan(1, count, [&](std::uint32_t r, std::string_view image) {
        if (!failure)
            return;
        if (image[0] != ' ' && image[0] != '*')
            failure =
                Status::error(d.path + ": damaged table: record " + std::to_string(r) +
                              " has deletion flag byte " + std::to_string(std::uint8_t(image[0])));
        else
            failure = visit(r, image);
    });
    return scanned ? failure : scanned;
}

} // namespace

// Chooses how to survey. When each surveyed key is only fields, one comparison of whole images
// serves all the tags at once; a single evaluated key among them makes the survey build keys
// record by record. An onlyTag of 0 means all tags.
KeySurvey::KeySurvey(Table::Impl &d, std::vector<std::unique_ptr<KeySorter>> &sorters,
                     std::size_t onlyTag)
    : d_(d), sorters_(sorters), onlyTag_(onlyTag)
{
    for (std::size_t tag = 1; tag <= d.keys.size(); ++tag)
        if (surveys(tag) && d.keyFields[tag - 1].spans.empty())
            inImages_ = false;
}

void KeySurvey::note(std::string_view image, std::uint32_t record)
{
    maxRecord_ = std::max(maxRecord_, record);
    if (!inImages_) {
        for (std::size_t tag = 1; tag <= d_.keys.size(); ++tag)
            if (surveys(tag)) {
                d_.keyOf(tag, image, record, key_);
                sorters_[tag - 1]->survey(key_, record);
            }
    } else if (first_.empty()) {
        // The first image is the one others are compared with; varying_ starts as one zero per
        // byte, meaning no difference seen yet.
        first_.assign(image);
        varying_.assign(image.size(), 0);
    } else {
        KeySorter::noteDifferences(varying_, first_, image.substr(0, first_.size()));
    }
}

// Turns differences between images into differences between keys. Must come after the last note()
// and before keys are added to the sorters.
void KeySurvey::finish()
{
    if (inImages_ && !first_.empty()) {
        std::vector<std::uint8_t> keyVarying;
        for (std::size_t tag = 1; tag <= d_.keys.size(); ++tag) {
            if (!surveys(tag))
                continue;
            // The record number does not matter here: in this mode the key is copied from the
            // image's fields.
            d_.keyOf(tag, first_, 1, key_);
            keyVarying.clear();
            // Picks the bytes in key order, so they line up with the key just built. Spans {1, 10}
            // and {11, 8} take varying_[1] to [10] and then [11] to [18], 18 entries for an
            // 18-byte key.
            for (const auto &[offset, width] : d_.keyFields[tag - 1].spans)
                keyVarying.insert(keyVarying.end(), varying_.begin() + std::ptrdiff_t(offset),
                                  varying_.begin() + std::ptrdiff_t(offset + width));
            sorters_[tag - 1]->surveyed(key_, keyVarying, maxRecord_);
        }
    }
    // A packed key takes less room than a whole one: the budget is shared out once that is known.
    KeySorter::shareMemory(sorters_);
}

// Feeds the keys of one tag, or of all when onlyTag is 0, to the sorters, where sorters[n - 1]
// serves tag n. The slots of tags left out may be null. Both passes must see the same records, so
// callers keep the table from changing meanwhile.
Status Table::Impl::sortKeys(std::vector<std::unique_ptr<KeySorter>> &sorters, std::size_t onlyTag)
{
    // The survey costs a second read of the table, far less than sorting whole keys.
    KeySurvey survey(*this, sorters, onlyTag);
    Status surveyed = scanRecords(*this, [&](std::uint32_t r, std::string_view image) {
        survey.note(image, r);
        return Status::ok();
    });
    if (!surveyed)
        return surveyed;
    survey.finish();
    std::string key;
    return scanRecords(*this, [&](std::uint32_t r, std::string_view image) {
        for (std::size_t tag = 1; tag <= keys.size(); ++tag) {
            if (onlyTag && tag != onlyTag)
                continue;
            keyOf(tag, image, r, key);
            if (Status s = sorters[tag - 1]->add(key, r); !s)
                return s;
        }
        return Status::ok();
    });
}

// A number past the known count may be a record another program has appended since, so the count
// is read again before the read is tried.
Status Table::Impl::readImage(std::uint32_t record, std::string &image)
{
    if (record > dbf.recordCount())
        if (Status s = dbf.refreshCount(); !s)
            return s;
    return dbf.readRecord(record, image);
}

// --- creating and opening ------------------------------------------------------------------------

Table::Table(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Table::~Table()
{
    // A destructor cannot report a failure. A caller that needs to know whether deferred changes
    // reached the disk has to call flush() first.
    if (impl_ && impl_->deferredSync)
        (void)flush();
}

// Builds the header before touching the disk, so bad fields leave nothing behind. The memo file is
// made before the table, so a failure there leaves no table whose memo file is missing.
Status Table::create(const std::string &requested, std::span<const FieldSpec> fields)
{
    const std::string path = resolvePathCase(withTableExtension(requested));
    if (fileExists(path))
        return Status::error(path + ": the table exists already", StatusKind::Refused);
    auto header = makeDbfHeader(fields);
    if (!header)
        return header.status().prefixed(path + ": ");
    if (header->hasMemoFile()) {
        const std::string memoPath = companionPath(path, ".fpt");
        if (Status s = FptMemo::create(memoPath, fileExists(memoPath)); !s)
            return s;
    }
    return DbfTable::create(path, *header);
}

// Opens the table with its memo file and index, first finishing what an interrupted writer left.
// The Impl is filled step by step and becomes a Table only at the end, so a failure on the way
// just closes what was opened.
Result<std::unique_ptr<Table>> Table::open(const std::string &requested, ShareMode mode)
{
    auto impl = std::make_unique<Impl>();
    impl->path = resolvePathCase(withTableExtension(requested));
    impl->mode = mode;
    const bool exclusive = mode == ShareMode::Exclusive;
    // Comes before the table file is opened, so the header read below is that of the recovered
    // table.
    if (Status s = recoverInterruptedRewrite(impl->path); !s)
        return s;
    auto dbfTable = DbfTable::open(impl->path, exclusive);
    if (!dbfTable)
        return dbfTable.status();
    impl->dbf = std::move(*dbfTable);
    const DbfHeader &header = impl->dbf.header();
    impl->layout = std::make_shared<const std::vector<FieldInfo>>(header.fields);
    for (const FieldInfo &f : header.fields)
        impl->schema.push_back({f.name, static_cast<char>(f.type), f.width, f.decimals});
    impl->exprRecord = std::make_unique<ExprRawRecord>(impl->schema);

    impl->memoPath = companionPath(impl->path, ".fpt");
    bool memoFields = false;
    for (const FieldInfo &f : header.fields)
        memoFields = memoFields || f.type == FieldType::Memo;
    if (memoFields) {
        auto memo = FptMemo::open(impl->memoPath, exclusive);
        if (!memo)
            return memo.status().prefixed(impl->path + ": memo file: ");
        impl->memo = std::move(*memo);
    }

    impl->indexPath = companionPath(impl->path, ".cdx");
    // The index is opened whenever its file exists, whatever the header flag says. Only a set flag
    // with no file is refused; forgetMissingIndex() clears the flag for a caller who accepts the
    // loss.
    const bool indexExists = fileExists(impl->indexPath);
    // Changes made without the index would be missing from it once it is back.
    if (!indexExists && (header.flags & dbf::kFlagStructuralIndex))
        return Status::error(impl->path + ": its structural index " + impl->indexPath +
                             " is missing");
    if (indexExists) {
        auto file = File::openLocked(impl->indexPath, openModeLock(exclusive));
        if (!file)
            return file.status();
        auto indexFile = std::make_unique<File>(std::move(*file));
        // What a writer that died part way left is mended before the index is read, under the
        // write lock; a journal seen without it may belong to a live writer, whose change ends
        // (and takes the journal with it) before the lock comes.
        TableJournal journal(impl->indexPath + ".journal");
        auto lock = RangeLock();
        if (!exclusive) {
            // With no journal the first round is enough, and the shared lock is kept. Otherwise
            // the second round holds the exclusive lock. Either one lasts to the end of this
            // block, covering the first read of the index.
            for (auto lockMode : {File::LockMode::Shared, File::LockMode::Exclusive}) {
                lock.release();
                auto taken = RangeLock::take(*indexFile, cdx::kIndexLockOffset, 1, lockMode);
                if (!taken)
                    return taken.status();
                lock = std::move(*taken);
                if (!journal.present())
                    break;
            }
        }
        const bool mend = journal.present();
        // Recovery has two stages. The saved index pages are put back before the index is
        // attached, as attaching reads them; what remains in the journal needs the attached index
        // and its compiled keys.
        if (mend)
            if (Status s = replayIndexPages(journal, *indexFile); !s)
                return s;
        if (Status s = impl->attachIndex(std::move(indexFile)); !s)
            return s;
        if (mend && impl->journal->present())
            if (Status s = impl->recoverFromJournal(); !s)
                return s;
    }
    if (Status s = impl->trimUncountedTail(false); !s)
        return s;
    return std::unique_ptr<Table>(new Table(std::move(impl)));
}

// Clears the header's index flag so that a table whose index file is gone can be opened again.
// False means that another program has the table open. An index file that does exist is an error,
// since its tags would go unmaintained.
Result<bool> Table::forgetMissingIndex(const std::string &requested)
{
    const std::string path = resolvePathCase(withTableExtension(requested));
    const std::string indexPath = companionPath(path, ".cdx");
    if (fileExists(indexPath))
        return Status::error(path + ": its index " + indexPath + " exists");
    {
        // Only tests whether exclusive use can be had. The inner block closes the probe, giving up
        // its lock, before DbfTable::open() asks for exclusive use itself.
        auto probe = File::open(path);
        if (!probe)
            return probe.status();
        if (!probe->lockOpenMode(File::LockMode::Exclusive))
            return false;
    }
    auto dbf = DbfTable::open(path, true);
    if (!dbf)
        return dbf.status();
    if (Status s = dbf->setIndexFlag(false); !s)
        return s;
    return true;
}

// --- facts -------------------------------------------------------------------------------------

const std::string &Table::path() const
{
    return impl_->path;
}
const std::string &Table::indexPath() const
{
    return impl_->indexPath;
}
ShareMode Table::shareMode() const
{
    return impl_->mode;
}
const std::vector<FieldInfo> &Table::fields() const
{
    return *impl_->layout;
}
std::optional<std::size_t> Table::fieldIndex(std::string_view name) const
{
    return findField(*impl_->layout, name);
}
int Table::recordLength() const
{
    return impl_->dbf.header().recordLength;
}
std::uint32_t Table::recordCount() const
{
    return impl_->dbf.recordCount();
}

// The index lock is taken for what lockIndex() does on the way, mending and reloading the index,
// and is released on return.
Status Table::refresh()
{
    if (Status s = impl_->dbf.refreshCount(); !s)
        return s;
    auto lock = impl_->lockIndexForRead();
    return lock ? Status::ok() : lock.status();
}

// --- records -----------------------------------------------------------------------------------

Record Table::blankRecord() const
{
    return Record(impl_->layout, recordLength());
}

Result<Record> Table::read(std::uint32_t recordNumber) const
{
    std::string image;
    if (Status s = impl_->readImage(recordNumber, image); !s)
        return s;
    // Made with length 0 because assign() puts the image just read in its place.
    Record record(impl_->layout, 0);
    record.assign(std::move(image), recordNumber);
    return record;
}

Result<bool> Table::isDeleted(std::uint32_t recordNumber) const
{
    if (recordNumber > impl_->dbf.recordCount())
        if (Status s = impl_->dbf.refreshCount(); !s)
            return s;
    return impl_->dbf.readDeletedFlag(recordNumber);
}

// Text set on the record but not yet stored wins over what the memo file holds, so a caller reads
// back its own change.
Result<std::string> Table::memo(const Record &record, std::size_t field) const
{
    // The message counts fields from 1: index 0 is reported as field 1.
    if (field >= impl_->layout->size() || (*impl_->layout)[field].type != FieldType::Memo)
        return Status::error(impl_->path + ": field " + std::to_string(field + 1) +
                             " is not a memo");
    if (auto pending = record.pendingMemos().find(field); pending != record.pendingMemos().end())
        return pending->second;
    if (!impl_->memo)
        return Status::error(impl_->path + ": the table has no memo file");
    if (record.image().size() != static_cast<std::size_t>(recordLength()))
        return std::string();
    auto block = impl_->memoBlock(record.image(), field, record.recordNumber());
    if (!block)
        return block.status();
    return impl_->memo->read(*block);
}

// Writes memos first, then the record, then one key per tag. The header lock is held throughout
// and the index lock is taken after it. The result is the new record's number.
Result<std::uint32_t> Table::append(const Record &record)
{
    Impl &d = *impl_;
    if (Status s = d.checkImage(record); !s)
        return s;
    // The header byte serialises appenders; the count is re-read under it.
    auto headerLock = d.dbf.lockHeader();
    if (!headerLock)
        return headerLock.status();
    if (Status s = d.dbf.refreshCount(); !s)
        return s;
    // Works on a copy, so the caller's record keeps its own memo references and pending texts.
    std::string image(record.image());
    if (Status s = d.storeMemos(record, image); !s)
        return s;
    // A record copied from another one carries that one's memo blocks: give the new record its
    // own copy, or a later rewrite of either memo would change both.
    for (std::size_t i = 0; i < d.layout->size(); ++i) {
        const FieldInfo &f = (*d.layout)[i];
        // Fields with pending text were given fresh blocks by storeMemos() and need no second
        // copy.
        if (f.type != FieldType::Memo || record.pendingMemos().count(i) || !d.memo)
            continue;
        auto block = d.memoBlock(image, i, record.recordNumber());
        if (!block)
            return block.status();
        if (*block == 0) {
            // Other programs read a blank 4-byte reference as a block number: store a real 0.
            encodeMemoReference(
                0, std::span<char>(image.data() + f.offset, static_cast<std::size_t>(f.width)));
            continue;
        }
        auto text = d.memo->read(*block);
        if (!text)
            return text.status();
        auto copy = d.memo->write(*text, d.syncEach());
        if (!copy)
            return copy.status();
        encodeMemoReference(
            *copy, std::span<char>(image.data() + f.offset, static_cast<std::size_t>(f.width)));
    }
    auto indexLock = d.lockIndexForWrite();
    if (!indexLock)
        return indexLock.status();
    // The journal must hold the record count from before the append, so it is begun before the
    // record is written.
    if (Status s = d.beginChange(); !s)
        return d.finishIndexChange(s);
    auto number = d.dbf.appendRecord(image, d.syncEach());
    if (!number)
        return d.finishIndexChange(number.status());
    Status result;
    std::string key;
    // Stops at the first tag that fails; finishIndexChange() then discards the keys already
    // inserted for this record.
    for (std::size_t tag = 1; tag <= d.keys.size() && result; ++tag) {
        d.keyOf(tag, image, *number, key);
        result = d.index->tree(tag).insert(key, *number);
    }
    if (Status s = d.finishIndexChange(result); !s)
        return withFile(d.indexPath, s);
    return *number;
}

// Rewrites a record in place and moves its keys in those tags where they changed. The old keys
// come from the file, not from the caller's record, because another program may have changed the
// record since it was read.
Status Table::update(const Record &record)
{
    Impl &d = *impl_;
    if (Status s = d.checkImage(record); !s)
        return s;
    const std::uint32_t number = record.recordNumber();
    // Held until the end, so the old image read next stays what the file holds until it is
    // overwritten.
    auto recordLock = d.dbf.lockRecord(number);
    if (!recordLock)
        return recordLock.status();
    std::string old;
    if (Status s = d.readImage(number, old); !s)
        return s;
    std::string image(record.image());
    // Memo references not being replaced stay what the file holds now: another user may have
    // written that memo since this record was read.
    for (std::size_t i = 0; i < d.layout->size(); ++i) {
        const FieldInfo &f = (*d.layout)[i];
        if (f.type != FieldType::Memo || record.pendingMemos().count(i))
            continue;
        // Takes the bytes the file holds now for this field, in place of the caller's.
        image.replace(f.offset, f.width, old, f.offset, f.width);
        // A blank four-byte reference is turned into a real 0, as in append().
        if (f.width == 4 && image.compare(f.offset, 4, "    ") == 0)
            image.replace(f.offset, 4, 4, '\0');
    }
    if (Status s = d.storeMemos(record, image); !s)
        return s;
    auto indexLock = d.lockIndexForWrite();
    if (!indexLock)
        return indexLock.status();
    std::vector<std::pair<std::string, std::string>> moves(d.keys.size()); // old, new key
    bool keysChange = false;
    for (std::size_t tag = 1; tag <= d.keys.size(); ++tag) {
        d.keyOf(tag, old, number, moves[tag - 1].first);
        d.keyOf(tag, image, number, moves[tag - 1].second);
        keysChange = keysChange || moves[tag - 1].first != moves[tag - 1].second;
    }
    // The old image goes into the journal before the record is overwritten, and only when a key
    // changes; otherwise the index entries stay right whatever happens to the write.
    Status result = keysChange ? d.noteRecord(number, old) : Status::ok();
    if (result)
        result = d.dbf.writeRecord(number, image, d.syncEach());
    for (std::size_t tag = 1; tag <= d.keys.size() && result; ++tag) {
        const auto &[oldKey, newKey] = moves[tag - 1];
        if (oldKey == newKey)
            continue;
        // The old entry is found by key and record number together, since several records may
        // share a key. It is removed before the new one goes in.
        auto removed = d.index->tree(tag).remove(oldKey, number);
        if (!removed)
            result = removed.status();
        else
            result = d.index->tree(tag).insert(newKey, number);
    }
    return d.finishIndexChange(result);
}

Status Table::setDeleted(std::uint32_t recordNumber, bool deleted)
{
    auto record = read(recordNumber);
    if (!record)
        return record.status();
    // A record already in the wanted state is not written again, so repeating the call costs only
    // the read.
    if (record->isDeleted() == deleted)
        return Status::ok();
    record->setDeletedFlag(deleted);
    return update(*record); // a key may read DELETED()
}

// --- tags --------------------------------------------------------------------------------------

std::vector<TagInfo> Table::tags() const
{
    std::vector<TagInfo> out;
    if (impl_->index)
        for (const CdxTagInfo &t : impl_->index->tags())
            out.push_back({t.name, t.keyExpression, t.keyLength});
    return out;
}

int Table::tagCount() const
{
    return impl_->index ? static_cast<int>(impl_->index->tagCount()) : 0;
}

// Numbers start at 1, leaving 0 for a name that is not found or a table without an index.
int Table::tagNumber(std::string_view name) const
{
    if (!impl_->index)
        return 0;
    auto found = impl_->index->findTag(name);
    return found ? static_cast<int>(*found) : 0;
}

// Adds a tag and fills it from the records already in the table. The expression is compiled before
// anything is created, so a bad one leaves no new index file. When sorting or filling fails, the
// tag is taken back out of both the index and the compiled keys.
Status Table::addTag(std::string_view name, std::string_view keyExpression)
{
    Impl &d = *impl_;
    if (Status s = d.checkWritable(); !s)
        return s;
    auto key = Expression::compileKey(keyExpression, d.schema);
    if (!key)
        return Status::error(d.path + ": tag " + std::string(name) + ": " + key.message());
    if (!d.index) {
        // Other openers would not know of a new index file and would leave it behind.
        if (!d.exclusive())
            return Status::error(d.path + ": creating the index " + d.indexPath +
                                 " needs the table opened exclusively");
        auto file = File::create(d.indexPath);
        if (!file)
            return file.status();
        if (Status s = file->lockOpenMode(File::LockMode::Exclusive); !s)
            return s;
        if (Status s = d.attachIndex(std::make_unique<File>(std::move(*file)), true); !s)
            return s;
        // Set only once the index file is there and attached, since open() refuses a table whose
        // flag is set but whose index is missing.
        if (Status s = d.dbf.setIndexFlag(true); !s)
            return s;
    }
    // No appends while the tag is filled; the header byte comes before the index lock, as in
    // every change.
    auto headerLock = d.dbf.lockHeader();
    if (!headerLock)
        return headerLock.status();
    auto lock = d.lockIndexForWrite();
    if (!lock)
        return lock.status();
    // Changes gathered from earlier calls are committed first; a failure further down discards
    // whatever is uncommitted, and they would be lost with the new tag.
    if (d.uncommittedIndexChanges)
        if (Status s = d.commitIndex(); !s)
            return s;
    if (d.index->findTag(name))
        return Status::error(d.indexPath + ": a tag named " + asciiUpper(name.substr(0, 10)) +
                             " exists already");
    if (Status s = d.dbf.refreshCount(); !s)
        return s;
    auto tagNo =
        d.index->addTag(name, keyExpression, "", static_cast<std::uint16_t>(key->length()));
    if (!tagNo)
        return d.finishIndexChange(withFile(d.indexPath, tagNo.status()));
    d.addKey(std::move(*key));
    // One slot per tag so that tag numbers fit as indexes; only the new tag's slot gets a sorter,
    // and sortKeys() is told to use no other.
    std::vector<std::unique_ptr<KeySorter>> sorters(d.keys.size());
    sorters[*tagNo - 1] = std::make_unique<KeySorter>(d.keys[*tagNo - 1].length());
    Status result = d.sortKeys(sorters, *tagNo);
    // drain() hands the sorted keys straight to the builder, so the tree is built in bulk instead
    // of by one insertion per record.
    if (result)
        result = d.index->fillTag(*tagNo, d.dbf.recordCount(), [&](cdx::BulkBuilder &builder) {
            return sorters[*tagNo - 1]->drain(
                [&](std::string_view k, std::uint32_t r) { return builder.add(k, r); });
        });
    // Takes out the key added above, so that keys and tags agree in number again after the index
    // is discarded.
    if (!result) {
        d.keys.pop_back();
        d.keyFields.pop_back();
    }
    if (result)
        result = d.commitIndex();
    else
        d.index->discard();
    return result ? Status::ok() : withFile(d.indexPath, result);
}

namespace
{

// Every record's deletion flag and memo references readable, and no two records' memos sharing
// a block.
Status checkRecordsAndMemos(Table::Impl &d)
{
    const std::uint32_t count = d.dbf.recordCount();
    if (count == 0)
        return Status::ok();
    std::vector<std::size_t> memoFields;
    for (std::size_t i = 0; i < d.layout->size(); ++i)
        if ((*d.layout)[i].type == FieldType::Memo)
            memoFields.push_back(i);
    // A run of memo blocks and the record it belongs to: first 8 with blocks 3 covers 8, 9 and 10.
    struct Use {
        std::uint32_t first, blocks, record;
    };
    std::vector<Use> uses;
    Status scanned = scanRecords(d, [&](std::uint32_t r, std::string_view image) {
        for (std::size_t field : memoFields) {
            auto block = d.memoBlock(image, field, r);
            if (!block)
                return block.status();
            // Without a memo file the count is 0, and references that use no blocks are left out
            // of the comparison.
            auto blocks = d.memo ? d.memo->blocksUsed(*block) : Result<std::uint32_t>(0u);
            if (!blocks)
                return Status::error(blocks.message() + " (record " + std::to_string(r) + ")");
            if (*blocks)
                uses.push_back({*block, *blocks, r});
        }
        return Status::ok();
    });
    if (!scanned)
        return scanned;
    std::sort(uses.begin(), uses.end(),
              [](const Use &a, const Use &b) { return a.first < b.first; });
    // Once sorted by first block, comparing neighbours is enough to find an overlap. A run from 8
    // with 3 blocks ends before 11: a next run at 11 passes, while one at 10 gives 11 > 10 and is
    // reported.
    for (std::size_t i = 1; i < uses.size(); ++i)
        if (uses[i - 1].first + uses[i - 1].blocks > uses[i].first)
            return Status::error(d.memoPath + ": damaged memo file: records " +
                                 std::to_string(uses[i - 1].record) + " and " +
                                 std::to_string(uses[i].record) + " share block " +
                                 std::to_string(uses[i].first));
    return Status::ok();
}

} // namespace

// Checks records and memos first, then the index's own structure, and last compares the index with
// the records by walking each tag and computing every entry's key afresh. It reads the whole
// table, and again one record per entry for each tag, so it is slow on large tables.
Status Table::checkIntegrity() const
{
    Impl &d = *impl_;
    if (Status s = d.dbf.refreshCount(); !s)
        return s;
    if (Status s = checkRecordsAndMemos(d); !s)
        return s;
    if (!d.index)
        return Status::ok();
    auto lock = d.lockIndexForRead();
    if (!lock)
        return lock.status();
    if (Status s = d.index->check(d.dbf.recordCount()); !s)
        return withFile(d.indexPath, s);
    std::string image, key;
    for (std::size_t tag = 1; tag <= d.keys.size(); ++tag) {
        cdx::Tree &tree = d.index->tree(tag);
        cdx::Cursor at;
        // Holds a status as well as a yes or no. The loop ends both at the last entry and on a
        // failed read, and the test after it tells the two apart.
        auto more = tree.first(at);
        while (more && *more) {
            if (Status s = d.dbf.readRecord(at.recno, image); !s)
                return s;
            d.keyOf(tag, image, at.recno, key);
            if (key != at.key)
                return Status::error(d.indexPath + ": tag " + d.index->tagInfo(tag).name +
                                     ": record " + std::to_string(at.recno) +
                                     " is indexed under \"" + at.key + "\" but its key is \"" +
                                     key + "\"");
            more = tree.next(at);
        }
        if (!more)
            return withFile(d.indexPath, more.status());
    }
    return Status::ok();
}

// Affects this object only, not the file. The flag is looked at when a record is stored or a tag
// is added.
void Table::setReadOnly(bool readOnly)
{
    impl_->readOnly = readOnly;
}
bool Table::isReadOnly() const
{
    return impl_->readOnly;
}

// Turning deferral off writes out what was gathered, but the outcome is dropped; call flush()
// first to learn of a failure.
void Table::setDeferredSync(bool deferred)
{
    impl_->deferredSync = deferred;
    if (!deferred)
        (void)flush();
}

// Makes all earlier changes durable: records, then memo texts, then the index, so the files that
// keys and references point into are synced before the final index commit.
Status Table::flush()
{
    Impl &d = *impl_;
    if (Status s = d.dbf.sync(); !s)
        return s;
    if (d.memo)
        if (Status s = d.memo->sync(); !s)
            return s;
    // Any of the three is reason enough to commit: changes still counted in a batch, changed pages
    // in memory, or a batch already written but not yet synced.
    if (d.index && (d.uncommittedIndexChanges || d.index->pager().changed() || d.indexUnsynced))
        return d.commitIndex(true);
    return Status::ok();
}

} // namespace xbase
