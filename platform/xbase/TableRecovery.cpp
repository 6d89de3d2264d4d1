#include "platform/xbase/TableRecovery.h"

#include "platform/xbase/TableImpl.h"

namespace xbase
{

Status replayIndexPages(const TableJournal &journal, File &indexFile)
{
    auto contents = journal.read();
    if (!contents)
        return contents.status();
    if (contents->validLength == 0)
        return Status::ok(); // not even begun: nothing was written
    // Only over the index the entries were made for: another program may have changed it since.
    auto onDisk = changeCounterOf(indexFile);
    if (!onDisk)
        return onDisk.status();
    bool ours = *onDisk == contents->counterBefore;
    std::uint32_t counter = contents->counterBefore;
    for (const TableJournal::PageSet &set : contents->pageSets) {
        counter = changeCounterOf(set, counter);
        ours = ours || *onDisk == counter;
    }
    if (!ours)
        return Status::ok();
    for (const TableJournal::PageSet &set : contents->pageSets)
        for (const auto &[offset, page] : set.pages)
            if (Status s = indexFile.writeAt(offset, page); !s)
                return s;
    // Pages past this length belong to a commit that never reached its page entry.
    const std::uint64_t length = contents->pageSets.empty() ? contents->indexLengthBefore
                                                            : contents->pageSets.back().indexLength;
    auto size = indexFile.size();
    if (!size)
        return size.status();
    if (*size > length)
        if (Status s = indexFile.truncate(length); !s)
            return s;
    return indexFile.sync();
}

Status Table::Impl::trimUncountedTail(bool indexLocked)
{
    auto tail = dbf.hasUncountedTail();
    if (!tail || !*tail)
        return tail.status();
    RangeLock lock;
    if (!indexLocked && !exclusive()) {
        auto taken = dbf.lockHeader();
        if (!taken)
            return taken.status();
        lock = std::move(*taken);
        tail = dbf.hasUncountedTail(); // an append may have finished meanwhile
        if (!tail || !*tail)
            return tail.status();
    }
    return dbf.cutUncountedTail();
}

Status Table::Impl::recoverFromJournal()
{
    if (Status s = replayIndexPages(*journal, *indexFile); !s)
        return s;
    auto contents = journal->read();
    if (!contents)
        return contents.status();
    if (Status s = refreshIndex(); !s)
        return s;
    // Kept until the mended index is committed: a crash now leaves the same work for later.
    if (Status s = journal->resume(contents->validLength); !s)
        return s;
    if (Status s = dbf.refreshCount(); !s)
        return s;
    // Records appended since the journal began, then the ones rewritten, in order.
    std::vector<TableJournal::NotedRecord> records;
    const std::uint32_t countBefore = contents->recordCountBefore;
    if (countBefore != TableJournal::kNoCount)
        for (std::uint32_t r = countBefore + 1; r <= dbf.recordCount(); ++r)
            records.push_back({r, {}});
    records.insert(records.end(), contents->records.begin(), contents->records.end());
    std::string image, oldKey, newKey;
    cdx::Cursor at;
    for (const TableJournal::NotedRecord &noted : records) {
        // A record never counted never had keys: the count comes before them.
        if (noted.record == 0 || noted.record > dbf.recordCount())
            continue;
        if (Status s = dbf.readRecord(noted.record, image); !s)
            return s;
        const bool oldUsable = noted.oldImage.size() == image.size();
        for (std::size_t tag = 1; tag <= keys.size(); ++tag) {
            cdx::Tree &tree = index->tree(tag);
            keyOf(tag, image, noted.record, newKey);
            if (oldUsable) {
                keyOf(tag, noted.oldImage, noted.record, oldKey);
                if (oldKey != newKey)
                    if (auto removed = tree.remove(oldKey, noted.record); !removed)
                        return withFile(indexPath, removed.status());
            }
            auto found = tree.seekEntry(newKey, noted.record, at);
            if (!found)
                return withFile(indexPath, found.status());
            if (!*found || at.recno != noted.record || at.key != newKey)
                if (Status s = tree.insert(newKey, noted.record); !s)
                    return withFile(indexPath, s);
        }
    }
    if (Status s = trimUncountedTail(true); !s)
        return s;
    return commitIndex(true);
}

} // namespace xbase
