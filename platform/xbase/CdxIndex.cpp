/*
 * Opens, creates, edits and rebuilds an index file by keeping an in-memory list of tags and trees
 * in step with the tag directory on disk. The directory is itself a tree, whose entries carry a
 * tag's name as key and the offset of the tag's header in the record number field. loadDirectory()
 * is where both meet: open(), create(), rebuild(), refresh() and discard() go through it to fill
 * tags_ and trees_, which run in parallel, so tag number n is element n - 1 of each. addTag() and
 * fillTag() change pages through the pager only, and nothing of theirs reaches the file for good
 * until commit().
 */
#include "platform/xbase/CdxIndex.h"

#include "platform/xbase/CdxEndian.h"
#include "platform/xbase/FileAccess.h"

#include <algorithm>
#include <cctype>

namespace xbase
{

namespace
{

constexpr std::size_t kTagNameLength = 10;
constexpr std::uint32_t kDirectoryRoot = 1024;

// Cuts to ten characters first and strips blanks afterwards, so a name whose tenth character falls
// on a blank still loses its tail. "last_name_2" becomes "LAST_NAME_", and so would "Last_Name_3":
// the two count as the same tag.
std::string tagKey(std::string_view name)
{
    std::string key(name.substr(0, std::min(name.size(), kTagNameLength)));
    // toupper() is undefined for negative values, which a plain char can hold, hence the cast to
    // unsigned char.
    for (char &c : key)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    while (!key.empty() && key.back() == ' ')
        key.pop_back();
    return key;
}

// Undoes the padding of a directory key, whether it was filled with blanks or NULs. The case is
// left as found, so comparisons have to run the result through tagKey(). A key of padding alone
// gives an empty string, which loadDirectory() rejects.
std::string storedName(std::string_view key)
{
    std::size_t end = key.size();
    while (end > 0 && (key[end - 1] == ' ' || key[end - 1] == '\0'))
        --end;
    return std::string(key.substr(0, end));
}

bool validName(std::string_view name)
{
    if (name.empty() || !std::isalpha(static_cast<unsigned char>(name.front())))
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

} // namespace

// The pager keeps working on *store_, so store_ has to be initialized first and destroyed last.
// The member order in the class gives both: trees go first, then the pager, then the store.
CdxIndex::CdxIndex(std::unique_ptr<cdx::PageStore> store, std::size_t cachePages)
    : store_(std::move(store)), pager_(std::make_unique<cdx::Pager>(*store_, cachePages))
{
}

CdxIndex::~CdxIndex() = default;

const std::string &CdxIndex::fileName() const
{
    return store_->name();
}

Result<std::unique_ptr<CdxIndex>> CdxIndex::open(File &file, std::size_t cachePages)
{
    return open(std::make_unique<cdx::FilePageStore>(file), cachePages);
}

Result<std::unique_ptr<CdxIndex>> CdxIndex::create(File &file, std::size_t cachePages, bool sync)
{
    return create(std::make_unique<cdx::FilePageStore>(file), cachePages, sync);
}

Result<std::unique_ptr<CdxIndex>> CdxIndex::open(std::unique_ptr<cdx::PageStore> store,
                                                 std::size_t cachePages)
{
    std::unique_ptr<CdxIndex> index(new CdxIndex(std::move(store), cachePages));
    // The pager must have loaded before the directory can be read, because loadDirectory() fetches
    // its pages through it.
    if (Status s = index->pager_->load(); !s)
        return s;
    if (Status s = index->loadDirectory(); !s)
        return s;
    return index;
}

Result<std::unique_ptr<CdxIndex>> CdxIndex::create(std::unique_ptr<cdx::PageStore> store,
                                                   std::size_t cachePages, bool sync)
{
    // The size is checked before any object is built or byte written, so a file with content comes
    // back untouched with an error.
    Result<std::uint64_t> size = store->size();
    if (!size)
        return size.status();
    if (*size != 0)
        return Status::error(store->name() + ": will not write a new index over a file of " +
                             std::to_string(*size) + " bytes");
    std::unique_ptr<CdxIndex> index(new CdxIndex(std::move(store), cachePages));
    if (Status s = index->writeEmptyIndex(sync); !s)
        return s;
    if (Status s = index->loadDirectory(); !s)
        return s;
    return index;
}

// Directory header at 0, an empty directory root leaf at 1024.
Status CdxIndex::writeEmptyIndex(bool sync)
{
    // Both pages are encoded in memory before the first write, so a header that cannot be encoded
    // leaves the file empty. The writes go straight to the store and bypass the pager, which is
    // why the pager has to load at the end, once the file has something to load.
    cdx::TreeHeader header;
    header.isDirectory = true;
    header.root = kDirectoryRoot;
    header.keyLength = cdx::kDirectoryKeyLength;
    header.options = cdx::kDirectoryOptions;
    std::array<std::uint8_t, cdx::kHeaderSize> bytes{};
    if (Status s = encodeTreeHeader(header, bytes, fileName()); !s)
        return s;
    cdx::Node root;
    root.root = true;
    std::array<std::uint8_t, cdx::kPageSize> page{};
    encodeNode(root, cdx::kDirectoryKeyLength, page);
    if (Status s = store_->write(0, bytes); !s)
        return s;
    if (Status s = store_->write(kDirectoryRoot, page); !s)
        return s;
    if (sync)
        if (Status s = store_->sync(); !s)
            return s;
    return pager_->load();
}

// Reads the directory from the pager and replaces tags_ and trees_ with what it says. Works both
// for the first load, when the lists are empty, and for a reload, when trees already handed out
// must survive.
Status CdxIndex::loadDirectory()
{
    Result<std::array<std::uint8_t, cdx::kHeaderSize>> bytes = pager_->readHeader(0);
    if (!bytes)
        return bytes.status();
    Result<cdx::TreeHeader> header = cdx::decodeTreeHeader(*bytes, true, fileName(), 0);
    if (!header)
        return header.status();
    if (Status s = pager_->checkNodeOffset(header->root, "the tag directory's root"); !s)
        return s;
    directory_ = std::make_unique<cdx::Tree>(*pager_, header->root, cdx::kDirectoryKeyLength);
    Result<std::vector<cdx::Entry>> entries = directory_->entries();
    if (!entries)
        return entries.status();

    // Tags are gathered in a local vector, so a bad entry met in this loop returns with tags_ and
    // trees_ as they were.
    std::vector<CdxTagInfo> tags;
    for (const cdx::Entry &e : *entries) {
        Result<std::array<std::uint8_t, cdx::kHeaderSize>> tagBytes = pager_->readHeader(e.recno);
        if (!tagBytes)
            return tagBytes.status();
        Result<cdx::TreeHeader> tag = cdx::decodeTreeHeader(*tagBytes, false, fileName(), e.recno);
        if (!tag)
            return tag.status();
        CdxTagInfo info;
        info.name = storedName(e.key);
        if (info.name.empty())
            return Status::error(fileName() + ": the tag directory holds a tag without a name");
        info.keyExpression = tag->keyExpression;
        info.forExpression = tag->forExpression;
        info.keyLength = tag->keyLength;
        info.headerOffset = e.recno;
        // The directory's header and root page take up everything below kDirectoryRoot +
        // kPageSize. A tag header pointing there would have directory bytes read as its own.
        if (e.recno < kDirectoryRoot + cdx::kPageSize)
            return Status::error(fileName() + ": tag " + info.name +
                                 " has its header inside the directory");
        if (Status s = pager_->checkNodeOffset(tag->root, "the root of tag " + info.name); !s)
            return s;
        tags.push_back(std::move(info));
    }
    // The directory yields its entries in name order, but tag numbers follow the header offsets.
    // The sort sets the numbering, and it also puts equal offsets side by side, so that the next
    // loop finds a shared header by comparing neighbours.
    std::sort(tags.begin(), tags.end(), [](const CdxTagInfo &a, const CdxTagInfo &b) {
        return a.headerOffset < b.headerOffset;
    });
    for (std::size_t i = 1; i < tags.size(); ++i)
        if (tags[i].headerOffset == tags[i - 1].headerOffset)
            return Status::error(fileName() + ": tags " + tags[i - 1].name + " and " +
                                 tags[i].name + " share one header");

    // Trees of tags that are still there stay the same objects, so callers' references hold.
    std::vector<std::unique_ptr<cdx::Tree>> trees;
    for (const CdxTagInfo &info : tags) {
        // CdxTagInfo does not keep the root, so it is read again here from the first four bytes of
        // the tag's header.
        Result<std::array<std::uint8_t, cdx::kHeaderSize>> tagBytes =
            pager_->readHeader(info.headerOffset);
        if (!tagBytes)
            return tagBytes.status();
        const std::uint32_t root = cdx::getLe32(tagBytes->data());
        std::unique_ptr<cdx::Tree> tree;
        // A tag is recognised by its header offset together with its key length, not by its name;
        // a tree is built for one key length, so a different length needs a new one. The null test
        // skips trees that have already been moved out.
        for (std::size_t i = 0; i < tags_.size(); ++i)
            if (trees_[i] && tags_[i].headerOffset == info.headerOffset &&
                tags_[i].keyLength == info.keyLength)
                tree = std::move(trees_[i]);
        // A tree that is kept may have had its root moved by another writer, so it is pointed at
        // the root just read. A tag seen for the first time gets a new tree.
        if (tree)
            tree->resetRoot(root);
        else
            tree = std::make_unique<cdx::Tree>(*pager_, root, info.keyLength);
        trees.push_back(std::move(tree));
    }
    // The two vectors are swapped in together, since tree() and tagInfo() index them with the same
    // number.
    tags_ = std::move(tags);
    trees_ = std::move(trees);
    return Status::ok();
}

// Both sides go through tagKey(), so a longer name finds the tag that shares its first ten
// characters, and a name stored in lower case is still found.
std::optional<std::size_t> CdxIndex::findTag(std::string_view name) const
{
    const std::string wanted = tagKey(name);
    for (std::size_t i = 0; i < tags_.size(); ++i)
        if (tagKey(tags_[i].name) == wanted)
            return i + 1;
    return std::nullopt;
}

// Checks its arguments before touching the pager, then allocates the header pages and an empty
// root, and enters the tag in the directory. The new tag can be used at once, but it stays part of
// the pending change until commit().
Result<std::size_t> CdxIndex::addTag(std::string_view name, std::string_view keyExpression,
                                     std::string_view forExpression, std::uint16_t keyLength)
{
    const std::string key = tagKey(name);
    // The check runs on the shortened key, as that is what gets stored; the message quotes the
    // name as the caller gave it.
    if (!validName(key))
        return Status::error(fileName() + ": \"" + std::string(name) +
                             "\" is not a tag name (a letter, then letters, digits or _)");
    if (findTag(key))
        return Status::error(fileName() + ": the index already has a tag " + key);
    if (keyLength == 0 || keyLength > cdx::kMaxKeyLength)
        return Status::error(fileName() + ": tag " + key + " would have keys of " +
                             std::to_string(keyLength) + " bytes; an index holds 1 to 240");
    if (keyExpression.empty())
        return Status::error(fileName() + ": tag " + key + " needs a key expression");
    // The header keeps the texts NUL-terminated.
    if (keyExpression.find('\0') != std::string_view::npos ||
        forExpression.find('\0') != std::string_view::npos)
        return Status::error(fileName() + ": the expressions of tag " + key +
                             " contain a NUL byte");

    cdx::TreeHeader header;
    header.keyLength = keyLength;
    header.options =
        static_cast<std::uint8_t>(cdx::kTagOptions | (forExpression.empty() ? 0 : cdx::kOptionFor));
    header.keyExpression = std::string(keyExpression);
    header.forExpression = std::string(forExpression);
    std::array<std::uint8_t, cdx::kHeaderSize> bytes{};
    // A trial run without the root, which is not known yet. It lets a header that cannot be
    // encoded, say because of its expressions, fail before any page is allocated and there is
    // something to discard.
    if (Status s = encodeTreeHeader(header, bytes, fileName()); !s)
        return s;

    const std::uint32_t headerOffset = pager_->allocateHeaderPages();
    Result<std::uint32_t> root = pager_->allocatePage();
    if (!root) {
        pager_->discard();
        return root.status();
    }
    header.root = *root;
    if (Status s = encodeTreeHeader(header, bytes, fileName()); !s)
        return s;
    pager_->putHeader(headerOffset, bytes);
    cdx::Node empty;
    empty.root = true;
    pager_->putNode(*root, std::move(empty), keyLength);
    // The directory entry holds the header's offset where other trees hold a record number. The
    // tag joins tags_ and trees_ only after this succeeds, so a failure has no list entry to take
    // back.
    if (Status s = directory_->insert(key, headerOffset); !s) {
        pager_->discard();
        return s;
    }
    tags_.push_back(
        CdxTagInfo{key, header.keyExpression, header.forExpression, keyLength, headerOffset});
    // Trees are held by pointer, so growing the vector does not move the ones callers already
    // refer to.
    trees_.push_back(std::make_unique<cdx::Tree>(*pager_, *root, keyLength));
    return tags_.size();
}

// A tag number outside 1 to tagCount() throws std::out_of_range from tree(). On failure nothing is
// discarded here; that is left to the caller, as is the commit.
Status CdxIndex::fillTag(std::size_t tagNo, std::uint32_t maxRecno,
                         const std::function<Status(cdx::BulkBuilder &)> &feed)
{
    cdx::Tree &target = tree(tagNo);
    cdx::Cursor probe;
    Result<bool> any = target.first(probe);
    if (!any)
        return any.status();
    if (*any)
        return Status::error(fileName() + ": tag " + tagInfo(tagNo).name +
                             " is not empty; re-index to rebuild it");
    cdx::BulkBuilder builder(*pager_, target.keyLength(), maxRecno);
    if (Status s = feed(builder); !s)
        return s;
    // The builder is given the tree's present root page to finish on. Neither the tag's header nor
    // the Tree object is updated here, so the filled tree has to be found where both already
    // point.
    Result<std::uint32_t> root = builder.finish(target.root());
    if (!root)
        return root.status();
    return Status::ok();
}

Status CdxIndex::rebuild(std::uint32_t maxRecno,
                         const std::function<Status(std::size_t, cdx::BulkBuilder &)> &feed)
{
    // Truncating the file would silently drop a change still waiting in the pager, so the caller
    // must commit or discard it first.
    if (pager_->changed())
        return Status::error(fileName() + ": re-index with an unfinished change pending");
    const std::vector<CdxTagInfo> tags = tags_;
    // The counter is saved before the file is emptied and handed back to the pager below. Other
    // users of the file detect changes by it, so it has to go on from its old value and not start
    // again from nothing.
    const std::uint32_t counter = pager_->changeCounter();
    if (Status s = store_->truncate(0); !s)
        return s;
    // Once the file has been truncated the old contents are gone, so errors from here on tell the
    // user that the index must be rebuilt.
    const auto failed = [&](Status s) {
        return Status::error(s.message() + " (the index must be rebuilt)");
    };
    // Directory header and root first, then each tag in order: header, leaves, interior, root.
    pager_->resetTo(kDirectoryRoot + cdx::kPageSize, cdx::FileStamp{0, counter});
    std::vector<cdx::Entry> directory;
    for (std::size_t i = 0; i < tags.size(); ++i) {
        const CdxTagInfo &info = tags[i];
        // The header pages are reserved before the tree is built and tags are taken in their old
        // order. Tag numbers come from header offsets, so this order is what lets each tag keep
        // its number.
        const std::uint32_t headerOffset = pager_->allocateHeaderPages();
        cdx::BulkBuilder builder(*pager_, info.keyLength, std::max<std::uint32_t>(maxRecno, 1));
        if (Status s = feed(i + 1, builder); !s)
            return failed(s);
        // Here the builder picks the root page itself, so the header can only be encoded after the
        // tree is finished.
        Result<std::uint32_t> root = builder.finish();
        if (!root)
            return failed(root.status());
        cdx::TreeHeader header;
        header.root = *root;
        header.keyLength = info.keyLength;
        header.options = static_cast<std::uint8_t>(
            cdx::kTagOptions | (info.forExpression.empty() ? 0 : cdx::kOptionFor));
        header.keyExpression = info.keyExpression;
        header.forExpression = info.forExpression;
        std::array<std::uint8_t, cdx::kHeaderSize> bytes{};
        if (Status s = encodeTreeHeader(header, bytes, fileName()); !s)
            return failed(s);
        pager_->putHeader(headerOffset, bytes);
        std::string key = info.name;
        // Directory keys have a fixed length, so the name is padded with blanks; storedName()
        // takes them off again when the directory is read.
        key.resize(cdx::kDirectoryKeyLength, ' ');
        directory.push_back(cdx::Entry{key, headerOffset, 0});
    }
    // The tags were built in number order, while a leaf and the bulk builder both need their
    // entries in key order.
    std::sort(directory.begin(), directory.end(), [](const cdx::Entry &a, const cdx::Entry &b) {
        return cdx::compareKeys(a.key, b.key) < 0;
    });

    cdx::TreeHeader header;
    header.isDirectory = true;
    header.keyLength = cdx::kDirectoryKeyLength;
    header.options = cdx::kDirectoryOptions;
    header.root = kDirectoryRoot;
    // A directory that fits one leaf is written directly to its fixed page. A larger one goes
    // through the bulk builder, which is told the largest header offset because these offsets sit
    // in the record number field and decide how wide it must be. Either way the root ends up at
    // kDirectoryRoot, the value already set in the header.
    if (cdx::leafFits(directory, cdx::kDirectoryKeyLength)) {
        cdx::Node root;
        root.root = true;
        root.entries = std::move(directory);
        pager_->putNode(kDirectoryRoot, std::move(root), cdx::kDirectoryKeyLength);
    } else {
        std::uint32_t largest = 0;
        for (const cdx::Entry &e : directory)
            largest = std::max(largest, e.recno);
        cdx::BulkBuilder builder(*pager_, cdx::kDirectoryKeyLength, largest);
        for (const cdx::Entry &e : directory)
            if (Status s = builder.add(e.key, e.recno); !s)
                return failed(s);
        Result<std::uint32_t> root = builder.finish(kDirectoryRoot);
        if (!root)
            return failed(root.status());
    }
    std::array<std::uint8_t, cdx::kHeaderSize> bytes{};
    if (Status s = encodeTreeHeader(header, bytes, fileName()); !s)
        return failed(s);
    pager_->putHeader(0, bytes);
    if (Status s = pager_->commit(); !s)
        return failed(s);
    // Header offsets and roots may have changed, so the lists are read anew. References to trees
    // obtained before the rebuild should be fetched again.
    return loadDirectory();
}

Result<bool> CdxIndex::refresh()
{
    Result<bool> changed = pager_->refresh();
    // An error and a plain "nothing changed" both leave here; the directory is re-read only when
    // the pager reports a change.
    if (!changed || !*changed)
        return changed;
    if (Status s = loadDirectory(); !s)
        return s;
    return true;
}

Status CdxIndex::commit(bool sync)
{
    return pager_->commit(sync);
}

// Cannot report a failure, so if the directory does not load the index is left without tags:
// findTag() then finds nothing and tree() throws. The pager has to discard first, or the directory
// would be read from the changed pages.
void CdxIndex::discard()
{
    pager_->discard();
    // Tags added by the forgotten change are gone with it.
    if (Status s = loadDirectory(); !s) {
        tags_.clear();
        trees_.clear();
    }
}

std::uint32_t CdxIndex::changeCounter() const
{
    return pager_->changeCounter();
}

} // namespace xbase
