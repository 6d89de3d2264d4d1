#pragma once
// Reading and writing one key of "pager.ini". Every call opens the file and releases it at once.

#include "app/config/ProfileKeys.h"
#include "platform/profile/PrivateProfile.h"

#include <QString>

namespace tellwave::config
{

// The key's value, or its default when the file or key is missing (at most 255 characters).
QString readProfileKey(const ProfileKey &key);

// Sets the key; a refused write carries "Unable to write to pager.ini" as its message.
twprofile::ProfileWriteResult writeProfileKey(const ProfileKey &key, QStringView value);

// `ComPort` as the main window reads it while it is being created: an empty text starts modem
// detection.
QString StartupComPort();

} // namespace tellwave::config
