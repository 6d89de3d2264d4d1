#pragma once
// The look every window of the program shares: a fixed client area, centred on the screen, the
// grey form colour, a system menu and a minimise box but no maximise box; and the one way a
// window is brought to the operator.

#include <QColor>
#include <QSize>

class QWidget;

struct FormChromeSettings {
    // The client area: below the menu bar of a window that has one.
    QSize clientSize;
    // Invalid: the window keeps the colours it has.
    QColor colour = QColor(0xc0, 0xc0, 0xc0);
    // A dialog border (caption and close button only) in place of the system menu and the
    // minimise box.
    bool dialogBorder = false;
};

void ApplyFormChrome(QWidget &window, const FormChromeSettings &settings);

// Shows the window not modally, restores it when minimised, raises and activates it.
void ShowFormWindow(QWidget &window);
