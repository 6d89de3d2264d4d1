/*
 * Keeps two ideas of the current row in step: the view's current cell and the model's current row.
 * A move in the view passes through currentChanged to the model's makeCurrent, and a move reported
 * by the model returns through followDataSet, with following_ breaking the loop. The key and
 * scroll handlers fetch further rows when the operator reaches either end of those loaded. The
 * delegate remembers the open cell editor, so its text can be committed on request and shielded
 * from change notices.
 */
#include "TwwDBGrid.h"

#include "BoxService.h"
#include "DatabaseMessages.h"
#include "TwwDataSource.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace db
{

namespace
{

// In-place editor bounded by the width of the cell's field.
class FieldCellDelegate : public QStyledItemDelegate
{
public:
    FieldCellDelegate(TableWindowModel &model, QObject *parent)
        : QStyledItemDelegate(parent), model_(model)
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        // QPointer goes null by itself when the view deletes the editor, so no closing code has to
        // clear it.
        openEditor = editor;
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            // Applies to line edits only; a size of 0 or less leaves the editor's own limit in
            // place.
            const int width = model_.fieldSize(index.column());
            if (width > 0)
                line->setMaxLength(width);
        }
        return editor;
    }

    // The in-place editor while one is open.
    mutable QPointer<QWidget> openEditor;

private:
    // Belongs to the grid as a member and so is destroyed before this delegate, a child object; a
    // destructor here must not use it.
    TableWindowModel &model_;
};

} // namespace

TwwDBGrid::TwwDBGrid(BoxService &boxes, QWidget *parent) : QTableView(parent), boxes_(&boxes)
{
    setModel(&model_);
    // commitOpenEditor and dataChanged cast itemDelegate() to this class unchecked, so no other
    // delegate type may be installed on the grid.
    setItemDelegate(new FieldCellDelegate(model_, this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setReadOnly(true);
    connect(&model_, &TableWindowModel::currentRowChanged, this, &TwwDBGrid::followDataSet);
    connect(&model_, &QAbstractItemModel::modelReset, this, &TwwDBGrid::applyColumnWidths);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TwwDBGrid::onScrolled);
}

void TwwDBGrid::setDataSource(TwwDataSource *source)
{
    // Otherwise a former source would still commit this grid's editor. On the first call the
    // connection is empty and this does nothing.
    disconnect(updateConnection_);
    model_.setDataSource(source);
    // Text typed into an open cell reaches the record before a post, wherever the post comes from.
    if (source != nullptr)
        updateConnection_ =
            connect(source, &TwwDataSource::updateRecord, this, &TwwDBGrid::commitOpenEditor);
}

void TwwDBGrid::commitOpenEditor()
{
    auto *delegate = static_cast<FieldCellDelegate *>(itemDelegate());
    if (delegate->openEditor != nullptr && state() == QAbstractItemView::EditingState)
        commitData(delegate->openEditor);
}

void TwwDBGrid::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                            const QList<int> &roles)
{
    // The record changing under an open cell (an edit starting, another control writing) must
    // not replace what the operator is typing there.
    auto *delegate = static_cast<FieldCellDelegate *>(itemDelegate());
    if (delegate->openEditor != nullptr && state() == QAbstractItemView::EditingState &&
        topLeft == bottomRight && topLeft == currentIndex()) {
        // Skipping the base method also skips its repaint, so ask for one here.
        viewport()->update();
        return;
    }
    QTableView::dataChanged(topLeft, bottomRight, roles);
}

void TwwDBGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    const bool leave = !tabKeyNavigation() && (hint == QAbstractItemDelegate::EditNextItem ||
                                               hint == QAbstractItemDelegate::EditPreviousItem);
    // NoHint stops the base class from opening the neighbouring cell; focus moves on only once the
    // editor is closed.
    QTableView::closeEditor(editor, leave ? QAbstractItemDelegate::NoHint : hint);
    if (leave)
        focusNextPrevChild(hint == QAbstractItemDelegate::EditNextItem);
}

void TwwDBGrid::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    // Focus moving into the grid's own cell editor is not leaving the grid.
    if (!cancelOnExit_ || isAncestorOf(QApplication::focusWidget()))
        return;
    TwwDataSource *source = model_.dataSource();
    TwwTable *table = source != nullptr ? source->dataSet() : nullptr;
    // A new record already modified, or a record in any other state, is left as it is.
    if (table != nullptr && table->state() == DataSetState::Insert && !table->modified())
        table->cancel();
}

void TwwDBGrid::setColumns(const QList<GridColumn> &columns)
{
    model_.setColumns(columns);
}

void TwwDBGrid::setReadOnly(bool on)
{
    // Both halves must change together: the triggers stop editors from opening, while isReadOnly
    // and the Ctrl+Delete check ask the model.
    model_.setReadOnly(on);
    setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                       : QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::SelectedClicked);
}

void TwwDBGrid::setRowSelect(bool on)
{
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void TwwDBGrid::applyColumnWidths()
{
    const int charWidth = fontMetrics().averageCharWidth();
    // A column of 10 characters at 7 pixels each becomes 10 * 7 + 8 = 78 pixels.
    for (int c = 0; c < model_.columnCount(); ++c)
        setColumnWidth(c, model_.columnWidth(c) * charWidth + 8);
}

void TwwDBGrid::followDataSet(int row)
{
    // setCurrentIndex below calls currentChanged, which sees following_ and does not move the data
    // set again.
    if (following_)
        return;
    following_ = true;
    if (row >= 0) {
        // Keeps the operator's column; with no current cell the column is -1 and becomes 0.
        const int column = std::max(0, currentIndex().column());
        setCurrentIndex(model_.index(row, column));
        scrollTo(model_.index(row, column));
    } else {
        setCurrentIndex({});
    }
    following_ = false;
}

void TwwDBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (following_ || !current.isValid() || current.row() == model_.currentRow())
        return;
    // Moving to another row moves the data set, which may refuse (a post that failed).
    if (!model_.makeCurrent(current.row()))
        followDataSet(model_.currentRow());
}

void TwwDBGrid::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier) {
        // Accepted in a read-only grid too, so the key does not travel on to the parent widget.
        event->accept();
        if (isReadOnly())
            return;
        const BoxRequest ask{BoxKind::Confirmation, messages::confirmCaption(),
                             messages::deleteRecordQuestion(), BoxButtons::OkCancel};
        if (boxes_->show(ask) == BoxButton::Ok)
            model_.deleteCurrent();
        return;
    }
    const int row = currentIndex().row();
    // Fetching comes before the base class handles the key, so the arrow has a row to move to. An
    // empty grid qualifies as well: row is -1 and so is rowCount() - 1.
    if (event->key() == Qt::Key_Down && row == model_.rowCount() - 1 && model_.canFetchMore({}))
        model_.fetchMore({});
    if (event->key() == Qt::Key_Up && row == 0 && model_.canFetchBefore())
        model_.fetchBefore();
    QTableView::keyPressEvent(event);
}

void TwwDBGrid::onScrolled(int value)
{
    if (value != verticalScrollBar()->minimum() || !model_.canFetchBefore())
        return;
    // With 50 rows added above, the bar goes from 0 to 50 and the former first row stays on top.
    // That setValue calls this method again, which returns because 50 is not the minimum.
    const int added = model_.fetchBefore();
    // Keep the rows in view where they were.
    if (added > 0 && verticalScrollMode() == QAbstractItemView::ScrollPerItem)
        verticalScrollBar()->setValue(added);
}

void TwwDBGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    emit dblClick();
}

} // namespace db
