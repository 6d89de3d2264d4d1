#pragma once
// One record of a table as a value: its number, its image (deletion flag, then every field's
// stored bytes in order) and any memo texts set on it but not yet written.
//
// Getters read the stored bytes; setters format a value into the field's bytes, or refuse it
// with a Status when it does not fit (an over-long text is an error, never cut short, so nothing
// is lost silently). A memo field's text lives in the memo file: read it through Table::memo()
// or Cursor::text(); setMemo() keeps the new text here until the record is written.

#include "platform/xbase/Field.h"
#include "platform/xbase/Status.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xbase
{

class Record
{
public:
    Record() = default;
    // A blank record (all blanks, not deleted) of the given layout, number 0 (not yet stored).
    explicit Record(std::shared_ptr<const std::vector<FieldInfo>> fields, int recordLength);

    std::uint32_t recordNumber() const { return recordNumber_; }
    bool isDeleted() const { return !image_.empty() && image_[0] == '*'; }
    const std::vector<FieldInfo> &fields() const { return *fields_; }
    std::optional<std::size_t> fieldIndex(std::string_view name) const;

    // The whole image as stored in the .dbf.
    std::string_view image() const { return image_; }
    // The stored bytes of one field (width bytes).
    std::string_view raw(std::size_t field) const;

    // C: the bytes without trailing blanks. N: the number's text without the padding blanks.
    // L: "T", "F" or "" (unset). D: the YYYYMMDD text, "" when blank. M: "" (see class note).
    std::string text(std::size_t field) const;
    // N: the value (blank is 0). Other types: 0.
    double number(std::size_t field) const;
    // L: true for T/t/Y/y.
    bool logical(std::size_t field) const;

    // C: left-aligned, padded with blanks; longer than the width is an error.
    // N: the text must be a number; it is reformatted right-aligned with the field's decimals.
    // L: "T"/"Y"/".T." or "F"/"N"/".F." or "" (any case). D: YYYYMMDD digits or "".
    // M: same as setMemo().
    Status setText(std::size_t field, std::string_view value);
    // N only: right-aligned with the field's decimals; a value too wide is an error.
    Status setNumber(std::size_t field, double value);
    Status setLogical(std::size_t field, bool value);
    // M only: the new text, written to the memo file with the record. "" removes the memo.
    Status setMemo(std::size_t field, std::string_view value);

    // Memo texts set since the record was read, by field index.
    const std::map<std::size_t, std::string> &pendingMemos() const { return pendingMemos_; }

    // --- for the engine ---
    void assign(std::string image, std::uint32_t recordNumber);
    void setRecordNumber(std::uint32_t number) { recordNumber_ = number; }
    void setDeletedFlag(bool deleted);
    std::string &mutableImage() { return image_; }
    void clearPendingMemos() { pendingMemos_.clear(); }
    const std::shared_ptr<const std::vector<FieldInfo>> &layout() const { return fields_; }

private:
    Status checkField(std::size_t field, const char *operation) const;
    void putBytes(std::size_t field, std::string_view bytes);

    std::shared_ptr<const std::vector<FieldInfo>> fields_;
    std::string image_;
    std::uint32_t recordNumber_ = 0;
    std::map<std::size_t, std::string> pendingMemos_;
};

} // namespace xbase
