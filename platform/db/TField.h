#pragma once
// A field object of a data set: the current record's value of one field, and the settings the
// windows give it (display label and width, required flag, edit mask). Field objects outlive
// open and close, so a window can set them up before the table is opened.

#include <QString>

namespace db
{

class TwwTable;

enum class FieldKind { Character, Numeric, Memo, Logical, Date };

class TField
{
public:
    TField(TwwTable &table, QString name);

    // Upper case, as the table stores it.
    const QString &fieldName() const { return name_; }
    FieldKind kind() const { return kind_; }
    // Width in the record (memo: the whole text has no bound).
    int size() const { return size_; }
    int decimals() const { return decimals_; }
    bool isBound() const { return bound_; }

    QString displayLabel() const { return displayLabel_.isEmpty() ? name_ : displayLabel_; }
    void setDisplayLabel(const QString &label) { displayLabel_ = label; }
    // In characters; 0 means the field's width.
    int displayWidth() const { return displayWidth_ > 0 ? displayWidth_ : size_; }
    void setDisplayWidth(int width) { displayWidth_ = width; }
    bool required() const { return required_; }
    void setRequired(bool on) { required_ = on; }
    const QString &editMask() const { return editMask_; }
    void setEditMask(const QString &mask) { editMask_ = mask; }

    // Character fields without their trailing blanks, numbers without their leading ones.
    QString asString() const { return value_; }
    // Refused unless the data set is editing or inserting, and refused (not cut) when the value
    // does not fit the field. Returns whether the value was taken.
    bool setAsString(const QString &text);
    int asInteger() const;
    bool setAsInteger(int value);
    bool isNull() const { return value_.isEmpty(); }
    // Whether an edit may take this character for the field (numbers take digits, signs and the
    // decimal point only).
    bool isValidChar(QChar c) const;

    // Used by the data set to load a record into the field and to bind it to the table's layout.
    void load(const QString &value) { value_ = value; }
    void bind(FieldKind kind, int size, int decimals);
    void unbind()
    {
        bound_ = false;
        value_.clear();
    }

private:
    TwwTable *table_;
    QString name_;
    FieldKind kind_ = FieldKind::Character;
    int size_ = 0;
    int decimals_ = 0;
    bool bound_ = false;
    QString displayLabel_;
    int displayWidth_ = 0;
    bool required_ = false;
    QString editMask_;
    QString value_;
};

} // namespace db
