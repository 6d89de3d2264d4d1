/*
 * Sends a page to a digits-only pager by putting the whole page into the dial command. One
 * configured delay yields both the pauses dialled before the digits and the extra seconds the
 * library waits, so the two stay in step. The call is made once, outside the retry loop.
 */
#include "NumericPage.h"

#include "RequestRules.h"
#include "app/forms/TextRoutines.h"

int DirectDelaySeconds(const QString &directMesgDelay)
{
    bool ok = false;
    const int value = directMesgDelay.trimmed().toInt(&ok);
    if (!ok)
        return 10;
    // "2" becomes 4, while "abc" becomes 10.
    return value < 4 ? 4 : value;
}

QString PauseText(int delaySeconds)
{
    QString pauses;
    // A delay of 5 gives three commas here and one more for being odd. A delay of 31 stops at ten
    // and ends with eleven.
    for (int i = 0; i < delaySeconds && pauses.size() < 10; i += 2)
        pauses += QLatin1Char(',');
    if (delaySeconds % 2 != 0)
        pauses += QLatin1Char(',');
    return pauses;
}

QString ExtraSecondsText(int delaySeconds)
{
    return QString::number(delaySeconds);
}

QString DialSuffix(const QString &pauseText, const QString &messageText)
{
    QString suffix = pauseText;
    for (const QChar c : messageText.left(48))
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            suffix += c;
    suffix += QLatin1Char('#');
    // Five pauses, 48 digits and "#" make 54 characters, which become 42 + 3 = 45.
    if (suffix.size() >= 42)
        suffix = suffix.left(42) + QStringLiteral("0##");
    return suffix;
}

QString NumericPageStatusText(int code, const QString &resultText)
{
    return code == 18 ? QStringLiteral("Successful.") : resultText;
}

void SendNumericPage(PageRequest &request, const SendState &state, SendSteps &steps)
{
    const int delay = DirectDelaySeconds(state.input.config.directMesgDelay);
    // The pager's own telephone number arrives as the pager id, and is dialled after the outside
    // line.
    const QString pagerIds = request.text(RequestArg::PagerIds);
    request.set(RequestArg::NumberText, RightTrim(state.input.config.outsideLine) + pagerIds);
    request.set(RequestArg::Speed, QStringLiteral("300"));
    request.set(RequestArg::DialSuffix,
                DialSuffix(PauseText(delay), request.text(RequestArg::Messages)));
    request.set(RequestArg::ExtraSeconds, ExtraSecondsText(delay));
    if (state.input.debugMode)
        steps.showNotice(pagerIds);
    const std::int16_t code = steps.callLibrary(request);
    steps.showStatus(NumericPageStatusText(code, request.text(RequestArg::Result)));
}
