#pragma once
// The table engine's direct calls, by the names the program uses. They work on the current work
// area of WorkAreas::process(). Results are numbers as the program reads them: non-zero (or a
// work area number above 0) for success, 0 for failure; SX_LASTERROR() then says why, naming the
// file or expression.
//
// Only engine type 2 (FoxPro table, compound index, memo file) exists; any other type is refused.
// Open modes of SX_USE: 0 shared read/write, 1 shared read-only (every change refused),
// 2 exclusive.

#include <cstdint>
#include <string>

namespace xbase
{

inline constexpr int SX_ENGINE_FOX = 2;
inline constexpr int SX_READWRITE = 0;
inline constexpr int SX_READONLY = 1;
inline constexpr int SX_EXCLUSIVE = 2;

// --- creating a table ---
// Starts a new table `file` that SX_CREATEEXEC will open under `alias`. Fails when the file
// exists, the engine type is not 2, or `fieldCount` is not 1..255.
int SX_CREATENEW(const char *file, const char *alias, int engineType, int fieldCount);
// Adds the next field of the table under way (type 'C', 'N', 'M', 'L' or 'D'). Fails when no
// table is under way, the field is invalid, or more fields than announced are added.
int SX_CREATEFIELD(const char *name, const char *type, int width, int decimals);
// Writes the table under way and opens it exclusively under its alias as the current work area.
int SX_CREATEEXEC();

// --- opening and closing ---
// Opens `file` under `alias` in the given mode; returns the new work area's number (now current)
// or 0.
int SX_USE(const char *file, const char *alias, int openMode, int engineType);
// Closes the current work area.
int SX_CLOSE();
// The number of the work area open under `alias`, or 0.
int SX_WORKAREA(const char *alias);
// Makes work area `area` current; returns the area current before (0 when `area` is not open,
// which changes nothing).
int SX_SELECT(int area);

// --- indexes ---
// Adds tag `tag` keyed on `expression` to the current table's structural index (`file` must be
// "" or name that index), creating the index file when it is missing. Unique and descending
// tags and conditions are not supported: non-zero `option`, `descending` or a non-empty
// `condition` fail. Returns the new tag's order number, or 0.
int SX_INDEXTAG(const char *file, const char *tag, const char *expression, int option,
                int descending, const char *condition);
// Rebuilds every tag of the current table (needs exclusive use).
int SX_REINDEX();
// Removes the current table's deleted records for good and rebuilds its tags (exclusive use).
int SX_PACK();
// 0: record order; n: the table's n-th tag if it has that many (else the order stays).
// Returns the order in force before.
int SX_INDEXORD(int order);
// By tag name; a name that names no tag gives record order. Returns the order in force before.
int SX_SETORDER(const char *tagName);

// --- settings and views ---
// Hides (true) or shows records marked deleted, in every work area.
void SX_SETDELETED(bool hide);
// Shows only the records of the current area for which `expression` is true; "" shows all.
// Moves to the top. 0 for a bad expression (the filter is then unchanged).
int SX_QUERY(const char *expression);

// --- seeking ---
// Seeks `key` in the current area's tag. Non-zero: found, standing on the record. 0: at the end.
int SX_SEEK(const char *key);
int SX_FOUND();

// --- moving ---
int SX_GOTOP();
int SX_GOBOTTOM();
int SX_GO(std::uint32_t recordNumber);
// Returns how many records it moved.
long SX_SKIP(long count);
int SX_BOF();
int SX_EOF();
std::uint32_t SX_RECNO();
std::uint32_t SX_RECCOUNT();
// Re-reads the record count, the index state and the current record.
int SX_REFRESH();

// --- records ---
int SX_APPENDBLANK();
// Sets a field of the current record (by name, any case) from text, and writes the record.
int SX_REPLACE(const char *field, const char *value);
// A field's value as text ("" when there is no such field; see SX_LASTERROR()).
std::string SX_GETSTRING(const char *field);
// Marks the current record deleted, without a question.
int SX_DELETE();
int SX_RECALL();
int SX_DELETED();

// Why the last failing call failed ("" after a success).
std::string SX_LASTERROR();

} // namespace xbase
