#include "TwwDBLookupCombo.h"

#include "FieldDataLink.h"
#include "TField.h"
#include "TwwTable.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>

namespace db {

namespace {

constexpr int ListChunk = 256;

} // namespace

TwwDBLookupCombo::TwwDBLookupCombo(QWidget *parent)
    : QComboBox(parent), link_(new FieldDataLink(this)), completer_(new QCompleter(this))
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    completer_->setModel(model());
    completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer_->setCaseSensitivity(Qt::CaseInsensitive);
    setCompleter(completer_);
    lineEdit()->installEventFilter(this);
    completer_->popup()->installEventFilter(this);
    connect(lineEdit(), &QLineEdit::textChanged, this, &TwwDBLookupCombo::change);
    connect(lineEdit(), &QLineEdit::textEdited, this, &TwwDBLookupCombo::onTextEdited);
    connect(this, &QComboBox::activated, this, &TwwDBLookupCombo::choose);
    connect(completer_, qOverload<const QModelIndex &>(&QCompleter::activated), this,
            [this](const QModelIndex &index) { choose(index.row()); });
    link_->setPendingText([this] { return text(); });
    connect(link_, &FieldDataLink::reload, this, &TwwDBLookupCombo::reloadFromField);
}

TwwDBLookupCombo::~TwwDBLookupCombo() = default;

void TwwDBLookupCombo::setLookupTable(TwwTable *table)
{
    disconnect(lookupConnection_);
    lookup_ = table;
    if (table != nullptr)
        lookupConnection_ = connect(table, &TwwTable::recordsChanged, this, &TwwDBLookupCombo::refreshList);
    refreshList();
}

void TwwDBLookupCombo::setLookupField(const QString &field)
{
    lookupField_ = field;
    refreshList();
}

void TwwDBLookupCombo::setDataSource(TwwDataSource *source)
{
    link_->setDataSource(source);
}

void TwwDBLookupCombo::setDataField(const QString &field)
{
    link_->setDataField(field);
}

QString TwwDBLookupCombo::text() const
{
    return lineEdit()->text();
}

void TwwDBLookupCombo::setText(const QString &text)
{
    settingText_ = true;
    lineEdit()->setText(text);
    settingText_ = false;
}

bool TwwDBLookupCombo::hasSelectedText() const
{
    return lineEdit()->hasSelectedText();
}

void TwwDBLookupCombo::refreshList()
{
    const QString keep = text();
    settingText_ = true;
    clear();
    if (lookup_ != nullptr && lookup_->isActive() && !lookupField_.isEmpty()) {
        TField *field = lookup_->findField(lookupField_);
        const int column = field != nullptr ? static_cast<int>(lookup_->fields().indexOf(field)) : -1;
        std::uint32_t from = 0;
        while (column >= 0) {
            const QList<RowSnapshot> rows = lookup_->readRows(from, true, ListChunk);
            for (const RowSnapshot &row : rows)
                addItem(row.values.value(column), QVariant::fromValue(row.recNo));
            if (rows.size() < ListChunk)
                break;
            from = rows.last().recNo;
        }
    }
    lineEdit()->setText(keep);
    settingText_ = false;
}

bool TwwDBLookupCombo::isListShown() const
{
    return completer_->popup()->isVisible() || view()->isVisible();
}

int TwwDBLookupCombo::findPrefix(const QString &prefix) const
{
    for (int i = 0; i < count(); ++i)
        if (itemText(i).startsWith(prefix, Qt::CaseInsensitive))
            return i;
    return -1;
}

int TwwDBLookupCombo::findExact(const QString &text) const
{
    for (int i = 0; i < count(); ++i)
        if (itemText(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TwwDBLookupCombo::dropDown()
{
    if (completer_->popup()->isVisible())
        return;
    completer_->setCompletionPrefix(QString());
    completer_->complete();
}

bool TwwDBLookupCombo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == completer_->popup() && event->type() == QEvent::Hide) {
        emit closeUp();
        return false;
    }
    if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString typed = key->text();
        if (typed.size() == 1 && typed.at(0).isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            typeCharacter(typed.at(0));
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void TwwDBLookupCombo::typeCharacter(QChar c)
{
    if (keyPress_)
        keyPress_(c);
    if (c.isNull())
        return;
    if (link_->dataSource() != nullptr && !link_->edit())
        return;
    QLineEdit *edit = lineEdit();
    QString typed = edit->text();
    int at = edit->cursorPosition();
    if (edit->hasSelectedText()) {
        at = edit->selectionStart();
        typed.remove(at, edit->selectedText().size());
    }
    typed.insert(at, c);
    const int caret = at + 1;
    if (listOnly_) {
        // The typed text up to the caret must start a listed value, which then stands in the box
        // with its untyped rest selected.
        const QString prefix = typed.left(caret);
        const int match = findPrefix(prefix);
        if (match < 0)
            return;
        const QString item = itemText(match);
        edit->setText(item);
        edit->setSelection(caret, static_cast<int>(item.size()) - caret);
        positionOn(match);
    } else {
        edit->setText(typed);
        edit->setCursorPosition(caret);
        if (const int match = findExact(typed); match >= 0)
            positionOn(match);
    }
    if (link_->dataSource() != nullptr)
        link_->setModified(true);
    dropDown();
}

void TwwDBLookupCombo::onTextEdited(const QString &text)
{
    // Deletions and pastes; typed characters come through typeCharacter.
    if (settingText_)
        return;
    if (link_->dataSource() != nullptr && !link_->edit()) {
        reloadFromField();
        return;
    }
    if (const int match = findExact(text); match >= 0)
        positionOn(match);
    if (link_->dataSource() != nullptr)
        link_->setModified(true);
}

void TwwDBLookupCombo::choose(int index)
{
    if (index < 0 || index >= count())
        return;
    if (link_->dataSource() != nullptr && !link_->edit()) {
        reloadFromField();
        return;
    }
    if (text() != itemText(index))
        lineEdit()->setText(itemText(index));
    positionOn(index);
    if (link_->dataSource() != nullptr) {
        link_->setModified(true);
        link_->updateRecord();
    }
}

void TwwDBLookupCombo::positionOn(int index)
{
    if (lookup_ == nullptr || !lookup_->isActive())
        return;
    const auto recNo = itemData(index).value<std::uint32_t>();
    if (recNo != 0 && recNo != lookup_->recNo())
        lookup_->gotoRecord(recNo);
}

void TwwDBLookupCombo::reloadFromField()
{
    if (link_->dataSource() == nullptr || link_->modified())
        return;
    setText(link_->fieldText());
}

void TwwDBLookupCombo::hidePopup()
{
    const bool wasShown = view()->isVisible();
    QComboBox::hidePopup();
    if (wasShown)
        emit closeUp();
}

} // namespace db
