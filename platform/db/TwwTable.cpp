/*
 * Keeps one current record of an xBase table in field objects and takes it through browsing,
 * editing and inserting. The engine's cursor does the moving and loadCurrent() copies its record
 * into the fields; steps start from the cursor, so it has to stand on recNo_ between calls. Moves
 * pass checkActive() and checkBrowseMode() first, then load the record, set bof_ and eof_, and
 * signal last, when handlers can read matching values. Edits stay in the fields until post() sends
 * them through writeBuffer(); cancel() reads the record back instead.
 */
#include "TwwTable.h"

#include "DatabaseMessages.h"
#include "TApolloEnv.h"
#include "TField.h"
#include "TableText.h"
#include "platform/xbase/Cursor.h"
#include "platform/xbase/Table.h"
#include "platform/xbase/WorkAreas.h"

#include <QFileInfo>
#include <utility>

namespace db
{

namespace
{

FieldKind kindOf(xbase::FieldType type)
{
    switch (type) {
    case xbase::FieldType::Character:
        return FieldKind::Character;
    case xbase::FieldType::Numeric:
        return FieldKind::Numeric;
    case xbase::FieldType::Memo:
        return FieldKind::Memo;
    case xbase::FieldType::Logical:
        return FieldKind::Logical;
    case xbase::FieldType::Date:
        return FieldKind::Date;
    }
    return FieldKind::Character;
}

// The two overloads let callers hand failed() either a plain status or the status inside a Result.
const xbase::Status &statusOf(const xbase::Status &status)
{
    return status;
}
template <class T> const xbase::Status &statusOf(const xbase::Result<T> &result)
{
    return result.status();
}

} // namespace

TwwTable::TwwTable(TApolloEnv &env, QObject *parent) : QObject(parent), env_(&env) {}

TwwTable::~TwwTable()
{
    close();
}

QString TwwTable::alias() const
{
    // Only the last extension is dropped: "ORDERS.2.DBF" gives "ORDERS.2".
    return QFileInfo(tableName_).completeBaseName();
}

xbase::Cursor *TwwTable::cursor() const
{
    return area_ == 0 || areaLost() ? nullptr : env_->workAreas().cursor(area_);
}

bool TwwTable::areaLost() const
{
    // An area number can be used again after a close, so the serial noted at opening tells whether
    // area_ still means this table. An area 3 opened with serial 17 and now reporting 18 is lost,
    // although the number matches.
    return area_ != 0 && env_->workAreas().serial(area_) != areaSerial_;
}

void TwwTable::raiseError(const QString &message) const
{
    lastError_ = xbase::Status::error(toTableBytes(message), xbase::StatusKind::Refused);
    if (!quiet_)
        env_->raiseError(message);
}

// Always returns false, so a caller can record, raise and leave in a single return statement.
bool TwwTable::failed(const xbase::Status &status)
{
    lastError_ = status;
    if (!quiet_)
        env_->raiseError(fromTableBytes(status.message()));
    return false;
}

bool TwwTable::checkArea()
{
    if (!areaLost())
        return true;
    // Detached before raising, so that an error handler asking the data set finds it closed. The
    // next call sees area_ 0 and returns true, so a loss is reported once.
    detach();
    return failed(
        xbase::Status::error(toTableBytes(tableName_) + ": the table was closed under its data set",
                             xbase::StatusKind::NotFound));
}

void TwwTable::detach()
{
    area_ = 0;
    areaSerial_ = 0;
    // Field objects are unbound, not destroyed: pointers to them stay valid, and bindFields()
    // takes them up again at the next open.
    for (auto &field : fields_)
        field->unbind();
    unreadableMemos_.clear();
    recNo_ = 0;
    bof_ = eof_ = true;
    modified_ = false;
    setState(DataSetState::Inactive);
    emit recordsChanged();
    emit dataChanged(nullptr);
}

QString TwwTable::memoText(xbase::Cursor &c, const TField &field) const
{
    auto text = c.text(toTableBytes(field.fieldName()));
    if (!text) {
        lastError_ = text.status();
        return QString();
    }
    return fromTableBytes(*text);
}

void TwwTable::setState(DataSetState state)
{
    if (state_ == state)
        return;
    state_ = state;
    emit stateChanged();
}

void TwwTable::setIndexName(const QString &tag)
{
    indexName_ = tag;
    if (!isActive())
        return;
    if (!checkBrowseMode())
        return;
    cursor()->setOrder(std::string_view(toTableBytes(tag.left(10))));
    emit recordsChanged();
    emit dataChanged(nullptr);
}

xbase::Status TwwTable::tryOpen()
{
    quiet_ = true;
    const bool opened = open();
    quiet_ = false;
    // A memo that cannot be read sets lastError_ without making open() fail, so success returns a
    // fresh ok() and not lastError_.
    return opened ? xbase::Status::ok() : lastError_;
}

bool TwwTable::open()
{
    // A lost area already makes isActive() false, but its old number, serial and bindings have to
    // be cleared before a new area is taken.
    if (areaLost())
        detach();
    if (isActive())
        return true;
    QString path = tableName_;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".dbf");
    xbase::WorkAreas &areas = env_->workAreas();
    // Opening a table must not change which work area the engine's direct calls act on.
    auto opened =
        areas.openHeld(toTableBytes(path), toTableBytes(alias()), xbase::ShareMode::Shared);
    if (!opened)
        return failed(statusOf(opened));
    area_ = opened.value();
    areaSerial_ = areas.serial(area_);
    bindFields();
    cursor()->setOrder(std::string_view(toTableBytes(indexName_.left(10))));
    // Assigned directly, not through setState(), so stateChanged goes out only after the first
    // record is loaded. It must be set before goTop() is checked, because close() does nothing on
    // an inactive data set and would leave the area held.
    state_ = DataSetState::Browse;
    if (xbase::Status moved = cursor()->goTop(); !moved) {
        close();
        return failed(statusOf(moved));
    }
    loadCurrent();
    bof_ = true;
    eof_ = cursor()->eof();
    emit stateChanged();
    emit recordsChanged();
    emit dataChanged(nullptr);
    return true;
}

void TwwTable::bindFields()
{
    // Existing field objects are taken over by name, so those set up before opening stay in use.
    // With NAME and EXTRA set up and a table of CODE and NAME, the result is CODE (new), NAME
    // (reused), EXTRA (unbound).
    const auto &infos = env_->workAreas().table(area_)->fields();
    std::vector<std::unique_ptr<TField>> bound;
    for (const xbase::FieldInfo &info : infos) {
        const QString name = fromTableBytes(info.name);
        std::unique_ptr<TField> field;
        for (auto &existing : fields_)
            if (existing && existing->fieldName() == name)
                field = std::move(existing);
        if (!field)
            field = std::make_unique<TField>(*this, name);
        field->bind(kindOf(info.type), info.width, info.decimals);
        bound.push_back(std::move(field));
    }
    // Field objects set up for names the table lacks stay, unbound, so pointers stay valid.
    for (auto &rest : fields_)
        if (rest)
            bound.push_back(std::move(rest));
    fields_ = std::move(bound);
}

void TwwTable::close()
{
    // A lost area must not be closed by number, since that number may by now belong to another
    // table.
    if (areaLost()) {
        detach();
        return;
    }
    if (!isActive())
        return;
    (void)env_->workAreas().closeHeld(area_);
    detach();
}

bool TwwTable::checkActive()
{
    if (!checkArea())
        return false;
    if (isActive())
        return true;
    raiseError(messages::closedDataSet());
    return false;
}

bool TwwTable::checkBrowseMode()
{
    if (!isEditing())
        return true;
    // Text still held by controls must reach the fields before modified_ is read, or a change
    // typed just now would be taken for no change and cancelled.
    emit updateRecord();
    if (modified_)
        return post();
    cancel();
    return true;
}

bool TwwTable::isEmpty() const
{
    return !isActive() || recNo_ == 0;
}

void TwwTable::clearBuffer()
{
    for (auto &field : fields_)
        field->load(QString());
}

// Copies the cursor's record into the field objects; at the end of the view nothing is current.
void TwwTable::loadCurrent()
{
    // Needs an open table. It leaves bof_ and eof_ and the signals to the caller, which knows how
    // the record was reached.
    xbase::Cursor *c = cursor();
    modified_ = false;
    if (c->eof()) {
        recNo_ = 0;
        clearBuffer();
        return;
    }
    recNo_ = c->recordNumber();
    unreadableMemos_.clear();
    const xbase::Record &record = c->record();
    for (auto &field : fields_) {
        if (!field->isBound())
            continue;
        const auto index = record.fieldIndex(toTableBytes(field->fieldName()));
        if (!index)
            continue;
        if (field->kind() == FieldKind::Memo) {
            auto text = c->text(toTableBytes(field->fieldName()));
            if (!text) {
                // Shown empty, but said so, and the file's text is not overwritten by a post.
                unreadableMemos_.append(field->fieldName());
                failed(text.status());
            }
            field->load(text ? fromTableBytes(*text) : QString());
        } else {
            field->load(fromTableBytes(record.text(*index)));
        }
    }
}

// A move ended past the last record: the data set stays on the last one, with eof set.
bool TwwTable::leaveEnd()
{
    // With records 1 to 3 and next() called on 3, the cursor runs past the end, goBottom() brings
    // it back to 3, and eof_ is true with bof_ false. In an empty view recNo_ is 0 and both are
    // true.
    xbase::Cursor *c = cursor();
    if (xbase::Status s = c->goBottom(); !s)
        return failed(statusOf(s));
    loadCurrent();
    eof_ = true;
    bof_ = recNo_ == 0;
    return true;
}

bool TwwTable::first()
{
    if (!checkActive() || !checkBrowseMode())
        return false;
    if (xbase::Status s = cursor()->goTop(); !s)
        return failed(statusOf(s));
    loadCurrent();
    bof_ = true;
    eof_ = recNo_ == 0;
    emit dataChanged(nullptr);
    return true;
}

bool TwwTable::last()
{
    if (!checkActive() || !checkBrowseMode())
        return false;
    if (!leaveEnd())
        return false;
    emit dataChanged(nullptr);
    return true;
}

bool TwwTable::next()
{
    if (!checkActive() || !checkBrowseMode())
        return false;
    if (recNo_ == 0)
        return true;
    if (!stepForward())
        return false;
    emit dataChanged(nullptr);
    return true;
}

// One record on from the cursor's record; past the last one the data set stays on the last.
bool TwwTable::stepForward()
{
    auto moved = cursor()->skip(1);
    if (!moved)
        return failed(statusOf(moved));
    if (cursor()->eof())
        return leaveEnd();
    loadCurrent();
    bof_ = eof_ = false;
    return true;
}

bool TwwTable::prior()
{
    if (!checkActive() || !checkBrowseMode())
        return false;
    if (recNo_ == 0)
        return true;
    auto moved = cursor()->skip(-1);
    if (!moved)
        return failed(statusOf(moved));
    loadCurrent();
    bof_ = cursor()->bof();
    eof_ = recNo_ == 0;
    emit dataChanged(nullptr);
    return true;
}

bool TwwTable::gotoRecord(std::uint32_t recNo)
{
    if (!checkActive() || !checkBrowseMode())
        return false;
    xbase::Cursor *c = cursor();
    if (xbase::Status s = c->goTo(recNo); !s)
        return failed(statusOf(s));
    // GO reaches any record; the data set only shows those its view holds.
    if (c->eof() || c->recordNumber() != recNo || (c->hideDeleted() && c->isDeleted())) {
        // The cursor goes back to the shown record, since next() and prior() step from the cursor
        // and not from recNo_. If 5 is deleted and hidden while 3 is current, goTo(5) is followed
        // by goTo(3) and the result is false with no error raised.
        if (recNo_ != 0)
            (void)c->goTo(recNo_);
        return false;
    }
    loadCurrent();
    bof_ = eof_ = false;
    emit dataChanged(nullptr);
    return true;
}

void TwwTable::resyncFromCursor()
{
    // An edit has to be ended before the cursor is moved from outside, because loadCurrent()
    // overwrites the fields and clears modified_ without posting.
    if (!isActive())
        return;
    if (cursor()->eof()) {
        (void)leaveEnd();
    } else {
        loadCurrent();
        bof_ = eof_ = false;
    }
    emit dataChanged(nullptr);
}

bool TwwTable::refresh()
{
    if (!checkActive() || !checkBrowseMode())
        return false;
    xbase::Cursor *c = cursor();
    // Read after checkBrowseMode(), which may have posted an insert and so changed recNo_.
    const std::uint32_t stayOn = recNo_;
    if (xbase::Status s = c->refresh(); !s)
        return failed(statusOf(s));
    // Stay on the current record if it is still visible, else go to the first one.
    bool onRecord = false;
    if (stayOn != 0 && c->goTo(stayOn) && !c->eof()) {
        const bool hidden = c->hideDeleted() && c->isDeleted();
        onRecord = !hidden && c->recordNumber() == stayOn;
    }
    if (!onRecord) {
        if (xbase::Status s = c->goTop(); !s)
            return failed(statusOf(s));
    }
    loadCurrent();
    bof_ = !onRecord;
    eof_ = recNo_ == 0;
    emit recordsChanged();
    emit dataChanged(nullptr);
    return true;
}

bool TwwTable::insert()
{
    if (!checkActive() || !checkBrowseMode())
        return false;
    emit beforeInsert();
    // Nothing is written yet, and recNo_ keeps the previous record's number, which cancel() uses
    // to return there. Clearing modified_ lets checkBrowseMode() drop an insert that nobody typed
    // into instead of posting it.
    clearBuffer();
    modified_ = false;
    setState(DataSetState::Insert);
    emit dataChanged(nullptr);
    return true;
}

bool TwwTable::append()
{
    // Appended and inserted records alike go to the end of the file; the order puts them in place.
    return insert();
}

bool TwwTable::edit()
{
    if (!checkActive())
        return false;
    if (isEditing())
        return true;
    if (recNo_ == 0)
        return insert();
    emit beforeEdit();
    // Start from the record as the file holds it now, which another data set may have changed.
    if (xbase::Status s = cursor()->goTo(recNo_); !s)
        return failed(statusOf(s));
    loadCurrent();
    setState(DataSetState::Edit);
    emit dataChanged(nullptr);
    return true;
}

bool TwwTable::writeBuffer()
{
    xbase::Cursor *c = cursor();
    xbase::Table &table = c->table();
    xbase::Record record;
    if (state_ == DataSetState::Insert) {
        record = table.blankRecord();
    } else {
        if (xbase::Status s = c->goTo(recNo_); !s)
            return failed(statusOf(s));
        // Edits start from the record in the file, so columns without a bound field keep their
        // contents.
        record = c->record();
    }
    for (auto &field : fields_) {
        if (!field->isBound())
            continue;
        const auto index = record.fieldIndex(toTableBytes(field->fieldName()));
        if (!index)
            continue;
        const std::string value = toTableBytes(field->asString());
        if (field->kind() == FieldKind::Memo) {
            if (state_ == DataSetState::Insert && value.empty())
                continue;
            if (value.empty() && unreadableMemos_.contains(field->fieldName()))
                continue;
            auto old = c->text(toTableBytes(field->fieldName()));
            if (state_ == DataSetState::Edit && old && *old == value)
                continue;
        }
        if (xbase::Status s = record.setText(*index, value); !s)
            return failed(statusOf(s));
    }
    xbase::Status written = state_ == DataSetState::Insert ? c->append(record) : c->write(record);
    if (!written)
        return failed(statusOf(written));
    return true;
}

// Does not look at modified_: an explicit post of an untouched insert still appends a record if no
// required field is empty, whereas checkBrowseMode() would drop it.
bool TwwTable::post()
{
    if (!checkActive())
        return false;
    if (!isEditing())
        return true;
    emit updateRecord();
    // Cleared beforehand so that a refusePost() called outside a post does not block this one.
    postRefused_ = false;
    emit beforePost();
    if (std::exchange(postRefused_, false))
        return false;
    // A beforePost handler may itself have ended the edit, by cancelling for instance, and then
    // there is nothing left to write.
    if (!isEditing())
        return true;
    // Checked after beforePost, so a handler can still fill in a required field. The first empty
    // one stops the post and the data set stays in editing.
    for (auto &field : fields_) {
        if (field->isBound() && field->required() && field->asString().isEmpty()) {
            raiseError(messages::fieldRequired(field->displayLabel()));
            return false;
        }
    }
    if (!writeBuffer())
        return false;
    loadCurrent();
    bof_ = eof_ = false;
    setState(DataSetState::Browse);
    emit recordsChanged();
    emit dataChanged(nullptr);
    emit afterPost();
    return true;
}

void TwwTable::cancel()
{
    if (!isEditing())
        return;
    xbase::Cursor *c = cursor();
    // After an insert begun on record 7, recNo_ is still 7 and that record is read again. If it
    // cannot be reached, or there was none, the first record is taken.
    if (recNo_ != 0 && c->goTo(recNo_) && !c->eof())
        loadCurrent();
    else if (c->goTop())
        loadCurrent();
    if (recNo_ == 0)
        clearBuffer();
    setState(DataSetState::Browse);
    emit dataChanged(nullptr);
}

bool TwwTable::deleteRecord()
{
    if (!checkActive())
        return false;
    // A record being inserted is not in the file yet, so deleting it only means dropping the
    // buffer.
    if (state_ == DataSetState::Insert) {
        cancel();
        return true;
    }
    if (recNo_ == 0) {
        raiseError(messages::emptyDataSet());
        return false;
    }
    emit beforeDelete();
    xbase::Cursor *c = cursor();
    // Pending edits are dropped, not posted. The cursor must stand on the record for the deletion,
    // and stepForward() then continues from there.
    if (xbase::Status s = c->goTo(recNo_); !s)
        return failed(statusOf(s));
    if (xbase::Status s = c->deleteRecord(); !s)
        return failed(statusOf(s));
    setState(DataSetState::Browse);
    // Go on to the next record, or the last one when the deleted record was the last.
    if (!stepForward())
        return false;
    emit recordsChanged();
    emit dataChanged(nullptr);
    return true;
}

TField *TwwTable::findField(const QString &name) const
{
    const QString upper = name.toUpper();
    for (const auto &field : fields_)
        if (field->fieldName() == upper && (field->isBound() || !isActive()))
            return field.get();
    return nullptr;
}

TField *TwwTable::fieldByName(const QString &name)
{
    if (TField *field = findField(name))
        return field;
    if (isActive()) {
        raiseError(messages::fieldNotFound(name));
        return nullptr;
    }
    // The vector owns the objects through pointers, so growing it does not invalidate a TField
    // pointer handed out earlier.
    fields_.push_back(std::make_unique<TField>(*this, name));
    return fields_.back().get();
}

QList<TField *> TwwTable::fields() const
{
    QList<TField *> result;
    for (const auto &field : fields_)
        if (field->isBound())
            result.append(field.get());
    return result;
}

void TwwTable::fieldChanged(TField *field)
{
    modified_ = true;
    emit dataChanged(field);
}

RowSnapshot TwwTable::snapshot() const
{
    // Reads the cursor's record, not the field objects, so values being edited do not appear
    // before they are posted.
    xbase::Cursor *c = cursor();
    RowSnapshot row;
    row.recNo = c->recordNumber();
    const xbase::Record &record = c->record();
    for (const auto &field : fields_) {
        if (!field->isBound())
            continue;
        const auto index = record.fieldIndex(toTableBytes(field->fieldName()));
        if (!index) {
            row.values.append(QString());
        } else if (field->kind() == FieldKind::Memo) {
            // A grid reads rows often: the failure is kept in lastError(), not raised each time.
            row.values.append(memoText(*c, *field));
        } else {
            row.values.append(fromTableBytes(record.text(*index)));
        }
    }
    return row;
}

QList<RowSnapshot> TwwTable::readRows(std::uint32_t from, bool forward, int count)
{
    QList<RowSnapshot> rows;
    if (!isActive() || count <= 0)
        return rows;
    xbase::Cursor *c = cursor();
    const xbase::Bookmark keep = c->bookmark();
    bool ok;
    if (from == 0) {
        ok = static_cast<bool>(forward ? c->goTop() : c->goBottom());
    } else {
        // With from 12 going backward, the first row is the one before 12 in the current order,
        // and the rows come nearest first.
        ok = c->goTo(from) && !c->eof();
        if (ok) {
            auto moved = c->skip(forward ? 1 : -1);
            ok = moved && moved.value() != 0;
        }
    }
    while (ok && !c->eof() && rows.size() < count) {
        rows.append(snapshot());
        auto moved = c->skip(forward ? 1 : -1);
        // A skip that moved 0 records ends the loop. Going backward this is the stop at the first
        // record, where eof() does not become true.
        ok = moved && moved.value() != 0;
    }
    (void)c->goToBookmark(keep);
    return rows;
}

RowSnapshot TwwTable::readRow(std::uint32_t recNo)
{
    RowSnapshot row;
    if (!isActive())
        return row;
    xbase::Cursor *c = cursor();
    const xbase::Bookmark keep = c->bookmark();
    if (c->goTo(recNo) && !c->eof())
        row = snapshot();
    (void)c->goToBookmark(keep);
    return row;
}

} // namespace db
