#pragma once
// Windows that see every key before their controls do, and the one Enter-as-Tab rule of the
// program: a carriage return moves the focus to the next control in tab order, as Tab does.

#include <QChar>
#include <functional>

class QKeyEvent;
class QWidget;

// Whether the key types a carriage return: Enter or Return, alone or with Shift, or a key whose
// character is 13 (Ctrl+M). Ctrl+Return types a line feed, and with Alt any key is a menu key,
// so neither counts.
bool IsCarriageReturnKey(const QKeyEvent &key);

// `keyPress` sees the character of every key typed in any control of `window` (a carriage
// return for IsCarriageReturnKey) before the control does; when it returns true the control
// never gets the key. Lists that drop down are windows of their own and keep their keys.
using KeyPressHandler = std::function<bool(QChar key)>;
void InstallKeyPreview(QWidget &window, KeyPressHandler keyPress);

// For a carriage return: moves the focus on once the key has been handled, as a posted
// next-control message would, and returns true (the key is swallowed). Other keys: false.
bool EnterAsTab(QWidget &window, QChar key);
