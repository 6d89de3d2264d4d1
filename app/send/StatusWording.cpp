/*
 * Turns a raw result text into the operator's wording plus a sent flag. WordStatus picks the form
 * and leaves group batches to WordGroupBatch; NoteScheduledSend then passes a success on to the
 * scheduler's flag.
 */
#include "StatusWording.h"

namespace
{

const QString Successful = QStringLiteral("Successful.");
const QString GroupBatchMark = QStringLiteral("Tellwave");
constexpr qsizetype BatchFieldsStart = 9; // after "Tellwave" and the colon in ninth place
constexpr qsizetype BatchFieldsLength = 50;
constexpr qsizetype UserQuoteLength = 55;
constexpr qsizetype GroupQuoteLength = 40;

WordedStatus WordGroupBatch(const QString &handedIn, const StatusContext &context)
{
    // The 50 characters cover service, colon and result together. "Tellwave:Metro:Successful."
    // leaves "Metro:Successful.", which splits into "Metro" and "Successful.".
    const QString fields = handedIn.mid(BatchFieldsStart, BatchFieldsLength);
    // Only the first colon splits, so later ones stay in the result. Without a colon the service
    // is empty and the whole text is the result.
    const qsizetype colon = fields.indexOf(QLatin1Char(':'));
    const QString service = colon < 0 ? QString() : fields.left(colon);
    const QString result = colon < 0 ? fields : fields.mid(colon + 1, BatchFieldsLength);

    if (result == Successful)
        return {QStringLiteral("Sent to Group ") + context.groupName + QStringLiteral(" at ") +
                    service + QStringLiteral(":  ") +
                    context.messageFirstLine.left(GroupQuoteLength) + QStringLiteral("..."),
                true};
    // The library's invalid-id report starts with a two-digit count and a blank.
    const bool partly = result.mid(3, 7) == QLatin1String("Invalid");
    // For "02 Invalid", position 3 starts the word, so the batch counts as partly sent; sent is
    // still false.
    return {(partly ? QStringLiteral("Partially Sent to Group ")
                    : QStringLiteral("Not Sent to Group ")) +
                context.groupName + QStringLiteral(": at ") + service +
                QStringLiteral(": Status: ") + result,
            false};
}

} // namespace

WordedStatus WordStatus(const QString &handedIn, const StatusContext &context)
{
    // The success form begins "Sent to ", so it is never taken for a group batch after this.
    if (handedIn == Successful)
        return {QStringLiteral("Sent to ") + context.userName + QStringLiteral(": ") +
                    context.messageFirstLine.left(UserQuoteLength) + QStringLiteral("..."),
                true};
    if (handedIn.left(GroupBatchMark.size()) == GroupBatchMark)
        return WordGroupBatch(handedIn, context);
    return {handedIn, false};
}

// A group success counts as well as a single one, but a partly sent group does not.
void NoteScheduledSend(const WordedStatus &worded, SendFlags &flags)
{
    if (worded.sent && flags.scheduledSendActive)
        flags.scheduledSendSucceeded = true;
}
