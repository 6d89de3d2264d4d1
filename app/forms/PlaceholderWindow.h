#pragma once
// Stands in for a window of the main window's menus and buttons that is not built yet: it is
// created on first use, kept and shown beside the main window like the real one will be.

#include <QWidget>

class PlaceholderWindow : public QWidget
{
    Q_OBJECT
public:
    PlaceholderWindow(const QString &className, const QString &caption, QWidget *parent = nullptr);

    const QString &className() const { return className_; }

private:
    QString className_;
};
