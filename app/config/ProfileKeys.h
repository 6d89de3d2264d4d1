#pragma once
// The profile file "pager.ini": its sections and every key the program reads or writes, each with
// the text a missing file or key reads as. Defined once here; every reader and writer names its
// keys through these constants.

#include <QStringView>
#include <array>

namespace tellwave::config
{

// Opened without a path, so it lies in the Windows directory (TELLWAVE_WINDIR).
inline constexpr QStringView ProfileFileName = u"pager.ini";

inline constexpr QStringView SystemSection = u"System";
inline constexpr QStringView UserInfoSection = u"UserInfo";

struct ProfileKey {
    QStringView section;
    QStringView name;
    QStringView defaultValue;
};

namespace Key
{
inline constexpr ProfileKey ComPort{SystemSection, u"ComPort", u""};
inline constexpr ProfileKey ModemModel{SystemSection, u"ModemModel", u""};
inline constexpr ProfileKey ModemInitString{SystemSection, u"ModemInitString", u""};
inline constexpr ProfileKey OutsideLine{SystemSection, u"OutsideLine", u""};
inline constexpr ProfileKey DeliveryRetries{SystemSection, u"DeliveryRetries", u"3"};
inline constexpr ProfileKey DirectMesgDelay{SystemSection, u"DirectMesgDelay", u"10"};
// "1" pulse dialling; anything else, the empty default included, is tone.
inline constexpr ProfileKey PulseDial{SystemSection, u"PulseDial", u""};
// Written and read by the Send Later window only: "0" stops scheduled sends.
inline constexpr ProfileKey SendMessages{SystemSection, u"SendMessages", u"1"};
// Written by modem detection ("1"), read by nothing.
inline constexpr ProfileKey DetectedComPort{SystemSection, u"DetectedComPort", u""};

inline constexpr ProfileKey YourName{UserInfoSection, u"YourName", u""};
inline constexpr ProfileKey CompanyName{UserInfoSection, u"CompanyName", u""};
inline constexpr ProfileKey Address1{UserInfoSection, u"Address1", u""};
inline constexpr ProfileKey Address2{UserInfoSection, u"Address2", u""};
inline constexpr ProfileKey CityState{UserInfoSection, u"CityState", u""};
inline constexpr ProfileKey ZipCode{UserInfoSection, u"ZipCode", u""};
inline constexpr ProfileKey OfficeTel{UserInfoSection, u"OfficeTel", u""};
inline constexpr ProfileKey FaxTel{UserInfoSection, u"FaxTel", u""};
} // namespace Key

// The fifteen keys the configuration window holds, in the order it loads and saves them.
inline constexpr std::array<ProfileKey, 15> ConfigurationWindowKeys{
    Key::ComPort,     Key::ModemModel, Key::ModemInitString, Key::OutsideLine,     Key::YourName,
    Key::CompanyName, Key::Address1,   Key::Address2,        Key::CityState,       Key::ZipCode,
    Key::OfficeTel,   Key::FaxTel,     Key::DeliveryRetries, Key::DirectMesgDelay, Key::PulseDial,
};

// The model detection stores when it finds a modem it cannot name.
inline constexpr QStringView GenericModemModel = u".GENERIC OR UNLISTED";

} // namespace tellwave::config
