/*
 * Builds the message-log record's texts from values handed in, without reading the clock or the
 * locale itself.
 */
#include "MessageLogTexts.h"

#include "DateStamps.h"

QString GroupPseudoUser(const QString &groupName)
{
    return QStringLiteral("G:") + groupName;
}

MessageLogTexts MakeMessageLogTexts(const QDateTime &now, const DateTimeSeparators &separators,
                                    bool groupMode, const QString &userName,
                                    const QString &groupName, const QStringList &lines)
{
    MessageLogTexts texts;
    texts.ddate = LogDateText(now.date(), separators);
    texts.dtime = LogTimeText(now.time(), separators);
    // In group mode userName is ignored: group "Night" is logged as "G:Night".
    texts.username = groupMode ? GroupPseudoUser(groupName) : userName;
    texts.msg = lines;
    return texts;
}
