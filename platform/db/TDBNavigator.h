#pragma once
// Navigator bar: buttons that move a data set and change its state. Each button is enabled only
// when its operation can act; Delete asks "Delete record?" first.

#include <QFlags>
#include <QWidget>

class QToolButton;

namespace db
{

class BoxService;
class TwwDataSource;

class TDBNavigator : public QWidget
{
    Q_OBJECT
public:
    enum Button {
        First = 0x01,
        Prior = 0x02,
        Next = 0x04,
        Last = 0x08,
        Insert = 0x10,
        Delete = 0x20,
        Post = 0x40,
        Cancel = 0x80
    };
    Q_DECLARE_FLAGS(Buttons, Button)

    TDBNavigator(BoxService &boxes, Buttons visible, QWidget *parent = nullptr);

    void setDataSource(TwwDataSource *source);
    // nullptr for a button the bar does not show.
    QToolButton *button(Button which) const;
    // Presses a button as the operator's click does (nothing when it is disabled).
    void click(Button which);

private:
    void updateButtons();
    void act(Button which);

    BoxService *boxes_;
    TwwDataSource *source_ = nullptr;
    QList<QPair<Button, QToolButton *>> buttons_;
    QMetaObject::Connection dataConnection_;
    QMetaObject::Connection stateConnection_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TDBNavigator::Buttons)

} // namespace db
