/*
 * Lets the base class fill the style option from the model first, then overrides text, wrapping,
 * alignment and eliding, since the base call would overwrite earlier settings.
 */
#include "MemoCellDelegate.h"

namespace db
{

void MemoCellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    option->features |= QStyleOptionViewItem::WrapText;
    option->displayAlignment = Qt::AlignLeft | Qt::AlignTop;
    option->textElideMode = Qt::ElideNone;
}

} // namespace db
