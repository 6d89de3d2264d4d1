#include "TwwDBLookupCombo.h"

#include "FieldDataLink.h"
#include "TField.h"
#include "TwwTable.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTreeView>

namespace db
{

namespace
{

constexpr int ListChunk = 256;

// The drop-down list: one column under the lookup field's title.
QTreeView *makeListView()
{
    auto *list = new QTreeView;
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setItemsExpandable(false);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->header()->setStretchLastSection(true);
    return list;
}

} // namespace

TwwDBLookupCombo::TwwDBLookupCombo(QWidget *parent)
    : QComboBox(parent), link_(new FieldDataLink(this)), completer_(new QCompleter(this))
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    completer_->setModel(model());
    completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer_->setCaseSensitivity(Qt::CaseInsensitive);
    completer_->setPopup(makeListView());
    setView(makeListView());
    setCompleter(completer_);
    lineEdit()->installEventFilter(this);
    completer_->popup()->installEventFilter(this);
    // The operator's changes report their change themselves, once the lookup data set stands on
    // the chosen record, so that a change handler sees the new record current.
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] {
        if (refreshing_ || operatorChange_)
            return;
        // A value the combo box put in from its own list: stand on it before reporting.
        if (!settingText_)
            if (const int match = findExact(text()); match >= 0)
                positionOn(match);
        emit change();
    });
    connect(lineEdit(), &QLineEdit::textEdited, this, &TwwDBLookupCombo::onTextEdited);
    connect(this, &QComboBox::activated, this, &TwwDBLookupCombo::choose);
    connect(completer_, qOverload<const QString &>(&QCompleter::activated), this,
            [this](const QString &chosen) { choose(findExact(chosen)); });
    link_->setPendingText([this] { return text(); });
    connect(link_, &FieldDataLink::reload, this, &TwwDBLookupCombo::reloadFromField);
}

TwwDBLookupCombo::~TwwDBLookupCombo() = default;

void TwwDBLookupCombo::setLookupTable(TwwTable *table)
{
    disconnect(lookupConnection_);
    lookup_ = table;
    if (table != nullptr)
        lookupConnection_ =
            connect(table, &TwwTable::recordsChanged, this, &TwwDBLookupCombo::refreshList);
    refreshList();
}

void TwwDBLookupCombo::setLookupField(const QString &field)
{
    lookupField_ = field;
    refreshList();
}

void TwwDBLookupCombo::setDropDownCount(int rows)
{
    setMaxVisibleItems(rows);
    completer_->setMaxVisibleItems(rows);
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
    if (refreshing_)
        return;
    QList<QPair<QString, std::uint32_t>> items;
    if (lookup_ != nullptr && lookup_->isActive() && !lookupField_.isEmpty()) {
        TField *field = lookup_->findField(lookupField_);
        const int column =
            field != nullptr ? static_cast<int>(lookup_->fields().indexOf(field)) : -1;
        std::uint32_t from = 0;
        while (column >= 0) {
            const QList<RowSnapshot> rows = lookup_->readRows(from, true, ListChunk);
            for (const RowSnapshot &row : rows)
                items.append({row.values.value(column), row.recNo});
            if (rows.size() < ListChunk)
                break;
            from = rows.last().recNo;
        }
    }
    if (TField *field = lookup_ != nullptr ? lookup_->findField(lookupField_) : nullptr)
        if (auto *list = qobject_cast<QStandardItemModel *>(model()))
            list->setHorizontalHeaderLabels({field->displayLabel()});
    bool same = items.size() == count();
    for (int i = 0; same && i < count(); ++i)
        same =
            itemText(i) == items[i].first && itemData(i).value<std::uint32_t>() == items[i].second;
    if (same)
        return;
    // Rebuilding the list must not disturb the operator's typing: the text, caret and selection
    // stay, and no change or close-up is reported for it.
    QLineEdit *edit = lineEdit();
    const QString keep = edit->text();
    const int caret = edit->cursorPosition();
    const int selectionStart = edit->selectionStart();
    const int selectionLength = static_cast<int>(edit->selectedText().size());
    refreshing_ = true;
    clear();
    for (const auto &[text, recNo] : items)
        addItem(text, QVariant::fromValue(recNo));
    edit->setText(keep);
    if (selectionStart >= 0)
        edit->setSelection(selectionStart, selectionLength);
    else
        edit->setCursorPosition(caret);
    refreshing_ = false;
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
        if (!refreshing_)
            emit closeUp();
        return false;
    }
    if (watched == lineEdit() && event->type() == QEvent::FocusOut)
        link_->updateRecord();
    if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString typed = key->text();
        if (typed.size() == 1 && typed.at(0).isPrint() &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            typeCharacter(typed.at(0));
            return true;
        }
        if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete ||
            key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut)) {
            editByKey(key);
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
        const int match = findPrefix(typed.left(caret));
        if (match < 0)
            return;
        const QString item = itemText(match);
        positionOn(match);
        showOperatorText(item, caret, static_cast<int>(item.size()) - caret);
    } else {
        if (TField *field = link_->field(); field != nullptr &&
                                            field->kind() == FieldKind::Character &&
                                            typed.size() > field->size())
            return;
        if (const int match = findExact(typed); match >= 0)
            positionOn(match);
        showOperatorText(typed, caret, 0);
    }
    dropDown();
    // Enter in the list takes its current row: make that the row the typing stands on. Quietly,
    // or the completer would put the row's text over the operator's typing.
    if (const int row = listOnly_ ? findPrefix(typed.left(caret)) : findExact(typed); row >= 0) {
        QAbstractItemView *list = completer_->popup();
        const QSignalBlocker quiet(list->selectionModel());
        list->setCurrentIndex(completer_->completionModel()->index(row, 0));
        list->viewport()->update();
    }
}

void TwwDBLookupCombo::editByKey(QKeyEvent *key)
{
    if (link_->dataSource() != nullptr && !link_->edit())
        return;
    const QString before = text();
    operatorChange_ = true;
    static_cast<QObject *>(lineEdit())->event(key);
    operatorChange_ = false;
    if (text() == before)
        return;
    if (const int match = findExact(text()); match >= 0)
        positionOn(match);
    if (link_->dataSource() != nullptr)
        link_->setModified(true);
    emit change();
}

// Puts the operator's text into the box, after the lookup data set was positioned for it.
void TwwDBLookupCombo::showOperatorText(const QString &shown, int selectionStart,
                                        int selectionLength)
{
    const bool changed = shown != text();
    operatorChange_ = true;
    lineEdit()->setText(shown);
    if (selectionLength > 0)
        lineEdit()->setSelection(selectionStart, selectionLength);
    else
        lineEdit()->setCursorPosition(selectionStart);
    operatorChange_ = false;
    if (link_->dataSource() != nullptr)
        link_->setModified(true);
    if (changed)
        emit change();
}

void TwwDBLookupCombo::onTextEdited(const QString &text)
{
    // Text that arrived without a key (the context menu, a drop).
    if (settingText_ || operatorChange_)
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
    positionOn(index);
    const QString item = itemText(index);
    showOperatorText(item, static_cast<int>(item.size()), 0);
    link_->updateRecord();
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
    if (wasShown && !refreshing_)
        emit closeUp();
}

} // namespace db
