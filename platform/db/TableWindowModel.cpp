#include "TableWindowModel.h"

#include "TField.h"
#include "TwwDataSource.h"
#include "TwwTable.h"

#include <algorithm>

namespace db
{

TableWindowModel::TableWindowModel(QObject *parent) : QAbstractTableModel(parent) {}

TableWindowModel::~TableWindowModel() = default;

TwwTable *TableWindowModel::table() const
{
    return source_ != nullptr ? source_->dataSet() : nullptr;
}

void TableWindowModel::setDataSource(TwwDataSource *source)
{
    for (const auto &c : connections_)
        disconnect(c);
    connections_.clear();
    source_ = source;
    if (source != nullptr) {
        connections_.append(connect(source, &TwwDataSource::dataChange, this,
                                    [this](TField *field) { onDataChange(field); }));
        connections_.append(
            connect(source, &TwwDataSource::stateChange, this, &TableWindowModel::onStateChange));
        connections_.append(
            connect(source, &TwwDataSource::recordsChange, this, &TableWindowModel::reset));
    }
    reset();
}

void TableWindowModel::setColumns(const QList<GridColumn> &columns)
{
    requested_ = columns;
    reset();
}

void TableWindowModel::setReadOnly(bool on)
{
    readOnly_ = on;
    reset();
}

void TableWindowModel::resolveColumns()
{
    columns_.clear();
    valueIndexes_.clear();
    TwwTable *t = table();
    const QList<TField *> fields = t != nullptr ? t->fields() : QList<TField *>();
    QList<GridColumn> wanted = requested_;
    if (wanted.isEmpty())
        for (TField *f : fields)
            wanted.append({f->fieldName(), QString(), 0});
    for (GridColumn column : wanted) {
        TField *field = t != nullptr ? t->findField(column.fieldName) : nullptr;
        if (column.title.isEmpty())
            column.title = field != nullptr ? field->displayLabel() : column.fieldName.toUpper();
        if (column.width <= 0)
            column.width = field != nullptr ? field->displayWidth() : 10;
        columns_.append(column);
        valueIndexes_.append(field != nullptr ? static_cast<int>(fields.indexOf(field)) : -1);
    }
}

void TableWindowModel::reset()
{
    beginResetModel();
    resolveColumns();
    rows_.clear();
    insertRow_ = -1;
    atStart_ = atEnd_ = true;
    TwwTable *t = table();
    if (t != nullptr && t->isActive()) {
        const std::uint32_t current = t->recNo();
        if (current == 0) {
            rows_ = t->readRows(0, true, ChunkRows);
            atEnd_ = rows_.size() < ChunkRows;
        } else {
            QList<RowSnapshot> before = t->readRows(current, false, ChunkRows / 2);
            std::reverse(before.begin(), before.end());
            atStart_ = before.size() < ChunkRows / 2;
            const QList<RowSnapshot> after = t->readRows(current, true, ChunkRows);
            atEnd_ = after.size() < ChunkRows;
            rows_ = before;
            rows_.append(t->readRow(current));
            rows_.append(after);
        }
        recordsRead_ += rows_.size();
        if (t->state() == DataSetState::Insert)
            insertRow_ = std::max(0, currentRow());
        else if (rows_.isEmpty() && !readOnly_)
            insertRow_ = 0; // the empty row in which typing starts the first record
    }
    endResetModel();
    emit currentRowChanged(currentRow());
}

int TableWindowModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return static_cast<int>(rows_.size()) + (insertRow_ >= 0 ? 1 : 0);
}

int TableWindowModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

int TableWindowModel::columnWidth(int column) const
{
    return column >= 0 && column < columns_.size() ? columns_[column].width : 0;
}

int TableWindowModel::fieldSize(int column) const
{
    TwwTable *t = table();
    TField *field = t != nullptr && column >= 0 && column < columns_.size()
                        ? t->findField(columns_[column].fieldName)
                        : nullptr;
    return field != nullptr && field->kind() != FieldKind::Memo ? field->size() : 0;
}

bool TableWindowModel::deleteCurrent()
{
    TwwTable *t = table();
    return t != nullptr && t->deleteRecord();
}

std::uint32_t TableWindowModel::recNoAt(int row) const
{
    if (row < 0 || row == insertRow_)
        return 0;
    const int index = insertRow_ >= 0 && row > insertRow_ ? row - 1 : row;
    return index < rows_.size() ? rows_[index].recNo : 0;
}

int TableWindowModel::currentRow() const
{
    TwwTable *t = table();
    if (t == nullptr || !t->isActive())
        return -1;
    if (insertRow_ >= 0 && t->state() == DataSetState::Insert)
        return insertRow_;
    const std::uint32_t current = t->recNo();
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].recNo == current && current != 0)
            return insertRow_ >= 0 && i >= insertRow_ ? i + 1 : i;
    return -1;
}

int TableWindowModel::valueIndex(int column) const
{
    return column >= 0 && column < valueIndexes_.size() ? valueIndexes_[column] : -1;
}

QString TableWindowModel::cellText(int row, int column) const
{
    TwwTable *t = table();
    const int value = valueIndex(column);
    if (t == nullptr || value < 0)
        return {};
    const bool live = row == insertRow_ || (t->isEditing() && recNoAt(row) == t->recNo());
    if (live) {
        TField *field = t->findField(columns_[column].fieldName);
        return field != nullptr ? field->asString() : QString();
    }
    const int index = insertRow_ >= 0 && row > insertRow_ ? row - 1 : row;
    if (index < 0 || index >= rows_.size() || value >= rows_[index].values.size())
        return {};
    return rows_[index].values[value];
}

QVariant TableWindowModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return cellText(index.row(), index.column());
    return {};
}

QVariant TableWindowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole && orientation == Qt::Horizontal)
        return QVariant::fromValue(Qt::AlignHCenter | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < columns_.size() ? columns_[section].title : QString();
    // The row indicator: the current record, and whether it is being edited or inserted.
    if (section != currentRow())
        return QString();
    TwwTable *t = table();
    if (t != nullptr && t->state() == DataSetState::Insert)
        return QStringLiteral("*");
    if (t != nullptr && t->state() == DataSetState::Edit)
        return QStringLiteral("I");
    return QStringLiteral("\u25B6");
}

Qt::ItemFlags TableWindowModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!readOnly_ && valueIndex(index.column()) >= 0)
        f |= Qt::ItemIsEditable;
    return f;
}

bool TableWindowModel::makeCurrent(int row)
{
    TwwTable *t = table();
    if (t == nullptr || !t->isActive() || row < 0 || row >= rowCount())
        return false;
    if (row == currentRow())
        return true;
    if (row == insertRow_)
        return t->state() == DataSetState::Insert || rows_.isEmpty();
    return t->gotoRecord(recNoAt(row)) && currentRow() == row;
}

bool TableWindowModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || readOnly_ || !index.isValid() || !makeCurrent(index.row()))
        return false;
    TwwTable *t = table();
    TField *field = t->findField(columns_[index.column()].fieldName);
    if (field == nullptr || !source_->edit())
        return false;
    if (!field->setAsString(value.toString()))
        return false;
    emit dataChanged(this->index(currentRow(), 0), this->index(currentRow(), columnCount() - 1));
    return true;
}

bool TableWindowModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !atEnd_;
}

void TableWindowModel::fetchMore(const QModelIndex &parent)
{
    TwwTable *t = table();
    if (parent.isValid() || atEnd_ || t == nullptr || rows_.isEmpty())
        return;
    const QList<RowSnapshot> more = t->readRows(rows_.last().recNo, true, ChunkRows);
    recordsRead_ += more.size();
    atEnd_ = more.size() < ChunkRows;
    if (more.isEmpty())
        return;
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(more.size()) - 1);
    rows_.append(more);
    endInsertRows();
}

int TableWindowModel::fetchBefore()
{
    TwwTable *t = table();
    if (atStart_ || t == nullptr || rows_.isEmpty())
        return 0;
    QList<RowSnapshot> more = t->readRows(rows_.first().recNo, false, ChunkRows);
    recordsRead_ += more.size();
    atStart_ = more.size() < ChunkRows;
    if (more.isEmpty())
        return 0;
    std::reverse(more.begin(), more.end());
    const int count = static_cast<int>(more.size());
    beginInsertRows({}, 0, count - 1);
    more.append(rows_);
    rows_ = std::move(more);
    if (insertRow_ >= 0)
        insertRow_ += count;
    endInsertRows();
    return count;
}

void TableWindowModel::onDataChange(const void *field)
{
    TwwTable *t = table();
    if (t == nullptr || !t->isActive()) {
        if (!rows_.isEmpty() || insertRow_ >= 0)
            reset();
        return;
    }
    int row = currentRow();
    if (row < 0 && t->recNo() != 0) {
        reset();
        return;
    }
    if (row >= 0) {
        if (field == nullptr && !t->isEditing() && row != insertRow_) {
            // The record was read again on the move: show what the file holds now.
            const int index = insertRow_ >= 0 && row > insertRow_ ? row - 1 : row;
            rows_[index] = t->readRow(t->recNo());
        }
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
    emit headerDataChanged(Qt::Vertical, 0, std::max(0, rowCount() - 1));
    emit currentRowChanged(row);
}

void TableWindowModel::onStateChange()
{
    TwwTable *t = table();
    const bool inserting = t != nullptr && t->state() == DataSetState::Insert;
    if (inserting && insertRow_ < 0) {
        const int row = std::max(0, currentRow());
        beginInsertRows({}, row, row);
        insertRow_ = row;
        endInsertRows();
        emit currentRowChanged(row);
    } else if (!inserting && insertRow_ >= 0 &&
               !(rows_.isEmpty() && !readOnly_ && t != nullptr && t->isActive())) {
        reset();
    } else {
        emit headerDataChanged(Qt::Vertical, 0, std::max(0, rowCount() - 1));
    }
}

} // namespace db
