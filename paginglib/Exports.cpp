// The five functions the library exports; everything else in it is hidden.

#include "CommLinePort.h"
#include "EntryFlow.h"
#include "LineSeams.h"
#include "StatusWindow.h"
#include "kestrel.h"

using namespace tellwav;

namespace
{

// Puts in the serial line and the system clock only while no pair is installed, so a scripted line
// and clock installed earlier stay in use. The paging entry points call it first because Line()
// and Time() dereference the installed pointers without a check.
void UseRealLine()
{
    if (!LineSeamsInstalled())
        InstallLineSeams(&CommLinePort(), &SystemClock());
}

// The ten arguments all entry points with separate texts share.
PageArguments FirstTen(char *portName, char *speed, char *initScript, char *dialCommand,
                       char *numberText, char *pagerIds, char *blockLimit, char *messages,
                       char *logPath, char *result)
{
    // Fields not assigned here keep their defaults: null for the reserved texts, minimize,
    // dialSuffix and extraSeconds, 150 for top and 250 for left. SEND_ALPHA_PAGE runs with exactly
    // these.
    PageArguments a;
    a.portName = portName;
    a.speed = speed;
    a.initScript = initScript;
    a.dialCommand = dialCommand;
    a.numberText = numberText;
    a.pagerIds = pagerIds;
    a.blockLimit = blockLimit;
    a.messages = messages;
    a.logPath = logPath;
    a.result = result;
    return a;
}

} // namespace

extern "C" {

TELLWAV_API int16_t KESTRELPAGE(char *portName, char *speed, char *initScript, char *dialCommand,
                                char *numberText, char *pagerIds, char *blockLimit, char *messages,
                                char *logPath, char *result, char *reserved1, char *reserved2,
                                char *reserved3, char *minimize, char *dialSuffix,
                                char *extraSeconds, int16_t windowTop, int16_t windowLeft)
{
    UseRealLine();
    PageArguments a = FirstTen(portName, speed, initScript, dialCommand, numberText, pagerIds,
                               blockLimit, messages, logPath, result);
    a.reserved[0] = reserved1;
    a.reserved[1] = reserved2;
    a.reserved[2] = reserved3;
    a.minimize = minimize;
    a.dialSuffix = dialSuffix;
    a.extraSeconds = extraSeconds;
    // A passed 0 replaces the default of 150 or 250; no value means "use the default" here.
    a.top = windowTop;
    a.left = windowLeft;
    return RunPagingRequest(a, EntryPoint::KestrelPage);
}

TELLWAV_API int16_t SEND_ALPHA_PAGE(char *portName, char *speed, char *initScript,
                                    char *dialCommand, char *numberText, char *pagerIds,
                                    char *blockLimit, char *messages, char *logPath, char *result)
{
    UseRealLine();
    return RunPagingRequest(FirstTen(portName, speed, initScript, dialCommand, numberText, pagerIds,
                                     blockLimit, messages, logPath, result),
                            EntryPoint::SendAlphaPage);
}

TELLWAV_API int16_t KESTRELPAGECOMBINED(const char *request, char *result)
{
    UseRealLine();
    return RunCombinedRequest(request, result);
}

// Installs no line or clock, unlike the paging entry points, so window work that needs them relies
// on a paging call having run before.
TELLWAV_API int32_t KESTRELWNDPROC(void *window, uint16_t message, uint16_t wParam, int32_t lParam)
{
    return WindowProcedure(window, message, wParam, lParam);
}

// The exit routine 16-bit Windows calls when it unloads a DLL; 1 reports success. The argument is
// ignored and nothing is released.
TELLWAV_API int16_t WEP(int16_t)
{
    return 1;
}

} // extern "C"
