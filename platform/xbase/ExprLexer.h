#pragma once
// Splits an expression text into tokens. Positions are byte offsets into the text; error
// messages turn them into 1-based columns.

#include "Status.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace xbase
{

enum class ExprTokenKind {
    End,
    Identifier,
    String, // text is the contents, without the delimiters
    Number,
    True,
    False,
    LeftParen,
    RightParen,
    Comma,
    Plus,
    Equal,      // =
    ExactEqual, // ==
    NotEqual,   // <> # !=
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    And,
    Or,
    Not,
};

struct ExprToken {
    ExprTokenKind kind = ExprTokenKind::End;
    std::size_t position = 0;
    std::string_view text; // a view into the expression text
    double number = 0;
};

// The message every compile error uses: the expression (shortened when long), what is wrong
// and the column.
Status exprError(std::string_view expression, std::string_view what, std::size_t position);

// The tokens of text, ending with one End token; views point into text.
Result<std::vector<ExprToken>> tokenizeExpression(std::string_view text);

} // namespace xbase
