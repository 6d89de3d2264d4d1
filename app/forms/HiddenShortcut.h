#pragma once
// Menu items a window does not show in its bar but whose shortcut keys still act.

#include <QKeySequence>
#include <functional>

class QAction;
class QWidget;

// Binds `keys` to `handler` for as long as `window` (or a control inside it) is active.
QAction *AddHiddenShortcut(QWidget &window, const QKeySequence &keys,
                           std::function<void()> handler);
