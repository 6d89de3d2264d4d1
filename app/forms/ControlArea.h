#pragma once
// Controls that need the window's services to be made (grids and navigator bars take the box
// service) stand in the layout files as empty areas; the window puts the control into its area.

#include <QHBoxLayout>
#include <QWidget>

// Makes `control` fill `area`, taking its place in the focus chain; returns the control.
template <typename Control> Control *FillArea(QWidget *area, Control *control)
{
    auto *layout = new QHBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(control);
    area->setFocusProxy(control);
    return control;
}
