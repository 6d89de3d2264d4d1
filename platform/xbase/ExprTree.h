#pragma once
// The compiled form of an expression: a flat array of typed nodes, children by index.
//
// Character values are built in one scratch buffer per tree, sized at compile time: every
// character node knows the most bytes it yields (length) and the most scratch it needs below the
// position it is given (scratch), so evaluation never allocates and never writes past the end.

#include "Expression.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace xbase
{

enum class ExprOp : std::uint8_t {
    Field,
    Text,    // character literal
    Number,  // numeric literal
    Boolean, // logical literal
    Concat,  // character +, any number of operands
    Sum,     // numeric +, any number of operands
    Compare, // non-exact comparison, see ExprCompare
    Exact,   // ==
    And,
    Or,
    Not,
    Call,
};

enum class ExprCompare : std::uint8_t { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

enum class ExprFunc : std::uint8_t {
    Upper,
    Lower,
    Trim,
    LTrim,
    AllTrim,
    Substr,
    Left,
    Right,
    Str,
    Val,
    Deleted,
    Recno,
};

struct ExprNode {
    ExprOp op = ExprOp::Text;
    ExprType type = ExprType::Character;
    ExprCompare compare = ExprCompare::Equal;
    ExprFunc func = ExprFunc::Upper;
    char fieldType = 'C';
    std::size_t position = 0; // where the node starts in the text, for messages
    std::size_t field = 0;    // Field: index in the schema
    std::size_t length = 0;   // character nodes: the most bytes of a value
    bool fixed = true;        // character nodes: every value has exactly length bytes
    std::size_t scratch = 0;  // bytes of scratch the evaluation of this node may use
    double number = 0;        // Number
    bool boolean = false;     // Boolean
    std::string text;         // Text
    std::vector<std::size_t> args;
};

struct ExprTree {
    std::string text;
    std::vector<ExprNode> nodes;
    std::size_t root = 0;
    std::unique_ptr<char[]> scratch; // nodes[root].scratch bytes

    void allocateScratch() { scratch = std::make_unique<char[]>(nodes[root].scratch + 1); }
};

} // namespace xbase
