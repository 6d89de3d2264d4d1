#pragma once
// Data-aware multi-line edit on one field (usually a memo): a length limit, read-only, word wrap.
// Edits follow the same rules as TDBEdit; Enter starts a new line.

#include "FieldDataLink.h"

#include <QPlainTextEdit>

namespace db
{

class TDBMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TDBMemo(QWidget *parent = nullptr);

    void setDataSource(TwwDataSource *source) { link_.setDataSource(source); }
    TwwDataSource *dataSource() const { return link_.dataSource(); }
    void setDataField(const QString &name) { link_.setDataField(name); }

    // Most characters the text may hold; 0 for no limit. Text loaded from the field is shown
    // whole, only typing is bounded.
    void setMaxLength(int length) { maxLength_ = length; }
    int maxLength() const { return maxLength_; }
    void setWordWrap(bool on);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

signals:
    void dblClick();

private:
    void reload();
    void onContentsChanged();

    FieldDataLink link_;
    int maxLength_ = 0;
    bool loading_ = false;
    QString lastText_;
};

} // namespace db
