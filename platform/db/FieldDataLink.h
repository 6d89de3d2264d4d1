#pragma once
// What a single-field data-aware control shares: the data source and field it shows, when to
// reload its text, and writing typed text back into the field.

#include "TwwDataSource.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QKeyEvent;

namespace db
{

class TField;

class FieldDataLink : public QObject
{
    Q_OBJECT
public:
    explicit FieldDataLink(QObject *parent = nullptr);

    void setDataSource(TwwDataSource *source);
    TwwDataSource *dataSource() const { return source_; }
    void setDataField(const QString &name);
    const QString &dataField() const { return fieldName_; }

    // The bound field of the open data set, or nullptr.
    TField *field() const;
    // The field's text, empty when there is none.
    QString fieldText() const;
    bool isEditing() const;
    // Before the operator's change is taken: true when the data set is (now) editing.
    bool edit();

    // Called to fetch the control's pending text when the data set asks for it.
    void setPendingText(std::function<QString()> pending) { pending_ = std::move(pending); }
    // The control holds text the operator typed and the field does not have yet.
    void setModified(bool on) { modified_ = on; }
    bool modified() const { return modified_; }
    // Writes the pending text into the field now, when there is any.
    void updateRecord();

    // Whether a key press would change an edit's text (so the data set has to be editing).
    static bool changesText(const QKeyEvent &event, bool returnTypes);

signals:
    // The control should show fieldText() again (record moved, field changed, table opened...).
    void reload();
    // Editing started or ended, or the data set opened or closed.
    void stateChange();

private:
    void onDataChange(TField *field);

    QPointer<TwwDataSource> source_;
    QString fieldName_;
    std::function<QString()> pending_;
    bool modified_ = false;
    bool writing_ = false;
    QMetaObject::Connection dataConnection_;
    QMetaObject::Connection stateConnection_;
    QMetaObject::Connection updateConnection_;
};

} // namespace db
