/*
 * Turns the settings, service fields and message of one send into a filled PageRequest. Plain
 * values are copied in, while dial, speed, script, reserved and limit texts first go through the
 * helpers of RequestRules. Pager ids and the message are stored first and then cleaned inside the
 * request's own buffers, so set() must come before the clean-up.
 */
#include "BuildRequest.h"

#include "RequestRules.h"
#include "app/forms/TextRoutines.h"

#include <algorithm>
#include <limits>

namespace
{

constexpr int StatusWindowTopOffset = 90;
constexpr int StatusWindowLeftOffset = 45;

std::int16_t ScreenCoordinate(long long value)
{
    // Clamping comes before the narrowing cast, so a sum of 40000 becomes 32767 instead of
    // wrapping to a negative position.
    constexpr long long low = std::numeric_limits<std::int16_t>::min();
    constexpr long long high = std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(std::clamp(value, low, high));
}

} // namespace

PageRequest BuildSendRequest(const SendInput &input)
{
    const SendConfiguration &config = input.config;
    const ServiceFields &service = input.service;
    PageRequest request;

    const StatusWindowPlacement &place = input.placement;
    // The sum is made in 64 bits so it cannot overflow before the clamp. With the main window at
    // 100 and the message box at 20, the top is 100 + 20 + 90 = 210.
    request.windowTop = ScreenCoordinate(static_cast<long long>(place.mainWindowTop) +
                                         place.messageBoxTop + StatusWindowTopOffset);
    request.windowLeft = ScreenCoordinate(static_cast<long long>(place.mainWindowLeft) +
                                          place.messageBoxLeft + StatusWindowLeftOffset);
    request.debugMode = input.debugMode;

    request.set(RequestArg::PortName, config.comport);
    request.set(RequestArg::LogPath, input.debugMode ? QStringLiteral("pager.log") : QString());
    request.set(RequestArg::NumberText,
                NumberText(config.outsideLine, service.hostTel, service.hostPassw));
    request.set(RequestArg::Speed, SingleUserSpeedText(service.hostSpeed));
    request.set(RequestArg::InitScript, InitScriptText(config.modemInit));
    request.set(RequestArg::DialCommand, config.pulseDial ? QStringLiteral("ATDP") : QString());
    request.set(RequestArg::Reserved1, ReservedText(QString()));
    request.set(RequestArg::PagerIds, input.pagerId);
    // Removing dashes can only shorten the text, so the edit in place stays within the buffer:
    // "555-1234" becomes "5551234".
    StripDashes(request.data(RequestArg::PagerIds));
    request.set(RequestArg::Reserved2, ReservedText(config.yourName));
    request.set(RequestArg::Reserved3, ReservedText(config.compName));
    // A hard line break in the box joins the words on either side, as the lines are joined.
    request.set(RequestArg::Messages, input.messageLines.join(QString()));
    // Swaps one character for another, so the message keeps its length.
    CrToBlank(request.data(RequestArg::Messages));
    request.set(RequestArg::BlockLimit, BlockLimitText(service.hostChars));
    request.set(RequestArg::Minimize, QStringLiteral("Y"));
    return request;
}
