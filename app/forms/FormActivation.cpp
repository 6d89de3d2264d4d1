#include "app/forms/FormActivation.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

FormActivation::FormActivation(QWidget &window, std::function<void()> activate)
    : QObject(&window), window_(window), activate_(std::move(activate))
{
    window.installEventFilter(this);
}

bool FormActivation::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &window_)
        return false;
    switch (event->type()) {
    case QEvent::WindowActivate:
        if (!returnsFromOutside_)
            activate_();
        returnsFromOutside_ = false;
        break;
    case QEvent::WindowDeactivate: {
        // The window that takes over is already the active one here. An error box of the
        // activation itself would otherwise bring the activation, and the box, back at once.
        const QWidget *next = QApplication::activeWindow();
        returnsFromOutside_ = window_.isVisible() && (next == nullptr || next->isModal());
        break;
    }
    case QEvent::Hide:
        returnsFromOutside_ = false;
        break;
    default:
        break;
    }
    return false;
}
