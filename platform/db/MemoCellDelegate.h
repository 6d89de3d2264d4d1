#pragma once
// Shows a memo in a grid cell word-wrapped, its stored line breaks (CR LF) kept as breaks, as
// much of it as the row's height holds.

#include <QStyledItemDelegate>

namespace db
{

class MemoCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

} // namespace db
