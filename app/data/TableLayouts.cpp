/*
 * Holds the fixed description of the tables: fields, index tags, file names, aliases and the
 * notice for a blocked index. The field and tag arrays come first and the rows of Tables refer to
 * them, so a changed array affects every table whose row names it. layoutOf finds a row by its id
 * and allTables hands out the whole array; both give access to the same constant data.
 */
#include "app/data/TableLayouts.h"

#include <array>

namespace tellwave::data
{

namespace
{

namespace F = FieldName;

// Array order is the order of the fields in a new file. One record takes 85 bytes: 30 + 30 + 12 +
// 12 and the leading deletion mark.
constexpr std::array UserFields{
    FieldLayout{F::USERNAME, 'C', 30, 0},
    FieldLayout{F::PAGERCOMP, 'C', 30, 0},
    FieldLayout{F::GROUP, 'C', 12, 0},
    FieldLayout{F::PAGER_ID, 'C', 12, 0},
};

constexpr std::array ServiceFields{
    FieldLayout{F::PAGERCOMP, 'C', 30, 0},  FieldLayout{F::HOST_TEL, 'C', 14, 0},
    FieldLayout{F::HOST_SPEED, 'C', 5, 0},  FieldLayout{F::HOST_CHARS, 'N', 3, 0},
    FieldLayout{F::HOST_PASSW, 'C', 10, 0},
};

constexpr std::array ModemFields{
    FieldLayout{F::MODEMS, 'C', 40, 0},
    FieldLayout{F::INITSTR, 'C', 80, 0},
    FieldLayout{F::PARAM2, 'C', 80, 0},
};

constexpr std::array GroupFields{
    FieldLayout{F::GROUP, 'C', 16, 0},
    FieldLayout{F::GROUPEXTRA, 'C', 8, 0},
};

// A memo field's 10 bytes hold only a reference to the text, which lies in the .fpt file; the
// table's row therefore names one.
constexpr std::array QuickMsgFields{
    FieldLayout{F::MsgTitle, 'C', 16, 0},
    FieldLayout{F::MSG, 'M', 10, 0},
};

// The message log and the schedule share one record layout.
constexpr std::array MessageFields{
    FieldLayout{F::DDATE, 'C', 8, 0},     FieldLayout{F::DTIME, 'C', 14, 0},
    FieldLayout{F::USERNAME, 'C', 30, 0}, FieldLayout{F::MSG, 'M', 10, 0},
    FieldLayout{F::MustSend, 'C', 1, 0},
};

// The third value is the key's length and has to match the fields of the expression: 30, 12 and 30
// as in UserFields.
constexpr std::array UserTags{
    TagLayout{"username", "username", 30, TagName::UsersByName},
    TagLayout{"group", "group", 12, nullptr},
    TagLayout{"pagercomp", "pagercomp", 30, nullptr},
};

constexpr std::array ServiceTags{
    TagLayout{"pagercomp", "pagercomp", 30, TagName::ServicesByName},
};

constexpr std::array ModemTags{
    TagLayout{"modems", "modems", 40, TagName::ModemsByName},
};

// Despite its name the tag is not unique: it is made with the default options like the rest.
constexpr std::array GroupTags{
    TagLayout{"Group_Unique", "GROUP", 16, TagName::GroupsByName},
};

// By_Name keys are 30 + 8 = 38 characters. The blank-padded name has a fixed width, so the date
// starts at offset 30, where the report cuts it out.
constexpr std::array MsgLogTags{
    TagLayout{"By_Date", "DDATE", 8, TagName::MsgLogByDate},
    TagLayout{"By_Name", "USERNAME+DDATE", 38, TagName::MsgLogByName},
};

// 1 + 8 + 14 = 23; the keys group by MustSend first, then run by date and time text.
constexpr std::array SchedTags{
    TagLayout{"By_SentStatus", "MustSend+DDATE+DTIME", 23, TagName::SchedBySentStatus},
};

// The six messages differ only in their opening words.
#define TW_INDEX_BLOCKED(head)                                                                     \
    head " to create INDEX file. All users of the program must exit and then you must start "      \
         "this program again."

// Quick messages have no tags, hence the null index file, exclusive alias and notice in that row.
const std::array<TableLayout, 7> Tables{{
    {TableId::Users, "busers", "busers.dbf", "busers.cdx", nullptr, "users", UserFields, UserTags,
     "TMPALIAS", "BU1", TW_INDEX_BLOCKED("Could not open USERS file in EXCLUSIVE mode")},
    {TableId::Services, "pagecomp", "pagecomp.dbf", "pagecomp.cdx", nullptr, "paging services",
     ServiceFields, ServiceTags, "TMPALIAS", "PA1",
     TW_INDEX_BLOCKED("Could not open PAGERCOMP file in EXCLUSIVE mode")},
    {TableId::Modems, "modems", "modems.dbf", "modems.cdx", nullptr, "modem models", ModemFields,
     ModemTags, "TMPALIA2", "MO1", TW_INDEX_BLOCKED("Could not open MODEMS file exclusively")},
    {TableId::MsgLog, "msglog1", "msglog1.dbf", "msglog1.cdx", "msglog1.fpt", "message log",
     MessageFields, MsgLogTags, "TMPALIA2", "MS1",
     TW_INDEX_BLOCKED("Could not open MSGLOG file in EXCLUSIVE mode")},
    {TableId::SchedMsg, "schedmsg", "schedmsg.dbf", "schedmsg.cdx", "schedmsg.fpt",
     "scheduled messages", MessageFields, SchedTags, "TMPALIA2", "SC1",
     TW_INDEX_BLOCKED("Could not open SCHEDMSG file in EXCLUSIVE mode")},
    {TableId::Groups, "groups", "groups.dbf", "groups.cdx", nullptr, "groups", GroupFields,
     GroupTags, "TMPALIA3", "GR1",
     TW_INDEX_BLOCKED("Could not open GROUPS file in EXCLUSIVE mode")},
    {TableId::QuickMsg,
     "quickmsg",
     "quickmsg.dbf",
     nullptr,
     "quickmsg.fpt",
     "quick messages",
     QuickMsgFields,
     {},
     "TMPALIA3",
     nullptr,
     nullptr},
}};

#undef TW_INDEX_BLOCKED

} // namespace

const TableLayout &layoutOf(TableId table)
{
    // Matches by id, so the lookup does not depend on the order of the rows.
    for (const TableLayout &layout : Tables)
        if (layout.id == table)
            return layout;
    return Tables.front(); // unreachable: every id has a layout
}

std::span<const TableLayout> allTables()
{
    return Tables;
}

} // namespace tellwave::data
