#pragma once
// The seven tables of the program, defined once: file names, fields in order, memo files, index
// tags, the aliases used while the engine holds them, and the messages that name them. Every
// window takes its table, field and tag names from here.
//
// All files lie in the working directory and are named without a path, in lower case (the names
// the tables were always created under; this file system tells case apart).

#include <cstddef>
#include <span>

namespace tellwave::data
{

enum class TableId { Users, Services, Modems, MsgLog, SchedMsg, Groups, QuickMsg };

// Field names as created. Names are matched regardless of case, so the windows may use
// "MSGTITLE" and "MUSTSEND" for the two mixed-case ones.
namespace FieldName
{
inline constexpr const char *USERNAME = "USERNAME";
inline constexpr const char *PAGERCOMP = "PAGERCOMP";
inline constexpr const char *GROUP = "GROUP";
inline constexpr const char *PAGER_ID = "PAGER_ID";
inline constexpr const char *HOST_TEL = "HOST_TEL";
inline constexpr const char *HOST_SPEED = "HOST_SPEED";
inline constexpr const char *HOST_CHARS = "HOST_CHARS";
inline constexpr const char *HOST_PASSW = "HOST_PASSW";
inline constexpr const char *MODEMS = "MODEMS";
inline constexpr const char *INITSTR = "INITSTR";
inline constexpr const char *PARAM2 = "PARAM2";
inline constexpr const char *GROUPEXTRA = "GROUPEXTRA";
inline constexpr const char *MsgTitle = "MsgTitle";
inline constexpr const char *MSG = "MSG";
inline constexpr const char *DDATE = "DDATE";
inline constexpr const char *DTIME = "DTIME";
inline constexpr const char *MustSend = "MustSend";
} // namespace FieldName

// Tag names as the windows open them: the first ten characters of the names the tags were
// created under (tag names are matched regardless of case).
namespace TagName
{
inline constexpr const char *UsersByName = "USERNAME";
inline constexpr const char *ServicesByName = "PAGERCOMP";
inline constexpr const char *ModemsByName = "MODEMS";
inline constexpr const char *GroupsByName = "GROUP_UNIQ";
inline constexpr const char *MsgLogByDate = "BY_DATE";
inline constexpr const char *MsgLogByName = "BY_NAME";
inline constexpr const char *SchedBySentStatus = "BY_SENTSTA";
} // namespace TagName

struct FieldLayout {
    const char *name;
    char type; // 'C', 'N' or 'M'
    int width; // memo fields: 10, as passed to the engine
    int decimals;
};

struct TagLayout {
    const char *createdAs;  // the name passed to the engine
    const char *expression; // xBase key expression
    int keyLength;
    const char *openedAs; // nullptr when no window opens the tag
};

struct TableLayout {
    TableId id;
    const char *baseName;    // "busers": also the alias of a data set on the table
    const char *tableFile;   // "busers.dbf"
    const char *indexFile;   // "busers.cdx", nullptr for a table without tags
    const char *memoFile;    // "msglog1.fpt", nullptr for a table without memo fields
    const char *description; // what the table holds, for messages ("paging services")
    std::span<const FieldLayout> fields;
    std::span<const TagLayout> tags;
    const char *tempAlias;           // work area name while the table is created
    const char *exclusiveAlias;      // work area name while its tags are built; nullptr: no tags
    const char *indexBlockedMessage; // shown when its tags cannot be built; nullptr: no tags

    bool hasTags() const { return !tags.empty(); }
};

const TableLayout &layoutOf(TableId table);

// The seven tables in the order start-up makes them ready.
std::span<const TableLayout> allTables();

} // namespace tellwave::data
