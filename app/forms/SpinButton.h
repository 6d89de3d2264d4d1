#pragma once
// A pair of up and down arrows that step the value of another control, its focus control; the
// arrows repeat while held.

#include <QWidget>

class QToolButton;

class SpinButton : public QWidget
{
    Q_OBJECT
public:
    explicit SpinButton(QWidget *parent = nullptr);

    void setFocusControl(QWidget *control) { focusControl_ = control; }
    QWidget *focusControl() const { return focusControl_; }

    QToolButton *upButton() const { return up_; }
    QToolButton *downButton() const { return down_; }

signals:
    void upClick();
    void downClick();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *up_;
    QToolButton *down_;
    QWidget *focusControl_ = nullptr;
};
