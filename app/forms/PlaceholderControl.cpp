#include "app/forms/PlaceholderControl.h"

#include <QHeaderView>
#include <QToolButton>

db::TDBNavigator *PlaceNavigator(QWidget *placeholder, db::BoxService &boxes,
                                 db::TDBNavigator::Buttons buttons)
{
    auto *bar = ReplacePlaceholder<db::TDBNavigator>(placeholder, boxes, buttons);
    // Without an expanding policy the buttons would not stretch to share the bar's width.
    for (QToolButton *button : bar->findChildren<QToolButton *>())
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return bar;
}

db::TwwDBGrid *PlaceGrid(QWidget *placeholder, db::BoxService &boxes)
{
    auto *grid = ReplacePlaceholder<db::TwwDBGrid>(placeholder, boxes);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setTabKeyNavigation(false);
    return grid;
}
