#pragma once
// The jump ids with which the windows open the help file; each is an anchor of PAGER.html.

#include <array>
#include <string_view>

namespace tellwave::helptopic {

inline constexpr std::string_view Contents = "Contents";
inline constexpr std::string_view Users = "Users";
inline constexpr std::string_view Groups = "Groups";
inline constexpr std::string_view PagerCompany = "PagerCompany";
inline constexpr std::string_view ModemInit = "ModemInit";
inline constexpr std::string_view QuickMsg = "QuickMsg";
inline constexpr std::string_view SystemSetup = "SystemSetup";
inline constexpr std::string_view MsgLog = "MsgLog";
inline constexpr std::string_view Scheduling = "Scheduling";
inline constexpr std::string_view SchedMsgLog = "SchedMsgLog";

inline constexpr std::array All{Contents,    Users,  Groups,     PagerCompany, ModemInit,
                                QuickMsg,    SystemSetup, MsgLog, Scheduling,   SchedMsgLog};

} // namespace tellwave::helptopic
