/*
 * Relays four signals of the attached table as its own, so controls connect once while the table
 * behind them can be swapped.
 */
#include "TwwDataSource.h"

#include "TField.h"
#include "TwwTable.h"

namespace db
{

TwwDataSource::TwwDataSource(QObject *parent) : QObject(parent) {}

void TwwDataSource::setDataSet(TwwTable *table)
{
    // Without these calls a replaced table would go on signalling the controls. On the first call
    // the connections are still empty and nothing happens.
    disconnect(dataConnection_);
    disconnect(stateConnection_);
    disconnect(updateConnection_);
    disconnect(recordsConnection_);
    table_ = table;
    if (table != nullptr) {
        dataConnection_ = connect(table, &TwwTable::dataChanged, this, &TwwDataSource::dataChange);
        stateConnection_ =
            connect(table, &TwwTable::stateChanged, this, &TwwDataSource::stateChange);
        updateConnection_ =
            connect(table, &TwwTable::updateRecord, this, &TwwDataSource::updateRecord);
        recordsConnection_ =
            connect(table, &TwwTable::recordsChanged, this, &TwwDataSource::recordsChange);
    }
    emit recordsChange();
    emit dataChange(nullptr);
    emit stateChange();
}

bool TwwDataSource::edit()
{
    if (table_ == nullptr || !table_->isActive())
        return false;
    if (!table_->isEditing() && autoEdit_)
        table_->edit();
    // The state is asked again because the table may have refused the edit.
    return table_->isEditing();
}

} // namespace db
