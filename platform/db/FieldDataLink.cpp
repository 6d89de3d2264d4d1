/*
 * Ties one control to one field of a data source and carries text both ways. Signals from the
 * source make the link emit reload, upon which the control shows fieldText() again. In the other
 * direction, the source's updateRecord signal fetches the pending text and writes it into the
 * field. The modified flag decides whether there is anything to write, and it is dropped whenever
 * the control is told to reload.
 */
#include "FieldDataLink.h"

#include "TField.h"
#include "TwwDataSource.h"
#include "TwwTable.h"

#include <QKeyEvent>

namespace db
{

FieldDataLink::FieldDataLink(QObject *parent) : QObject(parent) {}

void FieldDataLink::setDataSource(TwwDataSource *source)
{
    // Drops the connections to the former source, which would otherwise go on driving this link.
    // On the first call the handles are empty and disconnecting them does nothing.
    disconnect(dataConnection_);
    disconnect(stateConnection_);
    disconnect(updateConnection_);
    source_ = source;
    if (source != nullptr) {
        dataConnection_ =
            connect(source, &TwwDataSource::dataChange, this, &FieldDataLink::onDataChange);
        stateConnection_ =
            connect(source, &TwwDataSource::stateChange, this, &FieldDataLink::stateChange);
        updateConnection_ =
            connect(source, &TwwDataSource::updateRecord, this, &FieldDataLink::updateRecord);
    }
    modified_ = false;
    emit reload();
}

void FieldDataLink::setDataField(const QString &name)
{
    fieldName_ = name;
    modified_ = false;
    emit reload();
}

TField *FieldDataLink::field() const
{
    TwwTable *table = source_ != nullptr ? source_->dataSet() : nullptr;
    if (table == nullptr || !table->isActive() || fieldName_.isEmpty())
        return nullptr;
    // Looked up by name on every call, so no field pointer is kept that could outlive a closed
    // table.
    return table->findField(fieldName_);
}

QString FieldDataLink::fieldText() const
{
    TField *f = field();
    return f != nullptr ? f->asString() : QString();
}

bool FieldDataLink::isEditing() const
{
    TwwTable *table = source_ != nullptr ? source_->dataSet() : nullptr;
    return table != nullptr && table->isEditing();
}

bool FieldDataLink::edit()
{
    // A non-null field implies a non-null source, so the test on the left guards the dereference.
    return field() != nullptr && source_->edit();
}

void FieldDataLink::updateRecord()
{
    if (!modified_ || !pending_)
        return;
    TField *f = field();
    // Returning here leaves the modified flag set, so the text stays pending.
    if (f == nullptr || !isEditing())
        return;
    // While this is set, onDataChange ignores the source, so a change reported during the write
    // does not trigger a reload.
    writing_ = true;
    const bool taken = f->setAsString(pending_());
    writing_ = false;
    modified_ = false;
    // A refused text is replaced in the control by what the field holds.
    if (!taken)
        emit reload();
}

bool FieldDataLink::changesText(const QKeyEvent &event, bool returnTypes)
{
    const QString typed = event.text();
    const bool isReturn = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    return (!typed.isEmpty() && typed.at(0).isPrint()) || (returnTypes && isReturn) ||
           event.key() == Qt::Key_Backspace || event.key() == Qt::Key_Delete ||
           event.matches(QKeySequence::Paste) || event.matches(QKeySequence::Cut);
}

void FieldDataLink::onDataChange(TField *changed)
{
    if (writing_)
        return;
    // Null stands for a change not limited to one field, so it reloads too; a change of another
    // field leaves typed text alone.
    if (changed == nullptr || changed == field()) {
        modified_ = false;
        emit reload();
    }
}

} // namespace db
