#pragma once
// A window's FormActivate: run when the window becomes active from another window of the program
// or on being shown, but not when it comes back from a modal box (an error box of the
// activation itself, for one) or from another program, which would reload what the operator is
// editing.

#include <QObject>
#include <functional>

class QWidget;

class FormActivation : public QObject
{
    Q_OBJECT
public:
    FormActivation(QWidget &window, std::function<void()> formActivate);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *window_;
    std::function<void()> formActivate_;
    bool returnsFromOutside_ = false;
};
