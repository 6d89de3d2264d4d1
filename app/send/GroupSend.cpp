/*
 * Sends one message to a whole group by reusing a single request for batch after batch. The member
 * names are read, looked up and filtered, then sorted and planned into batches. Each batch puts
 * its own service values, pager ids and message into the request, runs the retry loop and shows
 * one status line. The result text stays in the request's buffer until the next call, so the
 * status and any refusal notices are taken from it before the next batch starts.
 */
#include "GroupSend.h"

#include "RequestRules.h"
#include "RetryLoop.h"
#include "app/forms/TextRoutines.h"

namespace
{

constexpr int InvalidPagerIdsCode = 24;

QString NoMemberToPageNotice(const QString &group)
{
    return QStringLiteral("No member of group %1 can be paged.").arg(group);
}

QString PagerIdTooLongNotice(const MemberEntry &entry)
{
    return QStringLiteral("This Pager ID is too long to be sent: ") + entry.text();
}

// Number text, speed and block limit of the batch's service; a service that is not in the
// table leaves the request's values as they are.
void TakeService(PageRequest &request, const QString &service, const SendConfiguration &config,
                 SendSteps &steps)
{
    const std::optional<ServiceFields> found = steps.seekService(service);
    if (!found)
        return;
    request.set(RequestArg::NumberText,
                NumberText(config.outsideLine, found->hostTel, found->hostPassw));
    request.set(RequestArg::Speed, found->hostSpeed);
    request.set(RequestArg::BlockLimit, BlockLimitText(found->hostChars));
}

} // namespace

// RefusedPositions yields only numbers from 1 to the entry count, so position - 1 is a valid
// index. The entries must be those of the batch just sent, in list order.
void ReportBadPagerIds(const QString &resultText, const std::vector<MemberEntry> &entries,
                       SendSteps &steps)
{
    for (const int position : RefusedPositions(resultText, int(entries.size())))
        steps.showNotice(RefusedPagerIdNotice(entries[std::size_t(position - 1)]));
}

bool SendGroupMessage(PageRequest &request, int retryCount, const SendState &state,
                      SendSteps &steps)
{
    const QString message = GroupMessageText(state.input.messageLines);
    const QString &group = state.groupName;
    // A missing or unreadable file returns here, before any member lookup or library call.
    const GroupMemberNames file = steps.readGroupMembers(group);
    switch (file.outcome) {
    case GroupMemberNames::Outcome::Missing:
        steps.showNotice(QStringLiteral("Group ") + group + QStringLiteral(" doesn't exist."));
        return false;
    case GroupMemberNames::Outcome::Failed:
        steps.showNotice(file.error);
        return false;
    case GroupMemberNames::Outcome::Loaded:
        break;
    }

    std::vector<MemberEntry> entries;
    for (const QString &name : file.names) {
        const std::optional<MemberRecord> member = steps.lookUpMember(name);
        if (member && !IsDirectService(member->service))
            entries.push_back(MemberEntry{member->service, member->pagerId});
    }
    // The users view stands on the current user again.
    steps.seekUser(state.userName);

    SortMemberEntries(entries);
    const BatchPlan plan = PlanBatches(entries);
    for (const MemberEntry &entry : plan.tooLong)
        steps.showNotice(PagerIdTooLongNotice(entry));
    // Tests the entries and not the plan: if all ids were too long, the notices above have already
    // named them.
    if (entries.empty())
        steps.showNotice(NoMemberToPageNotice(group));

    const PageCall call = [&steps](PageRequest &r) { return steps.callLibrary(r); };
    for (const Batch &batch : plan.batches) {
        TakeService(request, batch.service, state.input.config, steps);
        const QString pagerIds = batch.pagerIdList();
        request.set(RequestArg::PagerIds, pagerIds);
        // Set afresh for each batch, because the library may cut a text inside the caller's
        // buffer. CrToBlank changes that buffer in place, so it must follow set(), which would
        // bring the carriage returns back.
        request.set(RequestArg::Messages, message);
        CrToBlank(request.data(RequestArg::Messages));
        const RetryOutcome outcome = RunRetryLoop(request, retryCount, call, [&] {
            if (state.input.debugMode)
                steps.showNotice(pagerIds);
        });
        steps.showStatus(QStringLiteral("Tellwave:") + batch.service + QLatin1Char(':') +
                         request.text(RequestArg::Result));
        // Code 24 lies outside the retried codes, so it ends the loop at once and its bad list is
        // still in the result buffer.
        if (outcome.code == InvalidPagerIdsCode)
            ReportBadPagerIds(request.text(RequestArg::Result), batch.entries, steps);
    }
    steps.restoreCurrentService();
    // True even when calls failed: their outcome is told by the status lines alone.
    return true;
}
