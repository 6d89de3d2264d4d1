#pragma once
// Data-aware one-line edit: shows one field of the current record, bounded by the field's width.
// A key that would change the text is refused unless the data set is editing or its data source
// starts an edit; the text reaches the field when the data set asks (post, move) or the edit
// loses the focus. Escape undoes the typing.

#include "FieldDataLink.h"

#include <QLineEdit>

namespace db
{

class TwwDataSource;

class TDBEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TDBEdit(QWidget *parent = nullptr);

    void setDataSource(TwwDataSource *source) { link_.setDataSource(source); }
    TwwDataSource *dataSource() const { return link_.dataSource(); }
    void setDataField(const QString &name) { link_.setDataField(name); }
    const QString &dataField() const { return link_.dataField(); }

    // Letters typed become upper case.
    void setUpperCase(bool on) { upperCase_ = on; }
    bool upperCase() const { return upperCase_; }
    // Shows a mask character for each character.
    void setPasswordDisplay(bool on);

signals:
    // The focus left the edit, changed or not; the field already holds the typed text.
    void exited();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    void reload();
    void onTextEdited();

    FieldDataLink link_;
    bool upperCase_ = false;
    bool loading_ = false;
};

} // namespace db
