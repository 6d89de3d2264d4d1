#include "ExprEvaluator.h"

#include "ExprFunctions.h"
#include "ExprText.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace xbase
{

namespace
{

// A field's bytes, never more than its width: the sizes computed at compile time rely on it.
std::string_view fieldView(const ExprNode &n, const ExprRecord &record)
{
    return record.fieldBytes(n.field).substr(0, n.length);
}

bool fieldLogical(std::string_view bytes)
{
    const char c = bytes.empty() ? ' ' : bytes[0];
    return c == 'T' || c == 't' || c == 'Y' || c == 'y';
}

bool holds(ExprCompare compare, int order)
{
    switch (compare) {
    case ExprCompare::Equal:
        return order == 0;
    case ExprCompare::NotEqual:
        return order != 0;
    case ExprCompare::Less:
        return order < 0;
    case ExprCompare::LessEqual:
        return order <= 0;
    case ExprCompare::Greater:
        return order > 0;
    case ExprCompare::GreaterEqual:
        return order >= 0;
    }
    return false;
}

int numberOrder(double a, double b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

std::string_view callCharacters(const ExprTree &tree, const ExprNode &n, const ExprRecord &record,
                                char *at)
{
    auto number = [&](std::size_t i) {
        return exprWholeNumber(evalNumber(tree, n.args[i], record, at));
    };
    switch (n.func) {
    case ExprFunc::Upper:
    case ExprFunc::Lower: {
        const std::string_view source = evalCharacters(tree, n.args[0], record, at + n.length);
        const bool up = n.func == ExprFunc::Upper;
        for (std::size_t i = 0; i < source.size(); ++i)
            at[i] = up ? asciiUpper(source[i]) : asciiLower(source[i]);
        return {at, source.size()};
    }
    case ExprFunc::Trim:
        return trimRight(evalCharacters(tree, n.args[0], record, at));
    case ExprFunc::LTrim:
        return trimLeft(evalCharacters(tree, n.args[0], record, at));
    case ExprFunc::AllTrim:
        return trimLeft(trimRight(evalCharacters(tree, n.args[0], record, at)));
    case ExprFunc::Substr: {
        // Numbers first: they may use the same scratch the source is then built in.
        const int start = std::max(number(1), 1);
        const int count = n.args.size() == 3 ? number(2) : -1;
        const std::string_view source = evalCharacters(tree, n.args[0], record, at);
        const std::size_t from = static_cast<std::size_t>(start - 1);
        if (from >= source.size() || count == 0 || (n.args.size() == 3 && count < 0))
            return {};
        return source.substr(from,
                             count < 0 ? std::string_view::npos : static_cast<std::size_t>(count));
    }
    case ExprFunc::Left:
    case ExprFunc::Right: {
        const std::size_t count = static_cast<std::size_t>(std::max(number(1), 0));
        const std::string_view source = evalCharacters(tree, n.args[0], record, at);
        if (count >= source.size())
            return source;
        return n.func == ExprFunc::Left ? source.substr(0, count)
                                        : source.substr(source.size() - count);
    }
    case ExprFunc::Str: {
        const double value = evalNumber(tree, n.args[0], record, at);
        const int width =
            n.args.size() >= 2 ? std::clamp(number(1), 1, strMaxWidth) : strDefaultWidth;
        const int decimals = n.args.size() == 3 ? number(2) : 0;
        xbaseStr(value, width, decimals, at);
        return {at, static_cast<std::size_t>(width)};
    }
    default:
        assert(false && "not a character function");
        return {};
    }
}

} // namespace

std::string_view evalCharacters(const ExprTree &tree, std::size_t node, const ExprRecord &record,
                                char *at)
{
    const ExprNode &n = tree.nodes[node];
    switch (n.op) {
    case ExprOp::Field:
        return fieldView(n, record);
    case ExprOp::Text:
        return n.text;
    case ExprOp::Concat: {
        std::size_t used = 0;
        for (std::size_t arg : n.args) {
            const std::string_view part = evalCharacters(tree, arg, record, at + n.length);
            assert(used + part.size() <= n.length);
            if (!part.empty())
                std::memcpy(at + used, part.data(), part.size());
            used += part.size();
        }
        return {at, used};
    }
    case ExprOp::Call:
        return callCharacters(tree, n, record, at);
    default:
        assert(false && "not a character node");
        return {};
    }
}

double evalNumber(const ExprTree &tree, std::size_t node, const ExprRecord &record, char *at)
{
    const ExprNode &n = tree.nodes[node];
    switch (n.op) {
    case ExprOp::Field:
        return xbaseVal(fieldView(n, record));
    case ExprOp::Number:
        return n.number;
    case ExprOp::Sum: {
        double total = 0;
        for (std::size_t arg : n.args)
            total += evalNumber(tree, arg, record, at);
        return total;
    }
    case ExprOp::Call:
        if (n.func == ExprFunc::Recno)
            return record.recordNumber();
        assert(n.func == ExprFunc::Val);
        return xbaseVal(evalCharacters(tree, n.args[0], record, at));
    default:
        assert(false && "not a numeric node");
        return 0;
    }
}

bool evalLogical(const ExprTree &tree, std::size_t node, const ExprRecord &record, char *at)
{
    const ExprNode &n = tree.nodes[node];
    switch (n.op) {
    case ExprOp::Field:
        return fieldLogical(fieldView(n, record));
    case ExprOp::Boolean:
        return n.boolean;
    case ExprOp::And:
        for (std::size_t arg : n.args)
            if (!evalLogical(tree, arg, record, at))
                return false;
        return true;
    case ExprOp::Or:
        for (std::size_t arg : n.args)
            if (evalLogical(tree, arg, record, at))
                return true;
        return false;
    case ExprOp::Not:
        return !evalLogical(tree, n.args[0], record, at);
    case ExprOp::Compare:
    case ExprOp::Exact: {
        const ExprNode &left = tree.nodes[n.args[0]];
        if (left.type == ExprType::Numeric) {
            const int order = numberOrder(evalNumber(tree, n.args[0], record, at),
                                          evalNumber(tree, n.args[1], record, at));
            return holds(n.compare, order);
        }
        const std::string_view a = evalCharacters(tree, n.args[0], record, at);
        const std::string_view b = evalCharacters(tree, n.args[1], record, at + left.scratch);
        if (n.op == ExprOp::Exact)
            return a == b;
        return holds(n.compare, compareNonExact(a, b));
    }
    case ExprOp::Call:
        assert(n.func == ExprFunc::Deleted);
        return record.isDeleted();
    default:
        assert(false && "not a logical node");
        return false;
    }
}

} // namespace xbase
