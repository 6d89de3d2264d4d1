#pragma once
// Links data-aware controls to a data set. With automatic edit on, a control that the operator
// changes puts the data set into editing; with it off, typing is refused until the data set is
// put into editing by other means.

#include "TwwTable.h"

#include <QObject>
#include <QPointer>

namespace db
{

class TwwDataSource : public QObject
{
    Q_OBJECT
public:
    explicit TwwDataSource(QObject *parent = nullptr);

    void setDataSet(TwwTable *table);
    TwwTable *dataSet() const { return table_; }

    bool autoEdit() const { return autoEdit_; }
    void setAutoEdit(bool on) { autoEdit_ = on; }

    // For controls about to change a value: whether the data set is now editing, starting an
    // edit when automatic edit allows it.
    bool edit();

signals:
    // Another record became current, the data set opened, closed or re-read (field == nullptr),
    // or the value of one field changed.
    void dataChange(db::TField *field);
    void stateChange();
    // Controls write the text the operator typed into their fields.
    void updateRecord();
    // Records were added, removed or re-read (views of several rows read again).
    void recordsChange();

private:
    QPointer<TwwTable> table_;
    bool autoEdit_ = true;
    QMetaObject::Connection dataConnection_;
    QMetaObject::Connection stateConnection_;
    QMetaObject::Connection updateConnection_;
    QMetaObject::Connection recordsConnection_;
};

} // namespace db
