#pragma once
// The catalogue of functions: names, argument counts and types, result types, and the length of
// a character result as far as the arguments fix it at compile time.

#include "ExprTree.h"

#include <span>
#include <string_view>

namespace xbase
{

struct ExprFunctionInfo {
    ExprFunc func;
    std::string_view name; // upper case
    int minArgs;
    int maxArgs;
    ExprType argTypes[3];
    ExprType result;
};

// Case-insensitive; like FoxPro, four letters or more that begin exactly one name also match it.
const ExprFunctionInfo *findExprFunction(std::string_view name);

// Sets length and fixed of a character call node whose args are typed and sized already.
void sizeExprCall(ExprNode &call, std::span<const ExprNode> nodes);

// Whole numbers from numeric arguments, the way xBase truncates them; non-finite gives 0.
int exprWholeNumber(double value);

} // namespace xbase
