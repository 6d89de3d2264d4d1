#pragma once
// A data set on one table file of the working directory: a current record, an order (an index
// tag or record order), the states browse, edit and insert, and the events the windows hook.
//
// Refused operations raise the class library's message through the environment's error handler
// and return false, leaving the data set as it was; lastError() keeps the engine's status (with
// its kind) of the last refusal. Moving, refreshing and inserting while a record is being edited
// first post it when it was changed and abandon it otherwise.
//
// The data set holds its work area: opening it leaves the engine's current area as it was, and
// the direct calls cannot close it. Should the area go all the same, the data set reports that
// it was closed under it and counts as closed from then on.

#include "TField.h"
#include "platform/xbase/Status.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace xbase
{
class Cursor;
}

namespace db
{

class TApolloEnv;

enum class DataSetState { Inactive, Browse, Edit, Insert };

// One record as the grid shows it: its number and the values of every field, in field order.
struct RowSnapshot {
    std::uint32_t recNo = 0;
    QList<QString> values;
};

class TwwTable : public QObject
{
    Q_OBJECT
public:
    explicit TwwTable(TApolloEnv &env, QObject *parent = nullptr);
    ~TwwTable() override;

    TApolloEnv &environment() const { return *env_; }

    // File name in the working directory, e.g. "BUSERS.DBF"; ".dbf" is added when it has none.
    void setTableName(const QString &name) { tableName_ = name; }
    const QString &tableName() const { return tableName_; }
    // Alias of the open table: the file name without its extension.
    QString alias() const;
    // Index tag by name, matched on its first ten characters regardless of case; a name that
    // names no tag, or an empty one, gives record order. Takes effect at once when open.
    void setIndexName(const QString &tag);
    const QString &indexName() const { return indexName_; }

    bool open();
    // Opens as open() does, but hands a refusal back instead of raising it.
    xbase::Status tryOpen();
    void close();
    bool isActive() const { return state_ != DataSetState::Inactive && !areaLost(); }
    // False, once reported, when the table's work area was closed from outside the data set;
    // the data set is then closed.
    bool checkArea();
    // The status of the last refused operation (a memo that could not be read included); ok
    // before any.
    const xbase::Status &lastError() const { return lastError_; }
    // Re-reads the table, so changes made through other data sets become visible; stays on the
    // current record while it is still there.
    bool refresh();

    bool first();
    bool prior();
    bool next();
    bool last();
    // Makes record recNo current; false (and no move) for a record the data set does not show.
    bool gotoRecord(std::uint32_t recNo);
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    bool isEmpty() const;
    std::uint32_t recNo() const { return recNo_; }

    bool append();
    bool insert();
    bool edit();
    bool post();
    void cancel();
    bool deleteRecord();
    // From a beforePost handler: the post in progress is refused, and the record stays in
    // editing as it is (the handler has told the operator why).
    void refusePost() { postRefused_ = true; }
    DataSetState state() const { return state_; }
    bool isEditing() const
    {
        return state_ == DataSetState::Edit || state_ == DataSetState::Insert;
    }
    bool modified() const { return modified_; }

    // Field objects by name regardless of case. Before the table is opened this makes the field
    // object, so it can be set up; on an open table a name of no field raises an error and gives
    // nullptr. findField never raises.
    TField *fieldByName(const QString &name);
    TField *findField(const QString &name) const;
    QList<TField *> fields() const;

    // Records in the current order starting at `from` (excluded) and going forward or backward,
    // without moving the current record. from == 0 starts at the first (or last) record. For
    // controls that show a window of the table.
    QList<RowSnapshot> readRows(std::uint32_t from, bool forward, int count);
    // The values of one record in field order, read from the file.
    RowSnapshot readRow(std::uint32_t recNo);

    // Engine-level access for the seek component: the work area of the open table (0 when
    // closed) and its cursor.
    int workArea() const { return area_; }
    xbase::Cursor *cursor() const;
    // After the cursor was positioned from outside: makes its record current, or, when it stands
    // past the end, the last record with eof set.
    void resyncFromCursor();

    // Ends an edit or insert before the record changes: posts it when it was changed, abandons
    // it otherwise. False when the post was refused.
    bool checkBrowseMode();

    void raiseError(const QString &message) const;
    // Called by a field object whose value the program changed.
    void fieldChanged(TField *field);

signals:
    void beforeInsert();
    void beforeEdit();
    void beforePost();
    void afterPost();
    void beforeDelete();

    // For data sources and controls.
    // Controls holding typed text write it into their fields now (before a post, a move, ...).
    void updateRecord();
    void stateChanged();
    // field == nullptr: another record became current, or the whole record changed.
    void dataChanged(db::TField *field);
    // Records were added, removed or re-read: views of several rows must read again.
    void recordsChanged();

private:
    bool checkActive();
    bool areaLost() const;
    // Forgets the work area that was closed from outside; the data set is closed.
    void detach();
    void loadCurrent();
    void clearBuffer();
    bool failed(const xbase::Status &status);
    // A memo field's text, or the reason it cannot be read kept in lastError().
    QString memoText(xbase::Cursor &cursor, const TField &field) const;
    void setState(DataSetState state);
    void bindFields();
    bool writeBuffer();
    bool leaveEnd();
    bool stepForward();
    RowSnapshot snapshot() const;

    TApolloEnv *env_;
    QString tableName_;
    QString indexName_;
    int area_ = 0;
    std::uint64_t areaSerial_ = 0;
    mutable xbase::Status lastError_;
    bool quiet_ = false; // tryOpen: refusals are handed back, not raised
    // Memo fields of the current record whose text could not be read: a post keeps their text
    // in the file unless the operator typed a new one.
    QStringList unreadableMemos_;
    std::vector<std::unique_ptr<TField>> fields_;
    DataSetState state_ = DataSetState::Inactive;
    std::uint32_t recNo_ = 0;
    bool bof_ = true;
    bool eof_ = true;
    bool modified_ = false;
    bool postRefused_ = false;
};

} // namespace db
