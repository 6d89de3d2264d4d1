#pragma once
// How a group message is cut into library sessions: the members who can be paged, sorted by
// service, one batch per run of equal services, each batch's pager-id list and the reading of a
// terminal's bad-pager-id report.

#include <QString>
#include <QStringList>
#include <vector>

// One member who can be paged. Service and pager id are kept apart, so a service name that
// holds ";" still forms its own batch; `text` is the "service;pager id" the operator is shown.
struct MemberEntry {
    QString service;
    QString pagerId;
    QString text() const { return service + QLatin1Char(';') + pagerId; }
};

// Members of a service named "DIRECT" in any case cannot be paged in a group: their pager is
// dialled itself, one at a time.
bool IsDirectService(const QString &service);

// Ascending by the whole "service;pager id" text, case-blind and locale-aware; entries that
// compare equal keep their order.
void SortMemberEntries(std::vector<MemberEntry> &entries);

// The pager-id list of a batch holds at most this many characters (a 3,048-byte buffer). A
// terminal's refusal report lists at most 55 two-digit numbers in the library's 200-character
// result, so a batch carries at most 50 pager ids: every refused id can then be named.
inline constexpr int MaxPagerIdListLength = 3047;
inline constexpr int MaxPagerIdsPerBatch = 50;

struct Batch {
    QString service;
    std::vector<MemberEntry> entries;
    QString pagerIdList() const; // every pager id followed by "^", dashes removed
};

// Walks sorted entries into batches: consecutive entries whose services are exactly equal
// (case included) share a batch, split further where one batch would exceed either limit above.
// A pager id too long for a list on its own is returned in `tooLong` instead.
struct BatchPlan {
    std::vector<Batch> batches;
    std::vector<MemberEntry> tooLong;
};
BatchPlan PlanBatches(const std::vector<MemberEntry> &sortedEntries);

// The message of a group call: the box's lines joined with nothing between them, then "^^".
QString GroupMessageText(const QStringList &messageLines);

// The 1-based positions named by a code-24 result text ("NN Invalid Pager ID's - Bad List:
// 01 03 ."): read three characters at a time after the first ":", stopping at the first that is
// not a number from 1 to entryCount, and at most entryCount numbers.
std::vector<int> RefusedPositions(const QString &resultText, int entryCount);

// "This Pager ID is not recognized: " and the entry's "service;pager id".
QString RefusedPagerIdNotice(const MemberEntry &entry);
