#include "app/config/ConfigurationValues.h"

#include "app/config/ProfileKeys.h"

#include <limits>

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
    const QStringView t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        negative = t[i] == u'-';
        ++i;
    }
    if (i == t.size())
        return std::nullopt;
    // Accumulate as a negative value so that the most negative int is reachable.
    long long value = 0;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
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
