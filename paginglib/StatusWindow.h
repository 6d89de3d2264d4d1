#pragma once
// The status window of a session: caption "Tellwave Status", 306 x 50, one line of status text.
// Its timer, close, destroy and paint events all go through the window procedure, which steps
// the session on every tick and ends the entry point's loop when the window is destroyed.

#include <cstdint>

class QEventLoop;

namespace tellwav
{

enum class ShowMode {
    Normal,
    MinimisedInactive, // minimised, the next window stays active
    MinimisedActive,
};

// Creates the window with its top-left corner at (left, top). False when no window can be made:
// no QApplication, or not on its thread.
bool CreateStatusWindow(int left, int top);

void ShowStatusWindow(ShowMode mode);

// Starts the 250 ms timer; false when it cannot be started.
bool StartStatusTimer();
void StopStatusTimer();

// Destroys the window as the close request does: its destroy message posts the quit request.
void DestroyStatusWindow();

// Releases the destroyed window's memory; called once no event of it is being handled.
void FreeStatusWindow();

bool StatusWindowExists();
void *StatusWindowHandle();

// Has the window paint itself now, when it exists.
void RepaintStatusWindow();

// The loop the destroy message ends. The quit request is remembered when the loop is not
// running yet, so it never reaches a loop of the caller.
void AttachSessionLoop(QEventLoop *loop);
bool SessionQuitPosted();

// Shows a modal notice with the caption "Error"; `owned` puts it over the status window.
void ShowErrorBox(const char *text, bool owned);

inline constexpr int StepPeriodMs = 250;
inline constexpr int StatusWindowWidth = 306;
inline constexpr int StatusWindowHeight = 50;

std::int32_t WindowProcedure(void *window, std::uint16_t message, std::uint16_t wParam,
                             std::int32_t lParam);

} // namespace tellwav
