/*
 * Changes state of the whole process in constructors and puts it back in destructors: working
 * directory, environment variable, directory permissions and effective user.
 */
#include "ScratchDirectory.h"

#include <QDir>
#include <QFile>
#include <unistd.h>

namespace tellwave::test
{

ScratchDirectory::ScratchDirectory() : previous_(QDir::currentPath())
{
    entered_ = dir_.isValid() && QDir::setCurrent(dir_.path());
}

ScratchDirectory::~ScratchDirectory()
{
    // Runs before dir_ is destroyed, so the process has left the directory by the time it is
    // removed.
    QDir::setCurrent(previous_);
}

namespace
{
constexpr const char *WindowsDirVariable = "TELLWAVE_WINDIR";
}

// qgetenv gives an empty value for an unset and for an empty variable alike; hadPrevious_ keeps
// the two apart.
ScratchWindowsDirectory::ScratchWindowsDirectory()
    : previous_(qgetenv(WindowsDirVariable)),
      hadPrevious_(qEnvironmentVariableIsSet(WindowsDirVariable))
{
    qputenv(WindowsDirVariable, dir_.path().toLocal8Bit());
}

ScratchWindowsDirectory::~ScratchWindowsDirectory()
{
    if (hadPrevious_)
        qputenv(WindowsDirVariable, previous_);
    else
        qunsetenv(WindowsDirVariable);
}

namespace
{

constexpr uid_t NobodyUid = 65534;
// The group keeps its access: giving up root leaves the group of root.
constexpr QFile::Permissions ReadAndEnter = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                            QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

} // namespace

WriteProtectedWorkingDirectory::WriteProtectedWorkingDirectory()
{
    // Permissions come first: once root is given up, the process may no longer change a directory
    // that root owns.
    if (!QFile::setPermissions(QDir::currentPath(), ReadAndEnter))
        return;
    if (::geteuid() == 0) {
        droppedRoot_ = ::seteuid(NobodyUid) == 0;
        protected_ = droppedRoot_;
        return;
    }
    protected_ = true;
}

// Works on the directory current at that moment, so this object must end before the working
// directory is changed back. Root returns first, as the permissions may need it.
WriteProtectedWorkingDirectory::~WriteProtectedWorkingDirectory()
{
    if (droppedRoot_ && ::seteuid(0) != 0)
        qFatal("could not return to the root user");
    QFile::setPermissions(QDir::currentPath(), ReadAndEnter | QFile::WriteOwner);
}

} // namespace tellwave::test
