#include "app/forms/FormActivation.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

FormActivation::FormActivation(QWidget &window, std::function<void()> formActivate)
    : QObject(&window), window_(&window), formActivate_(std::move(formActivate))
{
    window.installEventFilter(this);
}

bool FormActivation::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != window_)
        return false;
    switch (event->type()) {
    case QEvent::WindowActivate:
        if (!returnsFromOutside_)
            formActivate_();
        returnsFromOutside_ = false;
        break;
    case QEvent::WindowDeactivate: {
        // The window that takes over is already the active one here.
        const QWidget *next = QApplication::activeWindow();
        returnsFromOutside_ = window_->isVisible() && (next == nullptr || next->isModal());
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
