/*
 * Works out paths from the environment afresh at each call, so a changed variable takes effect at
 * the next one.
 */
#include "platform/profile/ProfileLocation.h"

#include <QDir>

namespace twprofile
{

QString windowsDirectory()
{
    if (const QString dir = qEnvironmentVariable("TELLWAVE_WINDIR"); !dir.isEmpty())
        return dir;
    if (const QString config = qEnvironmentVariable("XDG_CONFIG_HOME"); !config.isEmpty())
        return config + QStringLiteral("/tellwave");
    return QDir::homePath() + QStringLiteral("/.config/tellwave");
}

bool isInWindowsDirectory(const QString &fileName)
{
    // Any '/' counts: "./pager.ini" is relative to the working directory, "pager.ini" is not.
    return !fileName.contains(u'/');
}

QString profilePath(const QString &fileName)
{
    if (isInWindowsDirectory(fileName))
        return windowsDirectory() + u'/' + fileName;
    return fileName;
}

} // namespace twprofile
