#pragma once
// Lookup box: an editable combo box listing one field of a lookup data set in its order. The
// list drops down as soon as the operator types; choosing or typing a listed value makes that
// record current in the lookup data set. A list-only box always shows a listed value (or
// nothing): typing completes the typed start to a listed value (regardless of case) and refuses a
// character that starts none, and Backspace shortens the typed start instead of leaving part of a
// name. Free-text boxes take any text. Optionally the box also edits a field of a second data set.
//
// The drop-down button and typing open the same list: the lookup field under its title, as many
// whole rows as the drop-down count asks for, the current record highlighted.

#include "TwwTable.h"

#include <QComboBox>
#include <QPointer>
#include <functional>

class QCompleter;
class QInputMethodEvent;
class QKeyEvent;

namespace db
{

class FieldDataLink;
class TwwDataSource;

class TwwDBLookupCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit TwwDBLookupCombo(QWidget *parent = nullptr);
    ~TwwDBLookupCombo() override;

    void setLookupTable(TwwTable *table);
    TwwTable *lookupTable() const { return lookup_; }
    void setLookupField(const QString &field);
    void setListOnly(bool on) { listOnly_ = on; }
    bool listOnly() const { return listOnly_; }
    // Rows the drop-down list shows at once.
    void setDropDownCount(int rows);
    // Width of the list's column in characters; 0 (the default) takes the field's display width.
    void setListColumnChars(int characters) { listColumnChars_ = characters; }
    // The field of a second data set that the box shows and edits (none by default).
    void setDataSource(TwwDataSource *source);
    void setDataField(const QString &field);

    QString text() const;
    // Sets the text as code does: the change event runs, the lookup data set does not move.
    void setText(const QString &text);
    bool hasSelectedText() const;

    // Called with each character the operator types, before the box takes it; the handler may
    // replace it, or set it to the null character to drop it.
    void setKeyPressHandler(std::function<void(QChar &)> handler)
    {
        keyPress_ = std::move(handler);
    }
    const std::function<void(QChar &)> &keyPressHandler() const { return keyPress_; }

    // Reads the list again from the lookup data set.
    void refreshList();
    // Whether the drop-down list is showing.
    bool isListShown() const;

    void showPopup() override;
    void hidePopup() override;

signals:
    // The text changed, by the operator or by code.
    void change();
    // The drop-down list closed.
    void closeUp();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    bool handleKey(QKeyEvent *key);
    void typeCharacter(QChar c);
    void editByKey(QKeyEvent *key);
    void editListOnlyByKey(QKeyEvent *key);
    bool showListedStart(const QString &typedStart);
    int listedMatch(const QString &typedStart) const;
    void showOperatorText(const QString &shown, int selectionStart, int selectionLength);
    void onTextEdited(const QString &text);
    void choose(int index);
    void positionOn(int index);
    void reloadFromField();
    void dropDown();
    void fitList();
    void highlightRow(int row);
    int rowOfCurrentRecord() const;
    int listColumnChars() const;
    int findPrefix(const QString &prefix) const;
    int findExact(const QString &text) const;

    QPointer<TwwTable> lookup_;
    QString lookupField_;
    bool listOnly_ = false;
    int dropDownRows_ = 10;
    int listColumnChars_ = 0;
    QString listedText_;
    FieldDataLink *link_;
    QCompleter *completer_;
    std::function<void(QChar &)> keyPress_;
    QMetaObject::Connection lookupConnection_;
    bool settingText_ = false;
    bool refreshing_ = false;
    bool operatorChange_ = false;
};

} // namespace db
