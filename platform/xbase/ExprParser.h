#pragma once
// Builds the typed tree from the tokens, checking names, argument counts and types as it goes.

#include "ExprTree.h"

#include <span>
#include <string_view>

namespace xbase
{

// Deeper nesting of parentheses, calls and .NOT. than this is refused, so that neither the
// parser nor the evaluator can run out of stack.
inline constexpr int exprMaxNesting = 100;
// The longest character value an expression may produce.
inline constexpr std::size_t exprMaxCharacterLength = 65535;

Result<ExprTree> parseExpression(std::string_view text, std::span<const ExprField> schema);

} // namespace xbase
