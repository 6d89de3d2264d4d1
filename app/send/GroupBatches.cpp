/*
 * Turns a group's members into batches that each fit one library session, and matches a terminal's
 * refusal report to them. Sorting has to come first, because the walk into batches compares an
 * entry only with the batch before it. An entry's place in its batch is also its place in the
 * pager-id list, so the refused numbers index the batch's entries as long as their order is kept.
 */
#include "GroupBatches.h"

#include <QCollator>
#include <algorithm>

bool IsDirectService(const QString &service)
{
    return service.toUpper() == QLatin1String("DIRECT");
}

void SortMemberEntries(std::vector<MemberEntry> &entries)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<std::pair<QString, MemberEntry>> keyed;
    keyed.reserve(entries.size());
    // The key is complete before the pair's constructor moves the entry out, and keeping it spares
    // rebuilding the text at each comparison.
    for (MemberEntry &entry : entries)
        keyed.emplace_back(entry.text(), std::move(entry));
    std::stable_sort(keyed.begin(), keyed.end(), [&collator](const auto &a, const auto &b) {
        return collator.compare(a.first, b.first) < 0;
    });
    entries.clear();
    for (auto &item : keyed)
        entries.push_back(std::move(item.second));
}

namespace
{

QString ListedPagerId(const MemberEntry &entry)
{
    QString id = entry.pagerId;
    id.remove(QLatin1Char('-'));
    return id + QLatin1Char('^');
}

} // namespace

QString Batch::pagerIdList() const
{
    QString list;
    for (const MemberEntry &entry : entries)
        list += ListedPagerId(entry);
    return list;
}

BatchPlan PlanBatches(const std::vector<MemberEntry> &sortedEntries)
{
    BatchPlan plan;
    int listLength = 0;
    for (const MemberEntry &entry : sortedEntries) {
        // Measured in the listed form: "12-34" counts 5, as "1234^".
        const int length = int(ListedPagerId(entry).size());
        if (length > MaxPagerIdListLength) {
            plan.tooLong.push_back(entry);
            continue;
        }
        const bool sameService =
            !plan.batches.empty() && plan.batches.back().service == entry.service;
        // sameService is false for an empty plan, so back() is not reached without a batch. With
        // 120 short ids of one service the batches hold 50, 50 and 20.
        const bool fits = sameService &&
                          int(plan.batches.back().entries.size()) < MaxPagerIdsPerBatch &&
                          listLength + length <= MaxPagerIdListLength;
        if (!fits) {
            plan.batches.push_back(Batch{entry.service, {}});
            listLength = 0;
        }
        plan.batches.back().entries.push_back(entry);
        listLength += length;
    }
    return plan;
}

QString GroupMessageText(const QStringList &messageLines)
{
    return messageLines.join(QString()) + QStringLiteral("^^");
}

std::vector<int> RefusedPositions(const QString &resultText, int entryCount)
{
    std::vector<int> positions;
    const qsizetype colon = resultText.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return positions;
    QString rest = resultText.mid(colon + 1);
    // For " 01 03 ." the loop takes " 01" and " 03", then stops at the two characters left, giving
    // 1 and 3. The count cap ends it even if numbers repeat.
    while (rest.size() > 3 && int(positions.size()) < entryCount) {
        bool ok = false;
        const int number = rest.left(3).trimmed().toInt(&ok);
        if (!ok || number <= 0 || number > entryCount)
            break;
        positions.push_back(number);
        rest.remove(0, 3);
    }
    return positions;
}

QString RefusedPagerIdNotice(const MemberEntry &entry)
{
    return QStringLiteral("This Pager ID is not recognized: ") + entry.text();
}
