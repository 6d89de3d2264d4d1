#pragma once
// xBase expressions for index keys and filters.
//
// An expression is compiled once against a table's field list into a typed tree, then evaluated
// any number of times with the record passed in explicitly. Compilation reports every problem
// (syntax, unknown field or function, argument count or type, nesting too deep) as a Status that
// quotes the expression and gives the 1-based column. Evaluation cannot fail: odd field contents
// (a numeric field of garbage, a short field view) give the values xBase would give (0, blanks).
//
// The language:
//   literals     "text"  'text'  [text]   12  3.5   .T. .F. (also .Y. .N.); no minus sign
//   fields       by name, regardless of case (C, N, L; M and D fields are refused)
//   operators    +  (strings: concatenation; numbers: sum)
//                =  ==  <>  #  !=  <  <=  >  >=     .NOT.  .AND.  .OR.   ( )
//   functions    UPPER LOWER TRIM RTRIM LTRIM ALLTRIM SUBSTR LEFT RIGHT STR VAL DELETED RECNO
//                (names regardless of case; like FoxPro, an abbreviation of four letters or
//                more that begins only one name stands for it: SUBS, ALLT)
//
// Character comparison is on bytes. `==` is exact: same length, same bytes. Every other
// comparison is the non-exact xBase rule: the left operand is compared over the right operand's
// length, a left operand shorter than that counting as padded with blanks. So "ABC   " = "ABC"
// and "ABC" = "ABC  " hold, "AB" = "ABC" does not, and an empty right operand equals anything:
// `USERNAME = ""` is true for every record, as in other xBase engines with exact matching off.
//
// Character results have a length known at compile time: a field its width, `+` the sum,
// UPPER/LOWER their argument's, SUBSTR/LEFT/RIGHT/STR theirs when the length arguments are
// constants. Trimming and non-constant length arguments make the value variable; length() is
// then the most it can be, and an index key built from it is padded with blanks to that length
// (so a key on TRIM(A)+B is not the same as one on A+B: B moves left, the pad moves right).

#include "Status.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace xbase
{

// One field of the table the expression reads, in record order.
struct ExprField {
    std::string name; // at most 10 characters in a .dbf; matched regardless of case
    char type = 'C';  // C, N, M, L or D
    int width = 0;
    int decimals = 0;
};

// The record an expression is evaluated against. fieldBytes(i) is the raw stored bytes of the
// i-th field of the schema the expression was compiled with (width bytes, as in the .dbf).
class ExprRecord
{
public:
    virtual std::string_view fieldBytes(std::size_t fieldIndex) const = 0;
    virtual std::uint32_t recordNumber() const = 0;
    virtual bool isDeleted() const = 0;

protected:
    ~ExprRecord() = default;
};

// An ExprRecord over a .dbf record image (deletion flag byte, then the fields in order).
class ExprRawRecord final : public ExprRecord
{
public:
    explicit ExprRawRecord(std::span<const ExprField> schema);
    // The view must stay valid while the record is evaluated; a short image gives short fields.
    void set(std::string_view recordImage, std::uint32_t recordNumber);

    std::string_view fieldBytes(std::size_t fieldIndex) const override;
    std::uint32_t recordNumber() const override { return recordNumber_; }
    bool isDeleted() const override { return !image_.empty() && image_[0] == '*'; }

private:
    std::vector<std::size_t> offsets_; // offsets_[i] .. offsets_[i + 1] is field i
    std::string_view image_;
    std::uint32_t recordNumber_ = 0;
};

enum class ExprType { Character, Numeric, Logical };

const char *exprTypeName(ExprType type); // "character", "numeric", "logical"

struct ExprTree; // the compiled tree, defined where it is built

class Expression
{
public:
    // The longest key a compound index tag holds.
    static constexpr int maxIndexKeyLength = 240;

    static Result<Expression> compile(std::string_view text, std::span<const ExprField> schema);
    // compile, then insist on a logical result (a filter or query).
    static Result<Expression> compileFilter(std::string_view text,
                                            std::span<const ExprField> schema);
    // compile, then insist on a character result of 1 to maxKeyLength bytes (an index key).
    static Result<Expression> compileKey(std::string_view text, std::span<const ExprField> schema,
                                         int maxKeyLength = maxIndexKeyLength);

    Expression(Expression &&) noexcept;
    Expression &operator=(Expression &&) noexcept;
    Expression(const Expression &);
    Expression &operator=(const Expression &);
    ~Expression();

    const std::string &text() const;
    ExprType type() const;
    // Character results: the length of every value (fixedLength()) or the most a value can be.
    int length() const;
    bool fixedLength() const;
    // When the value is character fields stored side by side in the key (one field, or fields
    // joined with +), their schema indexes in order; otherwise empty. A key like that can be
    // copied straight out of the record image.
    std::vector<std::size_t> joinedFields() const;

    // Evaluation. Each asserts the matching type(). An Expression object holds the scratch space
    // its character values are built in, so one object serves one evaluation at a time; copies
    // are independent. After the first evaluations nothing is allocated.
    bool isTrue(const ExprRecord &record) const;
    double number(const ExprRecord &record) const;
    // Valid until the next evaluation through this object.
    std::string_view characters(const ExprRecord &record) const;
    // The index key: the character value padded with blanks to length(), written to out.
    void key(const ExprRecord &record, std::string &out) const;

private:
    explicit Expression(std::unique_ptr<ExprTree> tree);
    std::unique_ptr<ExprTree> tree_;
};

} // namespace xbase
