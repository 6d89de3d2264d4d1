#pragma once
// Data-aware grid: one row a record of its data set, in the data set's order, the current record
// selected and marked by the row indicator. Read-only or editable in place; Ctrl+Delete in an
// editable grid deletes the current record after "Delete record?".

#include "TableWindowModel.h"

#include <QTableView>

namespace db
{

class BoxService;

class TwwDBGrid : public QTableView
{
    Q_OBJECT
public:
    TwwDBGrid(BoxService &boxes, QWidget *parent = nullptr);

    void setDataSource(TwwDataSource *source);
    void setColumns(const QList<GridColumn> &columns);
    void setReadOnly(bool on);
    bool isReadOnly() const { return model_.isReadOnly(); }
    // Clicking selects the whole row instead of one cell.
    void setRowSelect(bool on);
    // Leaving the grid abandons a new record that nothing was typed into.
    void setCancelOnExit(bool on) { cancelOnExit_ = on; }
    TableWindowModel &windowModel() { return model_; }

signals:
    void dblClick();

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles) override;
    // Without tab key navigation, Tab in a cell editor leaves the grid as it does outside one.
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void followDataSet(int row);
    void applyColumnWidths();
    void onScrolled(int value);
    void commitOpenEditor();

    BoxService *boxes_;
    TableWindowModel model_;
    bool following_ = false;
    bool cancelOnExit_ = false;
    QMetaObject::Connection updateConnection_;
};

} // namespace db
