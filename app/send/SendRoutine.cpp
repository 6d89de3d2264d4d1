/*
 * Runs one send from start to SendEnd: it takes the busy flag, checks a single user, builds the
 * request, logs it if asked, and hands it to one of three paths. The local guards are destroyed in
 * reverse order, so the label comes down before the busy flag clears.
 */
#include "SendRoutine.h"

#include "BuildRequest.h"
#include "GroupSend.h"
#include "NumericPage.h"
#include "RequestRules.h"
#include "SendBusyGuard.h"
#include "SingleUserSend.h"

namespace
{

// Takes the Sending label down on every way out of a started send.
class SendingLabel
{
public:
    explicit SendingLabel(SendSteps &steps) : steps_(steps) { steps_.showSending(); }
    ~SendingLabel() { steps_.hideSending(); }
    SendingLabel(const SendingLabel &) = delete;
    SendingLabel &operator=(const SendingLabel &) = delete;

private:
    SendSteps &steps_;
};

} // namespace

SendEnd RunSend(const SendState &state, SendFlags &flags, SendSteps &steps)
{
    const SendBusyGuard busy(flags);
    if (!busy.acquired())
        return SendEnd::Busy;

    // Group mode skips these three checks. They come before the label is created, so a refusal
    // calls neither showSending nor hideSending.
    if (!state.groupMode) {
        if (state.userBoxText.isEmpty()) {
            steps.showNotice(SelectUserFirstNotice());
            return SendEnd::Refused;
        }
        if (!steps.seekUser(state.userName)) {
            steps.showStatus(UserNotFoundStatusText(state.userName));
            return SendEnd::Refused;
        }
        // Paging through another service would reach another terminal, or another person.
        if (!state.userServiceCurrent) {
            steps.showStatus(ServiceNotFoundStatusText(state.userService));
            return SendEnd::Refused;
        }
    }

    const SendingLabel sending(steps);
    PageRequest request = BuildSendRequest(state.input);
    const int retryCount = RetryCount(state.input.config.deliveryRetries);

    if (state.messageLog) {
        // An empty clock falls back to the system's; calling an empty std::function would throw.
        const QDateTime now = state.clock ? state.clock() : SystemClockNow();
        const MessageLogTexts record =
            MakeMessageLogTexts(now, state.separators, state.groupMode, state.userName,
                                state.groupName, state.input.messageLines);
        // Written before any call and whatever the outcome; a refusal ends the send here.
        if (!steps.writeMessageLog(record))
            return SendEnd::Interrupted;
    }

    // Captures steps by reference, so the callable must not outlive this send.
    const PageCall call = [&steps](PageRequest &r) { return steps.callLibrary(r); };
    if (state.groupMode) {
        // A false result leaves the window as it is, but the label and the busy flag are still
        // released.
        if (!SendGroupMessage(request, retryCount, state, steps))
            return SendEnd::Interrupted;
    } else if (request.isNumericOnly()) {
        // The numeric path takes no retry count. A numeric-only request in group mode never gets
        // here, because the group test comes first.
        SendNumericPage(request, state, steps);
    } else {
        steps.showStatus(SendSingleUser(request, retryCount, call,
                                        [&steps](const QString &text) { steps.showNotice(text); }));
    }
    return SendEnd::Ended;
}
