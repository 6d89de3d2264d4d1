#include "ExprParser.h"

#include "ExprFunctions.h"
#include "ExprLexer.h"
#include "ExprText.h"

#include <algorithm>
#include <optional>

namespace xbase
{

namespace
{

// Scratch beyond this is refused: no sensible key or filter needs it, and a hostile text
// must not make us allocate without bound.
constexpr std::size_t maxScratch = std::size_t(1) << 20;

std::string describe(const ExprToken &token)
{
    switch (token.kind) {
    case ExprTokenKind::End:
        return "end of expression";
    case ExprTokenKind::String:
        return "string literal";
    default:
        return "'" + std::string(token.text) + "'";
    }
}

class Parser
{
public:
    Parser(std::string_view text, std::span<const ExprField> schema, std::vector<ExprToken> tokens)
        : text_(text), schema_(schema), tokens_(std::move(tokens))
    {
    }

    Result<ExprTree> run()
    {
        tree_.text = std::string(text_);
        if (tokens_.front().kind == ExprTokenKind::End)
            return exprError(text_, "empty expression", 0);
        const auto root = parseOr();
        if (!root)
            return error_;
        if (peek().kind != ExprTokenKind::End)
            return exprError(text_, "unexpected " + describe(peek()), peek().position);
        tree_.root = *root;
        if (tree_.nodes[tree_.root].scratch > maxScratch)
            return exprError(text_, "expression too complex", 0);
        tree_.allocateScratch();
        return std::move(tree_);
    }

private:
    using Index = std::optional<std::size_t>;

    const ExprToken &peek() const { return tokens_[pos_]; }
    const ExprToken &take() { return tokens_[pos_++]; }

    Index fail(std::string_view what, std::size_t position)
    {
        if (error_.isOk())
            error_ = exprError(text_, what, position);
        return std::nullopt;
    }

    ExprNode &node(std::size_t i) { return tree_.nodes[i]; }

    std::size_t add(ExprNode n)
    {
        tree_.nodes.push_back(std::move(n));
        return tree_.nodes.size() - 1;
    }

    std::size_t maxChildScratch(const ExprNode &n) const
    {
        std::size_t most = 0;
        for (std::size_t arg : n.args)
            most = std::max(most, tree_.nodes[arg].scratch);
        return most;
    }

    // Nesting guard for every recursive descent.
    struct Nest {
        explicit Nest(int &depth) : depth_(depth) { ++depth_; }
        ~Nest() { --depth_; }
        int &depth_;
    };

    Index parseOr() { return parseChain(ExprTokenKind::Or, ExprOp::Or, ".OR.", &Parser::parseAnd); }
    Index parseAnd()
    {
        return parseChain(ExprTokenKind::And, ExprOp::And, ".AND.", &Parser::parseNot);
    }

    // A run of one logical operator becomes one node, so a long run costs no depth.
    Index parseChain(ExprTokenKind kind, ExprOp op, std::string_view name,
                     Index (Parser::*operand)())
    {
        const std::size_t start = peek().position;
        Index first = (this->*operand)();
        if (!first || peek().kind != kind)
            return first;
        ExprNode chain;
        chain.op = op;
        chain.type = ExprType::Logical;
        chain.position = start;
        chain.args.push_back(*first);
        while (peek().kind == kind) {
            const ExprToken &opToken = take();
            const Index next = (this->*operand)();
            if (!next)
                return next;
            chain.args.push_back(*next);
            if (node(*next).type != ExprType::Logical ||
                node(chain.args.front()).type != ExprType::Logical)
                return fail(std::string(name) + " needs logical operands, not " +
                                exprTypeName(node(chain.args.front()).type) + " and " +
                                exprTypeName(node(*next).type),
                            opToken.position);
        }
        chain.scratch = maxChildScratch(chain);
        return add(std::move(chain));
    }

    Index parseNot()
    {
        if (peek().kind != ExprTokenKind::Not)
            return parseComparison();
        const ExprToken &opToken = take();
        Nest nest(depth_);
        if (depth_ > exprMaxNesting)
            return fail("nesting too deep", opToken.position);
        const Index operand = parseNot();
        if (!operand)
            return operand;
        if (node(*operand).type != ExprType::Logical)
            return fail(std::string(".NOT. needs a logical operand, not ") +
                            exprTypeName(node(*operand).type),
                        opToken.position);
        ExprNode n;
        n.op = ExprOp::Not;
        n.type = ExprType::Logical;
        n.position = opToken.position;
        n.args = {*operand};
        n.scratch = maxChildScratch(n);
        return add(std::move(n));
    }

    static bool comparison(ExprTokenKind kind, ExprCompare &compare)
    {
        switch (kind) {
        case ExprTokenKind::Equal:
            compare = ExprCompare::Equal;
            return true;
        case ExprTokenKind::ExactEqual:
            compare = ExprCompare::Equal;
            return true;
        case ExprTokenKind::NotEqual:
            compare = ExprCompare::NotEqual;
            return true;
        case ExprTokenKind::Less:
            compare = ExprCompare::Less;
            return true;
        case ExprTokenKind::LessEqual:
            compare = ExprCompare::LessEqual;
            return true;
        case ExprTokenKind::Greater:
            compare = ExprCompare::Greater;
            return true;
        case ExprTokenKind::GreaterEqual:
            compare = ExprCompare::GreaterEqual;
            return true;
        default:
            return false;
        }
    }

    Index parseComparison()
    {
        Index left = parseSum();
        ExprCompare compare;
        while (left && comparison(peek().kind, compare)) {
            const ExprToken &opToken = take();
            const Index right = parseSum();
            if (!right)
                return right;
            const ExprType lt = node(*left).type;
            const ExprType rt = node(*right).type;
            if (lt != rt || lt == ExprType::Logical)
                return fail("operator " + std::string(opToken.text) +
                                " needs two character or two numeric operands, not " +
                                exprTypeName(lt) + " and " + exprTypeName(rt),
                            opToken.position);
            ExprNode n;
            n.op = opToken.kind == ExprTokenKind::ExactEqual ? ExprOp::Exact : ExprOp::Compare;
            n.compare = compare;
            n.type = ExprType::Logical;
            n.position = node(*left).position;
            n.args = {*left, *right};
            // A character left value may sit in scratch while the right one is built after it.
            n.scratch = lt == ExprType::Character ? node(*left).scratch + node(*right).scratch
                                                  : maxChildScratch(n);
            left = add(std::move(n));
        }
        return left;
    }

    Index parseSum()
    {
        const Index first = parsePrimary();
        if (!first || peek().kind != ExprTokenKind::Plus)
            return first;
        ExprNode sum;
        sum.position = node(*first).position;
        sum.type = node(*first).type;
        sum.op = sum.type == ExprType::Character ? ExprOp::Concat : ExprOp::Sum;
        sum.args.push_back(*first);
        while (peek().kind == ExprTokenKind::Plus) {
            const ExprToken &opToken = take();
            const Index next = parsePrimary();
            if (!next)
                return next;
            const ExprType nt = node(*next).type;
            if (nt != sum.type || sum.type == ExprType::Logical)
                return fail(
                    std::string("operator + needs two character or two numeric operands, not ") +
                        exprTypeName(sum.type) + " and " + exprTypeName(nt),
                    opToken.position);
            sum.args.push_back(*next);
        }
        if (sum.op == ExprOp::Concat) {
            sum.length = 0;
            sum.fixed = true;
            for (std::size_t arg : sum.args) {
                sum.length += node(arg).length;
                sum.fixed = sum.fixed && node(arg).fixed;
            }
            if (sum.length > exprMaxCharacterLength)
                return fail("character value longer than " +
                                std::to_string(exprMaxCharacterLength) + " bytes",
                            sum.position);
            // The operands are built after the result's own bytes.
            sum.scratch = sum.length + maxChildScratch(sum);
        } else {
            sum.scratch = maxChildScratch(sum);
        }
        return add(std::move(sum));
    }

    Index parsePrimary()
    {
        const ExprToken &token = take();
        ExprNode n;
        n.position = token.position;
        switch (token.kind) {
        case ExprTokenKind::String:
            if (token.text.size() > exprMaxCharacterLength)
                return fail("string literal longer than " + std::to_string(exprMaxCharacterLength) +
                                " bytes",
                            token.position);
            n.op = ExprOp::Text;
            n.text = std::string(token.text);
            n.length = n.text.size();
            return add(std::move(n));
        case ExprTokenKind::Number:
            n.op = ExprOp::Number;
            n.type = ExprType::Numeric;
            n.number = token.number;
            return add(std::move(n));
        case ExprTokenKind::True:
        case ExprTokenKind::False:
            n.op = ExprOp::Boolean;
            n.type = ExprType::Logical;
            n.boolean = token.kind == ExprTokenKind::True;
            return add(std::move(n));
        case ExprTokenKind::LeftParen: {
            Nest nest(depth_);
            if (depth_ > exprMaxNesting)
                return fail("nesting too deep", token.position);
            const Index inner = parseOr();
            if (!inner)
                return inner;
            if (peek().kind != ExprTokenKind::RightParen)
                return fail("expected ')' to close the '(' at column " +
                                std::to_string(token.position + 1) + ", found " + describe(peek()),
                            peek().position);
            take();
            return inner;
        }
        case ExprTokenKind::Identifier:
            if (peek().kind == ExprTokenKind::LeftParen)
                return parseCall(token);
            return parseField(token);
        default:
            --pos_; // leave End in place for callers that look again
            return fail("expected a value, found " + describe(token), token.position);
        }
    }

    Index parseField(const ExprToken &token)
    {
        for (std::size_t i = 0; i < schema_.size(); ++i) {
            const ExprField &f = schema_[i];
            if (!sameName(f.name, token.text))
                continue;
            ExprNode n;
            n.op = ExprOp::Field;
            n.position = token.position;
            n.field = i;
            n.fieldType = asciiUpper(f.type);
            n.length = static_cast<std::size_t>(std::max(f.width, 0));
            switch (n.fieldType) {
            case 'C':
                n.type = ExprType::Character;
                break;
            case 'N':
                n.type = ExprType::Numeric;
                break;
            case 'L':
                n.type = ExprType::Logical;
                break;
            case 'M':
                return fail("memo field " + std::string(token.text) +
                                " cannot be used in an expression",
                            token.position);
            case 'D':
                return fail("date field " + std::string(token.text) +
                                " is not supported in expressions",
                            token.position);
            default:
                return fail("field " + std::string(token.text) +
                                " has a type expressions do not read",
                            token.position);
            }
            if (n.length > exprMaxCharacterLength)
                return fail("field " + std::string(token.text) + " is too wide", token.position);
            return add(std::move(n));
        }
        return fail("unknown field " + std::string(token.text), token.position);
    }

    Index parseCall(const ExprToken &name)
    {
        const ExprFunctionInfo *info = findExprFunction(name.text);
        if (!info)
            return fail("unknown function " + std::string(name.text), name.position);
        const ExprToken &open = take();
        Nest nest(depth_);
        if (depth_ > exprMaxNesting)
            return fail("nesting too deep", open.position);
        ExprNode call;
        call.op = ExprOp::Call;
        call.func = info->func;
        call.type = info->result;
        call.position = name.position;
        if (peek().kind != ExprTokenKind::RightParen) {
            for (;;) {
                const std::size_t argPosition = peek().position;
                const Index arg = parseOr();
                if (!arg)
                    return arg;
                const std::size_t argNumber = call.args.size();
                if (argNumber < std::size_t(info->maxArgs) &&
                    node(*arg).type != info->argTypes[argNumber])
                    return fail("argument " + std::to_string(argNumber + 1) + " of " +
                                    std::string(info->name) + " must be " +
                                    exprTypeName(info->argTypes[argNumber]) + ", not " +
                                    exprTypeName(node(*arg).type),
                                argPosition);
                call.args.push_back(*arg);
                if (peek().kind != ExprTokenKind::Comma)
                    break;
                take();
            }
        }
        if (peek().kind != ExprTokenKind::RightParen)
            return fail("expected ',' or ')' in the arguments of " + std::string(info->name) +
                            ", found " + describe(peek()),
                        peek().position);
        take();
        const int count = static_cast<int>(call.args.size());
        if (count < info->minArgs || count > info->maxArgs) {
            std::string takes =
                info->minArgs == info->maxArgs
                    ? std::to_string(info->minArgs)
                    : std::to_string(info->minArgs) + " to " + std::to_string(info->maxArgs);
            return fail(std::string(info->name) + " takes " + takes + " argument" +
                            (info->maxArgs == 1 ? "" : "s") + ", not " + std::to_string(count),
                        name.position);
        }
        if (info->func == ExprFunc::Str && count >= 2 && node(call.args[1]).op == ExprOp::Number) {
            const int width = exprWholeNumber(node(call.args[1]).number);
            if (width < 1 || width > strMaxWidth)
                return fail("STR length must be 1 to " + std::to_string(strMaxWidth),
                            node(call.args[1]).position);
        }
        sizeExprCall(call, tree_.nodes);
        const std::size_t children = maxChildScratch(call);
        switch (call.func) {
        case ExprFunc::Upper:
        case ExprFunc::Lower:
            call.scratch = call.length + children;
            break;
        case ExprFunc::Str:
            call.scratch = std::max(call.length, children);
            break;
        default:
            call.scratch = children;
            break;
        }
        return add(std::move(call));
    }

    std::string_view text_;
    std::span<const ExprField> schema_;
    std::vector<ExprToken> tokens_;
    std::size_t pos_ = 0;
    int depth_ = 0;
    ExprTree tree_;
    Status error_;
};

} // namespace

Result<ExprTree> parseExpression(std::string_view text, std::span<const ExprField> schema)
{
    auto tokens = tokenizeExpression(text);
    if (!tokens)
        return tokens.status();
    return Parser(text, schema, std::move(tokens.value())).run();
}

} // namespace xbase
