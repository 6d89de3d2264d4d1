/*
 * Builds both paths from the same pieces, so copies started by one user with the same program name
 * and environment arrive at the same socket and lock file.
 */
#include "platform/instance/InstanceName.h"

#include <QDir>
#include <pwd.h>
#include <unistd.h>

namespace twinstance
{
namespace
{

QString userName()
{
    if (const passwd *pw = ::getpwuid(::getuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    // A user id without a passwd entry still gets a usable name, its number.
    return QString::number(::getuid());
}

QString runtimeDirectory()
{
    if (const QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR"); !dir.isEmpty())
        return dir;
    return QDir::tempPath();
}

} // namespace

QString instanceSocketPath(const QString &programName)
{
    return runtimeDirectory() + u'/' + programName + u'-' + userName() + QStringLiteral(".socket");
}

QString instanceLockPath(const QString &programName)
{
    return instanceSocketPath(programName) + QStringLiteral(".lock");
}

} // namespace twinstance
