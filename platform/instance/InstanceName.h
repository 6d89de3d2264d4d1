#pragma once
// The names one user's copies of the program meet under: a local socket in the user's runtime
// directory (XDG_RUNTIME_DIR, else the temporary directory), named after the program and the user,
// and beside it the lock file whose holder is the first copy.

#include <QString>

namespace twinstance
{

QString instanceSocketPath(const QString &programName);
QString instanceLockPath(const QString &programName);

// What a second copy sends and the first copy answers.
inline constexpr char ActivateRequest[] = "activate\n";
inline constexpr char ActivateReply[] = "activated\n";
inline constexpr int MaxRequestLength = 64;

} // namespace twinstance
