#include "app/forms/FieldExit.h"

#include "platform/db/TDBEdit.h"

#include <QFocusEvent>

bool LeavesForAnotherControl(const QFocusEvent &focus)
{
    return focus.reason() != Qt::ActiveWindowFocusReason &&
           focus.reason() != Qt::PopupFocusReason && focus.reason() != Qt::MenuBarFocusReason;
}

namespace
{

// Notes why the focus goes before the edit handles the loss, which writes the field and then
// reports it.
class ExitWatch : public QObject
{
public:
    ExitWatch(db::TDBEdit &edit, std::function<void()> handler)
        : QObject(&edit), handler_(std::move(handler))
    {
        edit.installEventFilter(this);
        connect(&edit, &db::TDBEdit::exited, this, [this] {
            if (toControl_)
                handler_();
            toControl_ = false;
        });
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut)
            toControl_ = LeavesForAnotherControl(*static_cast<QFocusEvent *>(event));
        return false;
    }

private:
    std::function<void()> handler_;
    bool toControl_ = false;
};

} // namespace

void ConnectFieldExit(db::TDBEdit &edit, std::function<void()> handler)
{
    new ExitWatch(edit, std::move(handler));
}
