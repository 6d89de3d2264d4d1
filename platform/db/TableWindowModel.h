#pragma once
// The rows a grid shows: a window of consecutive records of a data set, in its current order,
// around its current record. The window grows by a chunk when the view reaches either edge and
// is read anew around the current record when that leaves it, so a table of any size costs only
// the rows near the ones shown. While the data set inserts, the new record is an extra row.

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <cstdint>

namespace db
{

class TwwDataSource;
class TwwTable;
struct RowSnapshot;

struct GridColumn {
    QString fieldName;
    QString title; // empty: the field's display label
    int width = 0; // in characters; 0: the field's display width
};

class TableWindowModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int ChunkRows = 64;

    explicit TableWindowModel(QObject *parent = nullptr);
    ~TableWindowModel() override;

    void setDataSource(TwwDataSource *source);
    TwwDataSource *dataSource() const { return source_; }
    // Empty: every field of the table, in table order.
    void setColumns(const QList<GridColumn> &columns);
    void setReadOnly(bool on);
    bool isReadOnly() const { return readOnly_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // Rows before the window's first one: whether there are more, and reading a chunk of them
    // (returns how many rows were put in front).
    bool canFetchBefore() const { return !atStart_; }
    int fetchBefore();

    // The row of the data set's current record, or -1.
    int currentRow() const;
    // The record shown in `row` (0 for the row of a record being inserted).
    std::uint32_t recNoAt(int row) const;
    // Makes the record of `row` current in the data set; false when it was refused.
    bool makeCurrent(int row);
    // Deletes the data set's current record.
    bool deleteCurrent();
    // Width of the column's field in the record (0: unbounded or no field).
    int fieldSize(int column) const;
    // Width of a column in characters.
    int columnWidth(int column) const;
    // Records read from the table since the model was made (for measuring laziness).
    qint64 recordsRead() const { return recordsRead_; }

signals:
    // The data set's current record is shown in `row` now.
    void currentRowChanged(int row);

private:
    TwwTable *table() const;
    void reset();
    void onDataChange(const void *field);
    void onStateChange();
    QString cellText(int row, int column) const;
    int valueIndex(int column) const;
    void resolveColumns();

    QPointer<TwwDataSource> source_;
    QList<GridColumn> requested_;
    QList<GridColumn> columns_;
    QList<int> valueIndexes_;
    QList<RowSnapshot> rows_;
    int insertRow_ = -1;
    bool atStart_ = true;
    bool atEnd_ = true;
    bool readOnly_ = true;
    qint64 recordsRead_ = 0;
    QList<QMetaObject::Connection> connections_;
};

} // namespace db
