#pragma once
// Where profile files live. The Windows directory is TELLWAVE_WINDIR, else
// $XDG_CONFIG_HOME/tellwave, else ~/.config/tellwave; a file name without a directory part
// ("pager.ini") names a file there, any other name is used as it stands.

#include <QString>

namespace twprofile
{

QString windowsDirectory();

// The path that a profile file name stands for.
QString profilePath(const QString &fileName);

// Whether `fileName` is a bare name, so that it lies in the Windows directory (which a write then
// creates when it is missing).
bool isInWindowsDirectory(const QString &fileName);

} // namespace twprofile
