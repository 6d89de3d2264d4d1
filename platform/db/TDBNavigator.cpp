#include "TDBNavigator.h"

#include "BoxService.h"
#include "DatabaseMessages.h"
#include "TField.h"
#include "TwwDataSource.h"
#include "TwwTable.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace db
{

namespace
{

struct ButtonLook {
    TDBNavigator::Button button;
    const char *name;
    const char *symbol;
};

constexpr ButtonLook Looks[] = {
    {TDBNavigator::First, "First", "|<"},   {TDBNavigator::Prior, "Prior", "<"},
    {TDBNavigator::Next, "Next", ">"},      {TDBNavigator::Last, "Last", ">|"},
    {TDBNavigator::Insert, "Insert", "+"},  {TDBNavigator::Delete, "Delete", "-"},
    {TDBNavigator::Post, "Post", "\u2713"}, {TDBNavigator::Cancel, "Cancel", "\u2717"},
};

} // namespace

TDBNavigator::TDBNavigator(BoxService &boxes, Buttons visible, QWidget *parent)
    : QWidget(parent), boxes_(&boxes)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const ButtonLook &look : Looks) {
        if (!visible.testFlag(look.button))
            continue;
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(look.name));
        b->setText(QString::fromUtf8(look.symbol));
        b->setToolTip(QString::fromLatin1(look.name));
        b->setFocusPolicy(Qt::NoFocus);
        const Button which = look.button;
        connect(b, &QToolButton::clicked, this, [this, which] { act(which); });
        layout->addWidget(b);
        buttons_.append({which, b});
    }
    updateButtons();
}

void TDBNavigator::setDataSource(TwwDataSource *source)
{
    disconnect(dataConnection_);
    disconnect(stateConnection_);
    source_ = source;
    if (source != nullptr) {
        dataConnection_ =
            connect(source, &TwwDataSource::dataChange, this, &TDBNavigator::updateButtons);
        stateConnection_ =
            connect(source, &TwwDataSource::stateChange, this, &TDBNavigator::updateButtons);
    }
    updateButtons();
}

QToolButton *TDBNavigator::button(Button which) const
{
    for (const auto &[kind, b] : buttons_)
        if (kind == which)
            return b;
    return nullptr;
}

void TDBNavigator::click(Button which)
{
    if (QToolButton *b = button(which); b != nullptr && b->isEnabled())
        b->click();
}

void TDBNavigator::updateButtons()
{
    TwwTable *table = source_ != nullptr ? source_->dataSet() : nullptr;
    const bool active = table != nullptr && table->isActive();
    const bool editing = active && table->isEditing();
    const bool up = active && !table->bof();
    const bool down = active && !table->eof();
    for (const auto &[kind, b] : buttons_) {
        bool on = false;
        switch (kind) {
        case First:
        case Prior:
            on = up;
            break;
        case Next:
        case Last:
            on = down;
            break;
        case Insert:
            on = active;
            break;
        case Delete:
            on = active && !table->isEmpty();
            break;
        case Post:
        case Cancel:
            on = editing;
            break;
        }
        b->setEnabled(on);
    }
}

void TDBNavigator::act(Button which)
{
    TwwTable *table = source_ != nullptr ? source_->dataSet() : nullptr;
    if (table == nullptr)
        return;
    switch (which) {
    case First:
        table->first();
        break;
    case Prior:
        table->prior();
        break;
    case Next:
        table->next();
        break;
    case Last:
        table->last();
        break;
    case Insert:
        table->insert();
        break;
    case Delete:
        if (boxes_->show({BoxKind::Confirmation, messages::confirmCaption(),
                          messages::deleteRecordQuestion(), BoxButtons::OkCancel}) == BoxButton::Ok)
            table->deleteRecord();
        break;
    case Post:
        table->post();
        break;
    case Cancel:
        table->cancel();
        break;
    }
    updateButtons();
}

} // namespace db
