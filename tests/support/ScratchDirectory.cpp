#include "ScratchDirectory.h"

#include <QDir>

namespace tellwave::test
{

ScratchDirectory::ScratchDirectory() : previous_(QDir::currentPath())
{
    entered_ = dir_.isValid() && QDir::setCurrent(dir_.path());
}

ScratchDirectory::~ScratchDirectory()
{
    QDir::setCurrent(previous_);
}

namespace
{
constexpr const char *WindowsDirVariable = "TELLWAVE_WINDIR";
}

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

} // namespace tellwave::test
