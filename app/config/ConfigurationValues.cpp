#include "app/config/ConfigurationValues.h"

#include "app/config/ProfileKeys.h"

namespace tellwave::config
{

bool pulseDialFromText(QStringView text)
{
    return text == u"1";
}

QString pulseDialText(bool pulse)
{
    return pulse ? QStringLiteral("1") : QStringLiteral("0");
}

std::optional<int> wholeNumber(QStringView text)
{
    bool isNumber = false;
    const int value = text.trimmed().toInt(&isNumber);
    return isNumber ? std::optional<int>(value) : std::nullopt;
}

QString deliveryRetriesOnExit(const QString &text)
{
    const auto n = wholeNumber(text);
    return n && *n < 1 ? Key::DeliveryRetries.defaultValue.toString() : text;
}

QString directMesgDelayOnExit(const QString &text)
{
    const auto n = wholeNumber(text);
    return !n || *n < 4 ? Key::DirectMesgDelay.defaultValue.toString() : text;
}

} // namespace tellwave::config
