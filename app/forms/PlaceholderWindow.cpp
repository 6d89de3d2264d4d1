/*
 * Builds a small window that only shows its caption and a not-available notice; Qt::Window keeps
 * it separate even when it has a parent.
 */
#include "app/forms/PlaceholderWindow.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderWindow::PlaceholderWindow(const QString &className, const QString &caption,
                                     QWidget *parent)
    : QWidget(parent, Qt::Window), className_(className)
{
    setObjectName(className);
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(caption + QStringLiteral(": not available yet."), this));
    resize(320, 120);
}
