#include "ExprFunctions.h"

#include "ExprText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace xbase
{

namespace
{

constexpr ExprType C = ExprType::Character;
constexpr ExprType N = ExprType::Numeric;
constexpr ExprType L = ExprType::Logical;

constexpr ExprFunctionInfo functions[] = {
    {ExprFunc::Upper, "UPPER", 1, 1, {C, C, C}, C},
    {ExprFunc::Lower, "LOWER", 1, 1, {C, C, C}, C},
    {ExprFunc::Trim, "TRIM", 1, 1, {C, C, C}, C},
    {ExprFunc::Trim, "RTRIM", 1, 1, {C, C, C}, C},
    {ExprFunc::LTrim, "LTRIM", 1, 1, {C, C, C}, C},
    {ExprFunc::AllTrim, "ALLTRIM", 1, 1, {C, C, C}, C},
    {ExprFunc::Substr, "SUBSTR", 2, 3, {C, N, N}, C},
    {ExprFunc::Left, "LEFT", 2, 2, {C, N, N}, C},
    {ExprFunc::Right, "RIGHT", 2, 2, {C, N, N}, C},
    {ExprFunc::Str, "STR", 1, 3, {N, N, N}, C},
    {ExprFunc::Val, "VAL", 1, 1, {C, C, C}, N},
    {ExprFunc::Deleted, "DELETED", 0, 0, {L, L, L}, L},
    {ExprFunc::Recno, "RECNO", 0, 0, {N, N, N}, N},
};

// A numeric argument that is a literal, so that it fixes a length at compile time.
bool constantArg(const ExprNode &call, std::span<const ExprNode> nodes, std::size_t i, int &value)
{
    if (i >= call.args.size() || nodes[call.args[i]].op != ExprOp::Number)
        return false;
    value = exprWholeNumber(nodes[call.args[i]].number);
    return true;
}

} // namespace

const ExprFunctionInfo *findExprFunction(std::string_view name)
{
    const ExprFunctionInfo *prefixMatch = nullptr;
    int prefixMatches = 0;
    for (const auto &f : functions) {
        if (!beginsName(f.name, name))
            continue;
        if (name.size() == f.name.size())
            return &f;
        if (name.size() >= 4) {
            prefixMatch = &f;
            ++prefixMatches;
        }
    }
    return prefixMatches == 1 ? prefixMatch : nullptr;
}

int exprWholeNumber(double value)
{
    if (!std::isfinite(value))
        return 0;
    constexpr double limit = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(std::trunc(value), -limit, limit));
}

void sizeExprCall(ExprNode &call, std::span<const ExprNode> nodes)
{
    const ExprNode *source = call.args.empty() ? nullptr : &nodes[call.args[0]];
    const std::size_t sourceLength = source ? source->length : 0;
    const bool sourceFixed = source ? source->fixed : true;
    int a = 0;
    int b = 0;
    switch (call.func) {
    case ExprFunc::Upper:
    case ExprFunc::Lower:
        call.length = sourceLength;
        call.fixed = sourceFixed;
        break;
    case ExprFunc::Trim:
    case ExprFunc::LTrim:
    case ExprFunc::AllTrim:
        call.length = sourceLength;
        call.fixed = false;
        break;
    case ExprFunc::Substr:
        call.length = sourceLength;
        call.fixed = false;
        if (constantArg(call, nodes, 1, a)) {
            const std::size_t start = static_cast<std::size_t>(std::max(a, 1));
            const std::size_t rest = start > sourceLength ? 0 : sourceLength - start + 1;
            call.length = rest;
            call.fixed = sourceFixed;
            if (call.args.size() == 3) {
                if (constantArg(call, nodes, 2, b))
                    call.length = std::min(rest, static_cast<std::size_t>(std::max(b, 0)));
                else
                    call.fixed = false;
            }
        }
        break;
    case ExprFunc::Left:
    case ExprFunc::Right:
        call.length = sourceLength;
        call.fixed = false;
        if (constantArg(call, nodes, 1, a)) {
            call.length = std::min(sourceLength, static_cast<std::size_t>(std::max(a, 0)));
            call.fixed = sourceFixed;
        }
        break;
    case ExprFunc::Str:
        call.length = strMaxWidth;
        call.fixed = false;
        if (call.args.size() == 1) {
            call.length = strDefaultWidth;
            call.fixed = true;
        } else if (constantArg(call, nodes, 1, a)) {
            call.length = static_cast<std::size_t>(std::clamp(a, 1, strMaxWidth));
            call.fixed = true;
        }
        break;
    case ExprFunc::Val:
    case ExprFunc::Deleted:
    case ExprFunc::Recno:
        break;
    }
}

} // namespace xbase
