/*
 * Carries out plain C-style calls on the process's current work area and turns their outcome into
 * a number plus a stored message. Most calls fetch the current cursor or table, pass the work on,
 * and end in succeed(), fail() or done(), which keep the message in step with the result. Creating
 * a table takes several calls in order: one starts it, one adds each field, and the last writes
 * and opens it. The table under way and the last message are single process-wide values, so two
 * creations cannot be interleaved.
 */
#include "platform/xbase/Sx.h"

#include "platform/xbase/PathCase.h"
#include "platform/xbase/WorkAreas.h"

#include <optional>
#include <vector>

namespace xbase
{

namespace
{

// fieldCount is the number announced at the start; fields holds those added so far and may not
// outgrow it.
struct PendingTable {
    std::string file;
    std::string alias;
    int fieldCount = 0;
    std::vector<FieldSpec> fields;
};

// Empty when no table is under way. Being a local static, it is built at the first call.
std::optional<PendingTable> &pending()
{
    static std::optional<PendingTable> table;
    return table;
}

std::string &lastError()
{
    static std::string message;
    return message;
}

// A null pointer from the caller reads as an empty string, so the calls below need no null checks
// of their own.
std::string text(const char *s)
{
    return s ? std::string(s) : std::string();
}

int fail(const std::string &message)
{
    lastError() = message;
    return 0;
}

int fail(const Status &status)
{
    return fail(status.message());
}

// A result of 0 can also come through here, as for a seek that finds nothing; the empty message is
// what tells it from a failure.
int succeed(int result = 1)
{
    lastError().clear();
    return result;
}

WorkAreas &areas()
{
    return WorkAreas::process();
}

// Sets the message itself when there is no area, so callers just return 0 on null.
Cursor *currentCursor()
{
    Cursor *cursor = areas().cursor(areas().current());
    if (!cursor)
        lastError() = "no work area is current";
    return cursor;
}

int done(const Status &status)
{
    return status ? succeed() : fail(status);
}

} // namespace

int SX_CREATENEW(const char *file, const char *alias, int engineType, int fieldCount)
{
    // Dropped before any check: a refused call also ends the creation that was under way. Nothing
    // is written to disk until SX_CREATEEXEC().
    pending().reset();
    const std::string path = resolvePathCase(withTableExtension(text(file)));
    if (engineType != SX_ENGINE_FOX)
        return fail(path + ": engine type " + std::to_string(engineType) + " is not supported");
    if (fieldCount < 1 || fieldCount > 255)
        return fail(path + ": a table has 1 to 255 fields, not " + std::to_string(fieldCount));
    if (fileExists(path))
        return fail(path + ": the table exists already");
    pending() = PendingTable{path, text(alias), fieldCount, {}};
    return succeed();
}

int SX_CREATEFIELD(const char *name, const char *type, int width, int decimals)
{
    auto &table = pending();
    if (!table)
        return fail("no new table is under way");
    const std::string typeText = text(type);
    if (typeText.size() != 1)
        return fail(table->file + ": field " + text(name) + ": type \"" + typeText +
                    "\" is not one letter");
    if (static_cast<int>(table->fields.size()) == table->fieldCount)
        return fail(table->file + ": more fields than the " + std::to_string(table->fieldCount) +
                    " announced");
    FieldSpec spec{text(name), typeText[0], width, decimals};
    // A refused field leaves the table under way as it was, so the caller may add a corrected one
    // and go on.
    if (auto checked = validateFieldSpec(spec); !checked)
        return fail(table->file + ": " + checked.message());
    table->fields.push_back(std::move(spec));
    return succeed();
}

int SX_CREATEEXEC()
{
    auto &table = pending();
    if (!table)
        return fail("no new table is under way");
    // Taken out before the file is written, so a failure ends the creation and the caller must
    // begin again with SX_CREATENEW().
    const PendingTable job = std::move(*table);
    table.reset();
    if (Status s = Table::create(job.file, job.fields); !s)
        return fail(s);
    auto area = areas().open(job.file, job.alias, ShareMode::Exclusive);
    if (!area)
        return fail(area.status());
    return succeed();
}

int SX_USE(const char *file, const char *alias, int openMode, int engineType)
{
    if (engineType != SX_ENGINE_FOX)
        return fail(text(file) + ": engine type " + std::to_string(engineType) +
                    " is not supported");
    if (openMode < SX_READWRITE || openMode > SX_EXCLUSIVE)
        return fail(text(file) + ": unknown open mode " + std::to_string(openMode));
    auto area = areas().open(text(file), text(alias),
                             openMode == SX_EXCLUSIVE ? ShareMode::Exclusive : ShareMode::Shared);
    if (!area)
        return fail(area.status());
    // Read-only use opens the file shared like mode 0; it is the table object that then refuses
    // changes.
    if (openMode == SX_READONLY)
        areas().table(*area)->setReadOnly(true);
    return succeed(*area);
}

int SX_CLOSE()
{
    const int area = areas().current();
    if (area == 0)
        return fail("no work area is current");
    return done(areas().close(area));
}

int SX_WORKAREA(const char *alias)
{
    const int area = areas().find(text(alias));
    return area ? succeed(area) : fail("no work area is open under the alias " + text(alias));
}

int SX_SELECT(int area)
{
    auto previous = areas().select(area);
    return previous ? succeed(*previous) : fail(previous.status());
}

int SX_INDEXTAG(const char *file, const char *tag, const char *expression, int option,
                int descending, const char *condition)
{
    Table *table = areas().table(areas().current());
    if (!table)
        return fail("no work area is current");
    const std::string indexFile = text(file);
    // The name is tried two ways, through withTableExtension() and with .cdx added, so "orders" is
    // compared as "orders.cdx" too. It is refused only when neither gives the table's own index
    // path.
    if (!indexFile.empty() &&
        resolvePathCase(withTableExtension(indexFile)) != table->indexPath() &&
        resolvePathCase(indexFile + ".cdx") != table->indexPath())
        return fail(indexFile + ": only the table's own compound index " + table->indexPath() +
                    " is supported");
    if (option != 0 || descending != 0)
        return fail(table->path() + ": unique and descending tags are not supported");
    // A condition of blanks alone counts as none.
    if (text(condition).find_first_not_of(' ') != std::string::npos)
        return fail(table->path() + ": tags with a condition are not supported");
    if (Status s = table->addTag(text(tag), text(expression)); !s)
        return fail(s);
    return succeed(table->tagNumber(text(tag)));
}

int SX_REINDEX()
{
    Table *table = areas().table(areas().current());
    if (!table)
        return fail("no work area is current");
    if (Status s = table->reindex(); !s)
        return fail(s);
    // The cursor is put on the first record of its order again, now that the tags have been
    // rebuilt.
    return done(areas().cursor(areas().current())->goTop());
}

int SX_PACK()
{
    Table *table = areas().table(areas().current());
    if (!table)
        return fail("no work area is current");
    if (Status s = table->pack(); !s)
        return fail(s);
    // Record numbers from before the pack may no longer name the same records, so the cursor does
    // not keep its place.
    return done(areas().cursor(areas().current())->goTop());
}

int SX_INDEXORD(int order)
{
    Cursor *cursor = currentCursor();
    if (!cursor)
        return 0;
    return succeed(cursor->setOrder(order));
}

int SX_SETORDER(const char *tagName)
{
    Cursor *cursor = currentCursor();
    if (!cursor)
        return 0;
    // Read before setOrder() changes it, since the old order is the result.
    const int previous = cursor->order();
    cursor->setOrder(std::string_view(text(tagName)));
    return succeed(previous);
}

void SX_SETDELETED(bool hide)
{
    areas().setDeletedHidden(hide);
    lastError().clear();
}

int SX_QUERY(const char *expression)
{
    Cursor *cursor = currentCursor();
    if (!cursor)
        return 0;
    return done(cursor->setFilter(text(expression)));
}

int SX_SEEK(const char *key)
{
    Cursor *cursor = currentCursor();
    if (!cursor)
        return 0;
    auto found = cursor->seek(text(key));
    if (!found)
        return fail(found.status());
    // Not found and failed both give 0; only a failure leaves a message.
    return succeed(*found ? 1 : 0);
}

int SX_FOUND()
{
    Cursor *cursor = currentCursor();
    // A plain 0 here leaves an earlier message standing; the message changes only when no work
    // area is current.
    return cursor && cursor->found() ? 1 : 0;
}

int SX_GOTOP()
{
    Cursor *cursor = currentCursor();
    return cursor ? done(cursor->goTop()) : 0;
}

int SX_GOBOTTOM()
{
    Cursor *cursor = currentCursor();
    return cursor ? done(cursor->goBottom()) : 0;
}

int SX_GO(std::uint32_t recordNumber)
{
    Cursor *cursor = currentCursor();
    return cursor ? done(cursor->goTo(recordNumber)) : 0;
}

long SX_SKIP(long count)
{
    Cursor *cursor = currentCursor();
    if (!cursor)
        return 0;
    auto moved = cursor->skip(count);
    if (!moved)
        return fail(moved.status());
    // Cleared here because succeed() carries an int and the count is a long. A move of 0 records
    // is a success with an empty message.
    lastError().clear();
    return static_cast<long>(*moved);
}

int SX_BOF()
{
    Cursor *cursor = currentCursor();
    return cursor && cursor->bof() ? 1 : 0;
}

int SX_EOF()
{
    Cursor *cursor = currentCursor();
    // With no current area the answer is 1, so a loop that runs until the end stops at once.
    return !cursor || cursor->eof() ? 1 : 0;
}

std::uint32_t SX_RECNO()
{
    Cursor *cursor = currentCursor();
    return cursor ? cursor->recordNumber() : 0;
}

std::uint32_t SX_RECCOUNT()
{
    Cursor *cursor = currentCursor();
    return cursor ? cursor->table().recordCount() : 0;
}

int SX_REFRESH()
{
    Cursor *cursor = currentCursor();
    return cursor ? done(cursor->refresh()) : 0;
}

int SX_APPENDBLANK()
{
    Cursor *cursor = currentCursor();
    return cursor ? done(cursor->appendBlank()) : 0;
}

int SX_REPLACE(const char *field, const char *value)
{
    Cursor *cursor = currentCursor();
    return cursor ? done(cursor->setText(text(field), text(value))) : 0;
}

std::string SX_GETSTRING(const char *field)
{
    Cursor *cursor = currentCursor();
    if (!cursor)
        return {};
    auto value = cursor->text(text(field));
    if (!value) {
        // Called for the message alone; its 0 has no use in a call that returns text.
        fail(value.status());
        return {};
    }
    lastError().clear();
    return *value;
}

int SX_DELETE()
{
    Cursor *cursor = currentCursor();
    return cursor ? done(cursor->deleteRecord()) : 0;
}

int SX_RECALL()
{
    Cursor *cursor = currentCursor();
    return cursor ? done(cursor->recall()) : 0;
}

int SX_DELETED()
{
    Cursor *cursor = currentCursor();
    return cursor && cursor->isDeleted() ? 1 : 0;
}

std::string SX_LASTERROR()
{
    return lastError();
}

} // namespace xbase
