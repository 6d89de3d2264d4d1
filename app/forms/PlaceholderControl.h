#pragma once
// Controls whose constructors need more than a parent (a grid or navigator bar takes the box
// service) stand in a window's layout file as plain widgets under their names; the window puts
// the real control in the stand-in's place, geometry, name and tab position included.

#include "platform/db/TDBNavigator.h"
#include "platform/db/TwwDBGrid.h"
#include "platform/db/TwwDataSource.h"

#include <QWidget>
#include <utility>

template <class Control, class... Args>
Control *ReplacePlaceholder(QWidget *placeholder, Args &&...args)
{
    auto *control = new Control(std::forward<Args>(args)..., placeholder->parentWidget());
    control->setObjectName(placeholder->objectName());
    control->setGeometry(placeholder->geometry());
    // Only controls that take the focus have a place in the tab order.
    placeholder->setFocusPolicy(Qt::TabFocus);
    QWidget::setTabOrder(placeholder, control);
    delete placeholder;
    return control;
}

// A navigator bar with the given buttons in the stand-in's place, its buttons sharing the bar's
// whole width so that the captions above them line up.
db::TDBNavigator *PlaceNavigator(QWidget *placeholder, db::BoxService &boxes,
                                 db::TDBNavigator::Buttons buttons);

// A grid in the stand-in's place whose last column fills the grid, and which Tab leaves for the
// next control, as the one-column grids of the data-entry windows want.
db::TwwDBGrid *PlaceGrid(QWidget *placeholder, db::BoxService &boxes);
