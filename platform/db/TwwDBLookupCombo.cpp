#include "TwwDBLookupCombo.h"

#include "FieldDataLink.h"
#include "TField.h"
#include "TwwTable.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStyle>
#include <QTreeView>
#include <algorithm>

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
    list->header()->setStretchLastSection(false);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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
        if (text().isEmpty() || findExact(text()) >= 0)
            listedText_ = text();
        emit change();
    });
    connect(lineEdit(), &QLineEdit::textEdited, this, &TwwDBLookupCombo::onTextEdited);
    connect(this, &QComboBox::activated, this, &TwwDBLookupCombo::choose);
    // The index is the combo box's own row, so of two equal names the chosen one is taken.
    connect(completer_, qOverload<const QModelIndex &>(&QCompleter::activated), this,
            [this](const QModelIndex &chosen) { choose(chosen.row()); });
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
    dropDownRows_ = std::max(1, rows);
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
    listedText_ = text;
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
    // The completer resizes its open list to the new rows; give it its own shape again.
    if (completer_->popup()->isVisible())
        fitList();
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
    if (!completer_->popup()->isVisible())
        return;
    fitList();
    highlightRow(rowOfCurrentRecord());
}

int TwwDBLookupCombo::listColumnChars() const
{
    if (listColumnChars_ > 0)
        return listColumnChars_;
    const TField *field = lookup_ != nullptr ? lookup_->findField(lookupField_) : nullptr;
    return field != nullptr ? field->displayWidth() : 0;
}

// The completer sizes its list for rows alone, so the title would hide a row and the last one
// shown would be cut: the list gets whole rows under its title, and its column as many
// characters as asked.
void TwwDBLookupCombo::fitList()
{
    auto *list = qobject_cast<QTreeView *>(completer_->popup());
    if (list == nullptr || count() == 0)
        return;
    const int rows = std::min(dropDownRows_, count());
    const bool scrolls = count() > rows;
    list->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int frame = 2 * list->frameWidth();
    const int bar = scrolls ? list->verticalScrollBar()->sizeHint().width() : 0;
    // The list is as wide as its column, which may be narrower or wider than the box.
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    int column = listColumnChars() * list->fontMetrics().averageCharWidth() + 2 * margin;
    if (listColumnChars() <= 0)
        column = this->width() - frame - bar;
    const int width = std::max(list->minimumWidth(), column + frame + bar);
    // A list held wider than its column gives the column the room, or a strip without a title
    // would stand beside it.
    list->header()->resizeSection(0, std::max(column, width - frame - bar));
    const int height = list->header()->sizeHint().height() + rows * list->sizeHintForRow(0) + frame;

    QPoint at = mapToGlobal(QPoint(0, this->height()));
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        if (at.y() + height > area.bottom() + 1)
            at.setY(mapToGlobal(QPoint(0, 0)).y() - height);
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - width)));
    }
    list->setGeometry(QRect(at, QSize(width, height)));
}

int TwwDBLookupCombo::rowOfCurrentRecord() const
{
    if (lookup_ == nullptr || !lookup_->isActive())
        return -1;
    return findData(QVariant::fromValue(lookup_->recNo()));
}

// Quietly, or the completer would put the row's text over the operator's typing.
void TwwDBLookupCombo::highlightRow(int row)
{
    if (row < 0)
        return;
    QAbstractItemView *list = completer_->popup();
    const QSignalBlocker quiet(list->selectionModel());
    const QModelIndex index = completer_->completionModel()->index(row, 0);
    list->setCurrentIndex(index);
    list->scrollTo(index);
    list->viewport()->update();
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
    // While the list is open the platform gives the keys to the list, whose completer would hand
    // them to the edit past this filter: both ways go through the box's own typing.
    if ((watched == lineEdit() || watched == completer_->popup()) &&
        event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent *>(event)))
        return true;
    return QComboBox::eventFilter(watched, event);
}

// The combo box keeps the focus itself and hands its keys to the edit past the edit's filter.
void TwwDBLookupCombo::keyPressEvent(QKeyEvent *event)
{
    if (handleKey(event))
        return;
    QComboBox::keyPressEvent(event);
}

void TwwDBLookupCombo::inputMethodEvent(QInputMethodEvent *event)
{
    // Text that an input method commits is typed like keys; composing goes on in the edit.
    if (event->preeditString().isEmpty() && event->replacementLength() == 0 &&
        !event->commitString().isEmpty()) {
        for (const QChar c : event->commitString())
            if (c.isPrint())
                typeCharacter(c);
        event->accept();
        return;
    }
    QComboBox::inputMethodEvent(event);
}

bool TwwDBLookupCombo::handleKey(QKeyEvent *key)
{
    const QString typed = key->text();
    if (typed.size() == 1 && typed.at(0).isPrint() &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        typeCharacter(typed.at(0));
        return true;
    }
    const bool editing = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete ||
                         key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut);
    if (listOnly_ &&
        (editing || key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo))) {
        editListOnlyByKey(key);
        return true;
    }
    if (editing) {
        editByKey(key);
        return true;
    }
    return false;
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
        // The typed text up to the caret must start a listed value.
        if (!showListedStart(typed.left(caret)))
            return;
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
    // Enter in the list takes its current row: make that the row the typing stands on.
    highlightRow(listOnly_ ? rowOfCurrentRecord() : findExact(typed));
}

// The listed value the typed start stands for: the current record's while it still fits, so that
// shortening the typing does not jump to another name, else the first in the list's order.
int TwwDBLookupCombo::listedMatch(const QString &typedStart) const
{
    const int current = rowOfCurrentRecord();
    if (current >= 0 && itemText(current).startsWith(typedStart, Qt::CaseInsensitive))
        return current;
    return findPrefix(typedStart);
}

// Shows the listed value that the typed start stands for, with its untyped rest selected, and
// makes its record current; an empty start empties the box. False when no listed value fits.
bool TwwDBLookupCombo::showListedStart(const QString &typedStart)
{
    if (typedStart.isEmpty()) {
        showOperatorText(QString(), 0, 0);
        return true;
    }
    const int match = listedMatch(typedStart);
    if (match < 0)
        return false;
    const QString item = itemText(match);
    const int typed = static_cast<int>(typedStart.size());
    positionOn(match);
    showOperatorText(item, typed, static_cast<int>(item.size()) - typed);
    return true;
}

// Backspace takes back the last typed character; Delete and Cut drop the untyped rest, which
// completes again; Paste types the clipboard's text. Undo and Redo have nothing to restore that
// is not a listed value.
void TwwDBLookupCombo::editListOnlyByKey(QKeyEvent *key)
{
    if (link_->dataSource() != nullptr && !link_->edit())
        return;
    QLineEdit *edit = lineEdit();
    const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    QString typedStart = edit->text().left(start);
    if (key->key() == Qt::Key_Backspace) {
        typedStart.chop(1);
    } else if (key->matches(QKeySequence::Cut)) {
        edit->copy();
    } else if (key->matches(QKeySequence::Paste)) {
        typedStart += QApplication::clipboard()->text().section(QLatin1Char('\n'), 0, 0);
    } else if (key->key() != Qt::Key_Delete) {
        return;
    }
    if (showListedStart(typedStart) && !typedStart.isEmpty()) {
        dropDown();
        highlightRow(rowOfCurrentRecord());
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
    if (completer_->popup()->isVisible())
        fitList();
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
    if (const int match = findExact(text); match >= 0) {
        positionOn(match);
    } else if (listOnly_) {
        // A drop or the context menu left part of a name: complete it, or take it back.
        if (!showListedStart(text.left(lineEdit()->cursorPosition())))
            showListedStart(listedText_);
        return;
    }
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

void TwwDBLookupCombo::showPopup()
{
    // The button opens the list that typing opens, so both look and behave alike.
    dropDown();
}

void TwwDBLookupCombo::hidePopup()
{
    // The list's hiding reports the close-up.
    completer_->popup()->hide();
    const bool wasShown = view()->isVisible();
    QComboBox::hidePopup();
    if (wasShown && !refreshing_)
        emit closeUp();
}

} // namespace db
