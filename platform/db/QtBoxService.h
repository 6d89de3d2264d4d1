#pragma once
// The program's message boxes: application-modal QMessageBox instances, wide enough for their
// caption, centred over the program's window (on the screen while there is none), in the
// windows' colour.

#include "BoxService.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

namespace db
{

class QtBoxService : public BoxService
{
public:
    BoxButton show(const BoxRequest &request) override;

    // The window the boxes stand over; null: the active window, else the screen.
    void setProgramWindow(QWidget *window) { programWindow_ = window; }
    // Invalid: the platform's dialog colour.
    void setColour(const QColor &colour) { colour_ = colour; }

private:
    QPointer<QWidget> programWindow_;
    QColor colour_;
};

} // namespace db
