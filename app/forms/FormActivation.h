#pragma once
// The activation event of a window: it runs each time the window becomes the program's active
// window (its first showing, or a return from another window of the program), not when the
// activation comes back from a modal box the window raised or from another program.

#include <QObject>
#include <functional>

class QWidget;

class FormActivation : public QObject
{
public:
    FormActivation(QWidget &window, std::function<void()> activate);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &window_;
    std::function<void()> activate_;
    // The window lost its activation to a modal box or to another program, not to one of ours.
    bool returnsFromOutside_ = false;
};
