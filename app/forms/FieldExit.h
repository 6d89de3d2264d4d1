#pragma once
// The exit event of a data-aware edit: the focus left it for another control of its window. Focus
// that goes to another window, to the menu bar or to a dropped list is no exit.

#include <functional>

class QFocusEvent;

namespace db
{
class TDBEdit;
}

// Whether the focus moves on to another control of the same window.
bool LeavesForAnotherControl(const QFocusEvent &focus);

// Runs `handler` at each exit from `edit`, once the edit has written its text into its field.
void ConnectFieldExit(db::TDBEdit &edit, std::function<void()> handler);
