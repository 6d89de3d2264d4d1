#pragma once
// The jump ids with which the windows open the help file; each is an anchor of PAGER.html.

#include <QLatin1String>
#include <array>

namespace tellwave::helptopic
{

inline constexpr QLatin1String Contents("Contents");
inline constexpr QLatin1String Users("Users");
inline constexpr QLatin1String Groups("Groups");
inline constexpr QLatin1String PagerCompany("PagerCompany");
inline constexpr QLatin1String ModemInit("ModemInit");
inline constexpr QLatin1String QuickMsg("QuickMsg");
inline constexpr QLatin1String SystemSetup("SystemSetup");
inline constexpr QLatin1String MsgLog("MsgLog");
inline constexpr QLatin1String Scheduling("Scheduling");
inline constexpr QLatin1String SchedMsgLog("SchedMsgLog");

inline constexpr std::array All{Contents, Users,       Groups, PagerCompany, ModemInit,
                                QuickMsg, SystemSetup, MsgLog, Scheduling,   SchedMsgLog};

} // namespace tellwave::helptopic
