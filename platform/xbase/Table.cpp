#include "platform/xbase/Table.h"

#include "platform/xbase/KeySorter.h"
#include "platform/xbase/PathCase.h"
#include "platform/xbase/TableImpl.h"

#include <algorithm>

namespace xbase
{

namespace
{

// Index changes an exclusive user with deferred sync gathers before writing them out. Their
// changed pages stay in memory until then: a few hundred kilobytes at most.
constexpr unsigned kDeferredIndexBatch = 512;

Status withFile(const std::string &file, const Status &s)
{
    return s.message().rfind(file, 0) == 0 ? s : s.prefixed(file + ": ");
}

} // namespace

// --- Impl --------------------------------------------------------------------------------------

Result<RangeLock> Table::Impl::lockIndex(File::LockMode lockMode)
{
    if (!index || exclusive())
        return RangeLock();
    auto lock = RangeLock::take(*indexFile, cdx::kIndexLockOffset, 1, lockMode);
    if (!lock)
        return lock.status();
    auto changed = index->refresh();
    if (!changed)
        return changed.status();
    if (*changed)
        if (Status s = compileKeys(); !s)
            return s;
    return lock;
}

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

Status Table::Impl::commitIndex()
{
    uncommittedIndexChanges = 0;
    return index ? index->commit() : Status::ok();
}

Status Table::Impl::finishIndexChange(Status result)
{
    if (!index)
        return result;
    if (!result) {
        index->discard();
        uncommittedIndexChanges = 0;
        return result;
    }
    if (deferredSync && exclusive() && ++uncommittedIndexChanges < kDeferredIndexBatch)
        return result;
    return commitIndex();
}

Status Table::Impl::compileKeys()
{
    keys.clear();
    if (!index)
        return Status::ok();
    for (const CdxTagInfo &tag : index->tags()) {
        auto key = Expression::compileKey(tag.keyExpression, schema);
        if (!key)
            return Status::error(indexPath + ": tag " + tag.name + ": " + key.message());
        if (key->length() != tag.keyLength)
            return Status::error(indexPath + ": damaged index: tag " + tag.name +
                                 " has key length " + std::to_string(tag.keyLength) +
                                 " but its expression \"" + tag.keyExpression + "\" gives " +
                                 std::to_string(key->length()));
        if (!tag.forExpression.empty())
            return Status::error(indexPath + ": tag " + tag.name +
                                 " has a FOR condition, which this engine does not maintain");
        keys.push_back(std::move(*key));
    }
    return Status::ok();
}

void Table::Impl::keyOf(std::size_t tagNo, std::string_view image, std::uint32_t record,
                        std::string &out)
{
    exprRecord->set(image, record);
    keys[tagNo - 1].key(*exprRecord, out);
}

Status Table::Impl::checkWritable() const
{
    return readOnly ? Status::error(path + ": the table is open read-only", StatusKind::Refused)
                    : Status::ok();
}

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

Status Table::Impl::storeMemos(const Record &record, std::string &image, std::string_view oldImage)
{
    for (const auto &[field, text] : record.pendingMemos()) {
        if (!memo)
            return Status::error(path + ": the table has no memo file");
        std::uint32_t old = 0;
        if (!oldImage.empty()) {
            auto block = memoBlock(oldImage, field, record.recordNumber());
            if (!block)
                return block.status();
            old = *block;
        }
        auto block = memo->write(text, old, syncEach());
        if (!block)
            return block.status();
        const FieldInfo &f = (*layout)[field];
        encodeMemoReference(
            *block, std::span<char>(image.data() + f.offset, static_cast<std::size_t>(f.width)));
    }
    return Status::ok();
}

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
    if (impl_ && impl_->deferredSync)
        (void)flush();
}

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

Result<std::unique_ptr<Table>> Table::open(const std::string &requested, ShareMode mode)
{
    auto impl = std::make_unique<Impl>();
    impl->path = resolvePathCase(withTableExtension(requested));
    impl->mode = mode;
    const bool exclusive = mode == ShareMode::Exclusive;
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
    if (fileExists(impl->indexPath)) {
        auto file = File::openLocked(impl->indexPath, openModeLock(exclusive));
        if (!file)
            return file.status();
        impl->indexFile = std::make_unique<File>(std::move(*file));
        auto lock = RangeLock();
        if (!exclusive) {
            auto taken =
                RangeLock::take(*impl->indexFile, cdx::kIndexLockOffset, 1, File::LockMode::Shared);
            if (!taken)
                return taken.status();
            lock = std::move(*taken);
        }
        auto index = CdxIndex::open(*impl->indexFile);
        if (!index)
            return withFile(impl->indexPath, index.status());
        impl->index = std::move(*index);
        if (Status s = impl->compileKeys(); !s)
            return s;
    }
    return std::unique_ptr<Table>(new Table(std::move(impl)));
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

Result<std::string> Table::memo(const Record &record, std::size_t field) const
{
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
    std::string image(record.image());
    if (Status s = d.storeMemos(record, image, {}); !s)
        return s;
    // A record copied from another one carries that one's memo blocks: give the new record its
    // own copy, or a later rewrite of either memo would change both.
    for (std::size_t i = 0; i < d.layout->size(); ++i) {
        const FieldInfo &f = (*d.layout)[i];
        if (f.type != FieldType::Memo || record.pendingMemos().count(i) || !d.memo)
            continue;
        auto block = d.memoBlock(image, i, record.recordNumber());
        if (!block)
            return block.status();
        if (*block == 0)
            continue;
        auto text = d.memo->read(*block);
        if (!text)
            return text.status();
        auto copy = d.memo->write(*text, 0, d.syncEach());
        if (!copy)
            return copy.status();
        encodeMemoReference(
            *copy, std::span<char>(image.data() + f.offset, static_cast<std::size_t>(f.width)));
    }
    auto indexLock = d.lockIndexForWrite();
    if (!indexLock)
        return indexLock.status();
    auto number = d.dbf.appendRecord(image, d.syncEach());
    if (!number)
        return d.finishIndexChange(number.status());
    Status result;
    std::string key;
    for (std::size_t tag = 1; tag <= d.keys.size() && result; ++tag) {
        d.keyOf(tag, image, *number, key);
        result = d.index->tree(tag).insert(key, *number);
    }
    if (Status s = d.finishIndexChange(result); !s)
        return withFile(d.indexPath, s);
    return *number;
}

Status Table::update(const Record &record)
{
    Impl &d = *impl_;
    if (Status s = d.checkImage(record); !s)
        return s;
    const std::uint32_t number = record.recordNumber();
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
        if (f.type == FieldType::Memo && !record.pendingMemos().count(i))
            image.replace(f.offset, f.width, old, f.offset, f.width);
    }
    if (Status s = d.storeMemos(record, image, old); !s)
        return s;
    auto indexLock = d.lockIndexForWrite();
    if (!indexLock)
        return indexLock.status();
    Status result = d.dbf.writeRecord(number, image, d.syncEach());
    std::string oldKey, newKey;
    for (std::size_t tag = 1; tag <= d.keys.size() && result; ++tag) {
        d.keyOf(tag, old, number, oldKey);
        d.keyOf(tag, image, number, newKey);
        if (oldKey == newKey)
            continue;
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

int Table::tagNumber(std::string_view name) const
{
    if (!impl_->index)
        return 0;
    auto found = impl_->index->findTag(name);
    return found ? static_cast<int>(*found) : 0;
}

namespace
{

// Reads every record once and feeds each tag's sorter.
Status sortAllKeys(Table::Impl &d, std::vector<std::unique_ptr<KeySorter>> &sorters,
                   std::size_t onlyTag = 0)
{
    std::string image, key;
    const std::uint32_t count = d.dbf.recordCount();
    for (std::uint32_t r = 1; r <= count; ++r) {
        if (Status s = d.dbf.readRecord(r, image); !s)
            return s;
        for (std::size_t tag = 1; tag <= d.keys.size(); ++tag) {
            if (onlyTag && tag != onlyTag)
                continue;
            d.keyOf(tag, image, r, key);
            if (Status s = sorters[tag - 1]->add(key, r); !s)
                return s;
        }
    }
    return Status::ok();
}

} // namespace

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
        d.indexFile = std::make_unique<File>(std::move(*file));
        auto index = CdxIndex::create(*d.indexFile);
        if (!index)
            return withFile(d.indexPath, index.status());
        d.index = std::move(*index);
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
    d.keys.push_back(std::move(*key));
    std::vector<std::unique_ptr<KeySorter>> sorters(d.keys.size());
    sorters[*tagNo - 1] = std::make_unique<KeySorter>(d.keys[*tagNo - 1].length());
    Status result = sortAllKeys(d, sorters, *tagNo);
    if (result)
        result = d.index->fillTag(*tagNo, d.dbf.recordCount(), [&](cdx::BulkBuilder &builder) {
            return sorters[*tagNo - 1]->drain(
                [&](std::string_view k, std::uint32_t r) { return builder.add(k, r); });
        });
    if (!result)
        d.keys.pop_back();
    if (result)
        result = d.commitIndex();
    else
        d.index->discard();
    return result ? Status::ok() : withFile(d.indexPath, result);
}

Status Table::reindex()
{
    Impl &d = *impl_;
    if (Status s = d.checkWritable(); !s)
        return s;
    if (!d.exclusive())
        return Status::error(d.path + ": re-indexing needs the table opened exclusively",
                             StatusKind::Refused);
    if (!d.index)
        return Status::ok();
    if (d.uncommittedIndexChanges)
        if (Status s = d.commitIndex(); !s)
            return s;
    if (Status s = d.dbf.refreshCount(); !s)
        return s;
    std::vector<std::unique_ptr<KeySorter>> sorters;
    for (const Expression &key : d.keys)
        sorters.push_back(std::make_unique<KeySorter>(static_cast<std::size_t>(key.length())));
    if (Status s = sortAllKeys(d, sorters); !s)
        return s;
    Status result =
        d.index->rebuild(d.dbf.recordCount(), [&](std::size_t tagNo, cdx::BulkBuilder &builder) {
            return sorters[tagNo - 1]->drain(
                [&](std::string_view k, std::uint32_t r) { return builder.add(k, r); });
        });
    if (!result)
        return withFile(d.indexPath, result);
    return d.compileKeys();
}

Status Table::pack()
{
    Impl &d = *impl_;
    if (Status s = d.checkWritable(); !s)
        return s;
    if (!d.exclusive())
        return Status::error(d.path + ": packing needs the table opened exclusively",
                             StatusKind::Refused);
    if (Status s = d.dbf.refreshCount(); !s)
        return s;
    const std::uint32_t count = d.dbf.recordCount();
    std::uint32_t kept = 0;
    std::string image;
    for (std::uint32_t r = 1; r <= count; ++r) {
        if (Status s = d.dbf.readRecord(r, image); !s)
            return s;
        if (image[0] == '*')
            continue;
        ++kept;
        if (kept != r)
            if (Status s = d.dbf.writeRecord(kept, image, false); !s)
                return s;
    }
    if (Status s = d.dbf.sync(); !s)
        return s;
    if (Status s = d.dbf.truncateTo(kept); !s)
        return s;
    return reindex();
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
    struct Use {
        std::uint32_t first, blocks, record;
    };
    std::vector<Use> uses;
    Status failure;
    Status scanned = d.dbf.scan(1, count, [&](std::uint32_t r, std::string_view image) {
        if (!failure)
            return;
        if (image[0] != ' ' && image[0] != '*') {
            failure =
                Status::error(d.path + ": damaged table: record " + std::to_string(r) +
                              " has deletion flag byte " + std::to_string(std::uint8_t(image[0])));
            return;
        }
        for (std::size_t field : memoFields) {
            auto block = d.memoBlock(image, field, r);
            if (!block) {
                failure = block.status();
                return;
            }
            auto blocks = d.memo ? d.memo->blocksUsed(*block) : Result<std::uint32_t>(0u);
            if (!blocks) {
                failure = Status::error(blocks.message() + " (record " + std::to_string(r) + ")");
                return;
            }
            if (*blocks)
                uses.push_back({*block, *blocks, r});
        }
    });
    if (!scanned)
        return scanned;
    if (!failure)
        return failure;
    std::sort(uses.begin(), uses.end(),
              [](const Use &a, const Use &b) { return a.first < b.first; });
    for (std::size_t i = 1; i < uses.size(); ++i)
        if (uses[i - 1].first + uses[i - 1].blocks > uses[i].first)
            return Status::error(d.memoPath + ": damaged memo file: records " +
                                 std::to_string(uses[i - 1].record) + " and " +
                                 std::to_string(uses[i].record) + " share block " +
                                 std::to_string(uses[i].first));
    return Status::ok();
}

} // namespace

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

void Table::setReadOnly(bool readOnly)
{
    impl_->readOnly = readOnly;
}
bool Table::isReadOnly() const
{
    return impl_->readOnly;
}

void Table::setDeferredSync(bool deferred)
{
    impl_->deferredSync = deferred;
    if (!deferred)
        (void)flush();
}

Status Table::flush()
{
    Impl &d = *impl_;
    if (Status s = d.dbf.sync(); !s)
        return s;
    if (d.memo)
        if (Status s = d.memo->sync(); !s)
            return s;
    if (d.index && (d.uncommittedIndexChanges || d.index->pager().changed()))
        return d.commitIndex();
    return Status::ok();
}

} // namespace xbase
