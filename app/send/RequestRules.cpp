/*
 * Turns table and configuration values into the texts a request carries, replacing unusable values
 * with fixed defaults or floors.
 */
#include "RequestRules.h"

#include "app/forms/TextRoutines.h"

namespace
{

constexpr int SpeedFloor = 300;
constexpr int BlockLimitFloor = 40;
constexpr int ReservedBlanks = 14;

} // namespace

QString NumberText(const QString &outsideLine, const QString &hostTel, const QString &hostPassw)
{
    // "9, " with "5551234" and password "pw" gives "9,5551234^pw"; the "^" appears only with a
    // password.
    QString number = RightTrim(outsideLine) + hostTel;
    if (!hostPassw.isEmpty())
        number += QLatin1Char('^') + hostPassw;
    return number;
}

QString SingleUserSpeedText(const QString &hostSpeed)
{
    bool isNumber = false;
    const int speed = hostSpeed.trimmed().toInt(&isNumber);
    if (!isNumber || speed < SpeedFloor)
        return QString::number(SpeedFloor);
    // Returned as the table holds it, blanks included: the trimmed form serves only the check.
    return hostSpeed;
}

QString BlockLimitText(int hostChars)
{
    return QString::number(hostChars < BlockLimitFloor ? BlockLimitFloor : hostChars);
}

QString InitScriptText(const QString &modemInit)
{
    return modemInit.isEmpty() ? QString() : modemInit + QLatin1Char('~');
}

QString ReservedText(const QString &text)
{
    return text.isEmpty() ? QString(ReservedBlanks, QLatin1Char(' ')) : text;
}

int RetryCount(const QString &deliveryRetries)
{
    bool isNumber = false;
    const int count = deliveryRetries.trimmed().toInt(&isNumber);
    // "0" and "-2" give the default of 3 rather than being raised to 1.
    return isNumber && count >= 1 ? count : DefaultRetryCount;
}
