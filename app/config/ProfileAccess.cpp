#include "app/config/ProfileAccess.h"

namespace tellwave::config
{

QString readProfileKey(const ProfileKey &key)
{
    return twprofile::readProfileString(ProfileFileName.toString(), key.section, key.name,
                                        key.defaultValue.toString());
}

twprofile::ProfileWriteResult writeProfileKey(const ProfileKey &key, QStringView value)
{
    return twprofile::writeProfileString(ProfileFileName.toString(), key.section, key.name, value);
}

QString StartupComPort()
{
    return readProfileKey(Key::ComPort);
}

} // namespace tellwave::config
