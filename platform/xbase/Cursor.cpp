#include "platform/xbase/Cursor.h"

#include "platform/xbase/RecordReadAhead.h"
#include "platform/xbase/TableImpl.h"

#include <algorithm>
#include <optional>

namespace xbase
{

struct Cursor::Impl {
    Table *table = nullptr;
    int order = 0;
    bool hideDeleted = false;
    std::optional<Expression> filter;
    std::string filterText;
    std::unique_ptr<ExprRawRecord> filterRecord;
    bool bof = false;
    bool eof = true;
    bool found = false;
    Record record;
    std::uint32_t recno = 0; // 0: at the end
    cdx::Cursor pos;         // tag order: the entry of the current record
    std::string image;       // scratch for candidates
    // The record whose image a candidate test of the current move has just read into `image`:
    // loading it takes that image instead of reading the record a second time.
    std::uint32_t imageRecno = 0;
    // Reading ahead, in exclusive use only: `forward` while the move under way goes forward in
    // tag order, `run` the records this move and the forward moves before it have read.
    RecordReadAhead ahead;
    bool forward = false;
    std::size_t run = 0;
    // Records a walk reads one at a time before it reads ahead, so that a seek and a few steps
    // cost what they did; each window then holds as many records as the walk has read so far
    // (up to the window's capacity), so that a walk that stops early wastes little.
    static constexpr std::size_t kReadAheadAfter = 64;

    Table::Impl &d() const { return table->impl(); }
    cdx::Tree &tree() const { return d().index->tree(static_cast<std::size_t>(order)); }
    bool filtersRecords() const { return hideDeleted || filter.has_value(); }

    bool visible(std::string_view candidate, std::uint32_t r) const
    {
        if (hideDeleted && !candidate.empty() && candidate[0] == '*')
            return false;
        if (filter) {
            filterRecord->set(candidate, r);
            return filter->isTrue(*filterRecord);
        }
        return true;
    }

    // Before any move but a forward one in tag order, and at the end: the window goes, with its
    // memory.
    void endWalk()
    {
        ahead.clear();
        run = 0;
        forward = false;
    }

    // Record r's image, from the read-ahead window when the walk can use one.
    Status readRecord(std::uint32_t r, std::string &out)
    {
        if (forward && order != 0 && pos.recno == r && d().exclusive() && readAhead(r, out))
            return Status::ok();
        return d().readImage(r, out);
    }

    bool readAhead(std::uint32_t r, std::string &out)
    {
        DbfTable &dbf = d().dbf;
        if (ahead.stale(dbf)) {
            // Something wrote to the table: start again from a short run.
            ahead.clear();
            run = 0;
        }
        ++run;
        if (ahead.current(dbf) && ahead.take(r, out))
            return true;
        if (run < kReadAheadAfter)
            return false;
        // The records of the tag's next entries from here, the cursor staying where it is.
        const std::span<std::uint32_t> plan = ahead.plan(dbf, run);
        if (plan.empty()) {
            run = 0; // no memory for it now: try again after another run
            return false;
        }
        const std::size_t planned = tree().recordsAhead(pos, plan);
        if (!ahead.fill(dbf, planned) || !ahead.take(r, out)) {
            ahead.clear();
            run = 0;
            return false;
        }
        return true;
    }

    void setEnd()
    {
        endWalk();
        recno = 0;
        eof = true;
        record = table->blankRecord();
        record.setRecordNumber(table->recordCount() + 1);
    }

    Status load(std::uint32_t r)
    {
        // Read into the record in place: a walk then allocates nothing per step.
        if (record.layout() != d().layout)
            record = table->blankRecord();
        if (imageRecno == r && image.size() == record.image().size()) {
            std::swap(image, record.mutableImage());
        } else if (Status s = readRecord(r, record.mutableImage()); !s) {
            record = table->blankRecord();
            imageRecno = 0;
            return s;
        }
        imageRecno = 0;
        record.setRecordNumber(r);
        record.clearPendingMemos();
        recno = r;
        eof = false;
        return Status::ok();
    }

    // Whether record r is visible, reading it only when something hides records.
    Result<bool> candidate(std::uint32_t r)
    {
        imageRecno = 0;
        if (!filtersRecords())
            return true;
        if (Status s = readRecord(r, image); !s)
            return s;
        imageRecno = r;
        return visible(image, r);
    }

    // Puts `pos` on the current record's entry in the current tag.
    Status placeInTag()
    {
        if (order == 0 || recno == 0)
            return Status::ok();
        std::string key;
        d().keyOf(static_cast<std::size_t>(order), record.image(), recno, key);
        auto at = tree().seekEntry(key, recno, pos);
        if (!at)
            return at.status();
        if (!*at || pos.recno != recno)
            return Status::error(
                d().indexPath + ": record " + std::to_string(recno) + " is missing from tag " +
                d().index->tagInfo(static_cast<std::size_t>(order)).name + " (re-index the table)");
        return Status::ok();
    }

    // --- record order ---
    // First visible record from r in direction dir (+1/-1); 0 when there is none.
    Result<std::uint32_t> scanRecords(std::int64_t r, int dir)
    {
        for (;;) {
            if (r < 1)
                return std::uint32_t(0);
            if (r > table->recordCount()) {
                if (Status s = d().dbf.refreshCount(); !s)
                    return s;
                if (r > table->recordCount())
                    return std::uint32_t(0);
            }
            auto v = candidate(static_cast<std::uint32_t>(r));
            if (!v)
                return v.status();
            if (*v)
                return static_cast<std::uint32_t>(r);
            r += dir;
        }
    }

    // --- tag order (index lock held by the caller) ---
    // From pos (already on an entry), the first visible entry in direction dir, pos included.
    Result<bool> settleTag(int dir)
    {
        for (;;) {
            auto v = candidate(pos.recno);
            if (!v)
                return v.status();
            if (*v)
                return true;
            // Past a hidden entry: inside its leaf the cached entries do (the lock is held, so
            // the cache is current), only the step out of it needs the full one.
            if (tree().stepInLeaf(pos, dir > 0))
                continue;
            auto more = dir > 0 ? tree().next(pos) : tree().prev(pos);
            if (!more || !*more)
                return more;
        }
    }
    // stepTag() through the current leaf's cached entries alone, for when the cache is known
    // current: true on reaching a visible entry there; false when the step needs the index (pos
    // may then stand on entries of the leaf it found hidden).
    Result<bool> stepInLeaf(int dir)
    {
        while (tree().stepInLeaf(pos, dir > 0)) {
            auto v = candidate(pos.recno);
            if (!v)
                return v.status();
            if (*v)
                return true;
        }
        return false;
    }
    Result<bool> stepTag(int dir)
    {
        auto more = dir > 0 ? tree().next(pos) : tree().prev(pos);
        if (!more || !*more)
            return more;
        return settleTag(dir);
    }

    // seek() and, with `near`, seekNear().
    Result<bool> seekKey(std::string_view key, bool near)
    {
        found = false;
        bof = false;
        imageRecno = 0;
        endWalk();
        forward = true;
        if (order == 0)
            return Status::error(d().path + ": seek needs an index order");
        auto lock = d().lockIndexForRead();
        if (!lock)
            return lock.status();
        auto outcome = tree().seek(key, pos);
        if (!outcome)
            return outcome.status();
        bool more = *outcome != cdx::SeekOutcome::PastEnd;
        if (*outcome == cdx::SeekOutcome::Found) {
            const std::size_t compared = std::min<std::size_t>(key.size(), tree().keyLength());
            const std::string_view wanted = key.substr(0, compared);
            while (std::string_view(pos.key).substr(0, compared) == wanted) {
                auto v = candidate(pos.recno);
                if (!v)
                    return v.status();
                if (*v) {
                    if (Status s = load(pos.recno); !s)
                        return s;
                    found = true;
                    return true;
                }
                auto next = tree().next(pos);
                if (!next)
                    return next.status();
                if (!*next) {
                    more = false;
                    break;
                }
            }
        }
        if (near && more) {
            // Past the keys that start with `key`: the first visible record after them.
            auto visible = settleTag(1);
            if (!visible)
                return visible.status();
            if (*visible) {
                if (Status s = load(pos.recno); !s)
                    return s;
                return false;
            }
        }
        setEnd();
        return false;
    }

    Status top(bool bottom)
    {
        bof = false;
        imageRecno = 0;
        endWalk();
        forward = !bottom;
        if (Status s = d().dbf.refreshCount(); !s)
            return s;
        std::uint32_t r = 0;
        if (order == 0) {
            auto first =
                scanRecords(bottom ? std::int64_t(table->recordCount()) : 1, bottom ? -1 : 1);
            if (!first)
                return first.status();
            r = *first;
        } else {
            auto lock = d().lockIndexForRead();
            if (!lock)
                return lock.status();
            auto any = bottom ? tree().last(pos) : tree().first(pos);
            if (!any)
                return any.status();
            if (*any) {
                auto v = settleTag(bottom ? -1 : 1);
                if (!v)
                    return v.status();
                if (*v)
                    r = pos.recno;
            }
        }
        if (r == 0) {
            setEnd();
            bof = true;
            return Status::ok();
        }
        return load(r);
    }
};

Cursor::Cursor(Table &table) : impl_(std::make_unique<Impl>())
{
    impl_->table = &table;
    impl_->filterRecord = std::make_unique<ExprRawRecord>(table.impl().schema);
    impl_->setEnd();
    (void)impl_->top(false);
}

Cursor::~Cursor() = default;
Cursor::Cursor(Cursor &&) noexcept = default;
Cursor &Cursor::operator=(Cursor &&) noexcept = default;

Table &Cursor::table() const
{
    return *impl_->table;
}

int Cursor::setOrder(int tagNumber)
{
    Impl &c = *impl_;
    const int previous = c.order;
    if (tagNumber < 0 || tagNumber > c.table->tagCount())
        return previous;
    c.endWalk();
    c.order = tagNumber;
    if (c.recno != 0) {
        auto lock = c.d().lockIndexForRead();
        if (!lock || !c.placeInTag())
            c.setEnd();
    }
    return previous;
}

bool Cursor::setOrder(std::string_view tagName)
{
    const int number = impl_->table->tagNumber(tagName);
    setOrder(number);
    return number != 0;
}

int Cursor::order() const
{
    return impl_->order;
}

void Cursor::setHideDeleted(bool hide)
{
    impl_->hideDeleted = hide;
}
bool Cursor::hideDeleted() const
{
    return impl_->hideDeleted;
}

Status Cursor::setFilter(std::string_view expression)
{
    Impl &c = *impl_;
    if (expression.find_first_not_of(' ') == std::string_view::npos) {
        c.filter.reset();
        c.filterText.clear();
        return goTop();
    }
    auto compiled = Expression::compileFilter(expression, c.d().schema);
    if (!compiled)
        return Status::error(c.d().path + ": " + compiled.message());
    c.filter = std::move(*compiled);
    c.filterText = std::string(expression);
    return goTop();
}

const std::string &Cursor::filter() const
{
    return impl_->filterText;
}

Status Cursor::goTop()
{
    return impl_->top(false);
}
Status Cursor::goBottom()
{
    return impl_->top(true);
}

Status Cursor::goTo(std::uint32_t recordNumber)
{
    Impl &c = *impl_;
    c.bof = false;
    c.imageRecno = 0;
    c.endWalk();
    if (recordNumber == 0 || recordNumber > c.table->recordCount()) {
        if (Status s = c.d().dbf.refreshCount(); !s)
            return s;
        if (recordNumber == 0 || recordNumber > c.table->recordCount()) {
            c.setEnd();
            return Status::ok();
        }
    }
    if (Status s = c.load(recordNumber); !s)
        return s;
    if (c.order == 0)
        return Status::ok();
    auto lock = c.d().lockIndexForRead();
    if (!lock)
        return lock.status();
    return c.placeInTag();
}

Result<std::int64_t> Cursor::skip(std::int64_t n)
{
    Impl &c = *impl_;
    c.imageRecno = 0;
    if (c.order != 0 && n > 0)
        c.forward = true;
    else
        c.endWalk();
    if (n == 0) {
        if (c.recno == 0)
            return std::int64_t(0);
        if (Status s = c.load(c.recno); !s)
            return s;
        return std::int64_t(0);
    }
    std::int64_t moved = 0;
    if (c.recno == 0) {
        if (n > 0)
            return std::int64_t(0);
        // Back from the end: the last visible record is the first step.
        if (Status s = goBottom(); !s)
            return s;
        if (c.recno == 0)
            return std::int64_t(0);
        moved = 1;
        ++n;
    }
    c.bof = false;
    const int dir = n > 0 ? 1 : -1;
    const std::int64_t steps = n > 0 ? n : -n;
    std::uint32_t target = c.recno;
    bool hitEnd = false;

    if (c.order == 0) {
        if (!c.filtersRecords()) {
            if (Status s = c.d().dbf.refreshCount(); !s)
                return s;
            const std::int64_t want = std::int64_t(c.recno) + dir * steps;
            const std::int64_t count = c.table->recordCount();
            const std::int64_t clamped = std::clamp<std::int64_t>(want, 1, count);
            moved += dir > 0 ? clamped - c.recno : c.recno - clamped;
            hitEnd = want != clamped;
            target = static_cast<std::uint32_t>(clamped);
        } else {
            for (std::int64_t i = 0; i < steps; ++i) {
                auto next = c.scanRecords(std::int64_t(target) + dir, dir);
                if (!next)
                    return next.status();
                if (*next == 0) {
                    hitEnd = true;
                    break;
                }
                target = *next;
                ++moved;
            }
        }
    } else {
        // Steps inside the current leaf go without the lock when the index is unchanged (as the
        // lock would, this looks once per move); the first step that needs more takes the lock
        // for the rest of the move.
        auto current = c.d().indexCacheCurrent();
        if (!current)
            return current.status();
        std::optional<RangeLock> lock;
        for (std::int64_t i = 0; i < steps; ++i) {
            const cdx::Cursor before = c.pos;
            if (!lock && *current) {
                auto quick = c.stepInLeaf(dir);
                if (!quick)
                    return quick.status();
                if (*quick) {
                    ++moved;
                    continue;
                }
            }
            if (!lock) {
                auto taken = c.d().lockIndexForRead();
                if (!taken)
                    return taken.status();
                lock.emplace(std::move(*taken));
            }
            auto more = c.stepTag(dir);
            if (!more)
                return more.status();
            if (!*more) {
                c.pos = before;
                hitEnd = true;
                break;
            }
            ++moved;
        }
        target = c.pos.recno;
    }

    if (hitEnd && dir > 0) {
        c.setEnd();
        return moved;
    }
    if (hitEnd)
        c.bof = true;
    if (Status s = c.load(target); !s)
        return s;
    return moved;
}

bool Cursor::bof() const
{
    return impl_->bof;
}
bool Cursor::eof() const
{
    return impl_->eof;
}
std::uint32_t Cursor::recordNumber() const
{
    return impl_->recno ? impl_->recno : impl_->table->recordCount() + 1;
}

Bookmark Cursor::bookmark() const
{
    const Impl &c = *impl_;
    Bookmark b;
    b.recordNumber = c.recno;
    b.order = c.order;
    if (c.order != 0 && c.recno != 0)
        b.key = c.pos.key;
    return b;
}

Status Cursor::goToBookmark(const Bookmark &bookmark)
{
    Impl &c = *impl_;
    c.endWalk();
    if (bookmark.recordNumber == 0) {
        c.bof = false;
        c.setEnd();
        return Status::ok();
    }
    if (bookmark.order == c.order && c.order != 0) {
        auto lock = c.d().lockIndexForRead();
        if (!lock)
            return lock.status();
        auto at = c.tree().seekEntry(bookmark.key, bookmark.recordNumber, c.pos);
        if (!at)
            return at.status();
        if (*at && c.pos.recno == bookmark.recordNumber && c.pos.key == bookmark.key) {
            c.bof = false;
            return c.load(bookmark.recordNumber);
        }
    }
    return goTo(bookmark.recordNumber);
}

Result<std::uint64_t> Cursor::count()
{
    Impl &c = *impl_;
    if (Status s = c.d().dbf.refreshCount(); !s)
        return s;
    const std::uint32_t records = c.table->recordCount();
    if (!c.filtersRecords() || records == 0)
        return std::uint64_t(records);
    // Every record stands once in every tag, so the order does not matter: one pass over the
    // file in record order.
    std::uint64_t n = 0;
    if (Status s = c.d().dbf.scan(
            1, records,
            [&](std::uint32_t r, std::string_view image) { n += c.visible(image, r) ? 1 : 0; });
        !s)
        return s;
    return n;
}

Result<bool> Cursor::seek(std::string_view key)
{
    return impl_->seekKey(key, false);
}

Result<bool> Cursor::seekNear(std::string_view key)
{
    return impl_->seekKey(key, true);
}

bool Cursor::found() const
{
    return impl_->found;
}

const Record &Cursor::record() const
{
    return impl_->record;
}
bool Cursor::isDeleted() const
{
    return impl_->recno != 0 && impl_->record.isDeleted();
}

namespace
{

Result<std::size_t> fieldOf(const Table &table, std::string_view name)
{
    auto i = table.fieldIndex(name);
    if (!i)
        return Status::error(table.path() + ": no field named " + std::string(name),
                             StatusKind::NotFound);
    return *i;
}

} // namespace

Result<std::string> Cursor::text(std::string_view field) const
{
    auto i = fieldOf(*impl_->table, field);
    if (!i)
        return i.status();
    if (impl_->table->fields()[*i].type == FieldType::Memo) {
        if (impl_->recno == 0)
            return std::string();
        return impl_->table->memo(impl_->record, *i);
    }
    return impl_->record.text(*i);
}

Result<double> Cursor::number(std::string_view field) const
{
    auto i = fieldOf(*impl_->table, field);
    if (!i)
        return i.status();
    return impl_->record.number(*i);
}

Status Cursor::write(const Record &record)
{
    Impl &c = *impl_;
    if (c.recno == 0)
        return Status::error(c.d().path + ": no current record to write (at the end)");
    Record copy = record;
    copy.setRecordNumber(c.recno);
    if (Status s = c.table->update(copy); !s)
        return s;
    return goTo(c.recno);
}

Status Cursor::setText(std::string_view field, std::string_view value)
{
    auto i = fieldOf(*impl_->table, field);
    if (!i)
        return i.status();
    Record copy = impl_->record;
    if (Status s = copy.setText(*i, value); !s)
        return s.prefixed(impl_->d().path + ": ");
    return write(copy);
}

Status Cursor::setNumber(std::string_view field, double value)
{
    auto i = fieldOf(*impl_->table, field);
    if (!i)
        return i.status();
    Record copy = impl_->record;
    if (Status s = copy.setNumber(*i, value); !s)
        return s.prefixed(impl_->d().path + ": ");
    return write(copy);
}

Status Cursor::appendBlank()
{
    return append(impl_->table->blankRecord());
}

Status Cursor::append(const Record &record)
{
    auto number = impl_->table->append(record);
    if (!number)
        return number.status();
    return goTo(*number);
}

Status Cursor::deleteRecord()
{
    Impl &c = *impl_;
    if (c.recno == 0)
        return Status::error(c.d().path + ": no current record to delete (at the end)");
    if (Status s = c.table->setDeleted(c.recno, true); !s)
        return s;
    return goTo(c.recno);
}

Status Cursor::recall()
{
    Impl &c = *impl_;
    if (c.recno == 0)
        return Status::error(c.d().path + ": no current record to recall (at the end)");
    if (Status s = c.table->setDeleted(c.recno, false); !s)
        return s;
    return goTo(c.recno);
}

Status Cursor::refresh()
{
    Impl &c = *impl_;
    if (Status s = c.table->refresh(); !s)
        return s;
    if (c.recno == 0) {
        c.setEnd();
        return Status::ok();
    }
    return goTo(c.recno);
}

} // namespace xbase
