#include "TField.h"

#include "DatabaseMessages.h"
#include "TwwTable.h"

namespace db
{

namespace
{

QString trimmedRight(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ')
        --end;
    return text.left(end);
}

} // namespace

TField::TField(TwwTable &table, QString name) : table_(&table), name_(std::move(name).toUpper()) {}

void TField::bind(FieldKind kind, int size, int decimals)
{
    kind_ = kind;
    size_ = size;
    decimals_ = decimals;
    bound_ = true;
}

bool TField::setAsString(const QString &text)
{
    if (!table_->isEditing()) {
        table_->raiseError(table_->isActive() ? messages::notEditing() : messages::closedDataSet());
        return false;
    }
    QString value;
    switch (kind_) {
    case FieldKind::Character:
        value = trimmedRight(text);
        if (value.size() > size_) {
            table_->raiseError(messages::outOfRange(text, displayLabel()));
            return false;
        }
        break;
    case FieldKind::Memo:
        value = text;
        break;
    case FieldKind::Numeric: {
        const QString t = text.trimmed();
        if (!t.isEmpty()) {
            bool ok = false;
            const double number = t.toDouble(&ok);
            if (!ok || (decimals_ == 0 && t.contains(u'.'))) {
                table_->raiseError(decimals_ == 0 ? messages::notAnInteger(text)
                                                  : messages::notANumber(text));
                return false;
            }
            value = QString::number(number, 'f', decimals_);
            if (value.size() > size_) {
                table_->raiseError(messages::outOfRange(text, displayLabel()));
                return false;
            }
        }
        break;
    }
    case FieldKind::Logical:
    case FieldKind::Date:
        value = text.trimmed().left(size_);
        break;
    }
    if (value == value_)
        return true;
    value_ = value;
    table_->fieldChanged(this);
    return true;
}

bool TField::isValidChar(QChar c) const
{
    if (kind_ != FieldKind::Numeric)
        return true;
    return c.isDigit() || c == u'+' || c == u'-' || (decimals_ > 0 && c == u'.');
}

int TField::asInteger() const
{
    return static_cast<int>(value_.trimmed().toDouble());
}

bool TField::setAsInteger(int value)
{
    return setAsString(QString::number(value));
}

} // namespace db
