/*
 * Compiles expression text into an owned tree and evaluates that tree against a record passed in.
 * compile does the parsing; compileFilter and compileKey add checks on the type and length of the
 * result. The evaluation methods hand the root node and the tree's scratch buffer to the
 * evaluator, so even const calls on one object share writable memory. A moved-from object has no
 * tree and can only be copied, assigned to or destroyed.
 */
#include "Expression.h"

#include "ExprEvaluator.h"
#include "ExprLexer.h"
#include "ExprParser.h"
#include "ExprTree.h"

#include <cassert>
#include <cstring>

namespace xbase
{

// Offsets are running sums with one extra entry for the end of the last field: widths 10 and 5
// give 1, 11, 16. A negative width counts as 0.
ExprRawRecord::ExprRawRecord(std::span<const ExprField> schema)
{
    offsets_.reserve(schema.size() + 1);
    std::size_t offset = 1; // the deletion flag
    offsets_.push_back(offset);
    for (const ExprField &f : schema) {
        offset += static_cast<std::size_t>(f.width > 0 ? f.width : 0);
        offsets_.push_back(offset);
    }
}

void ExprRawRecord::set(std::string_view recordImage, std::uint32_t recordNumber)
{
    image_ = recordImage;
    recordNumber_ = recordNumber;
}

std::string_view ExprRawRecord::fieldBytes(std::size_t fieldIndex) const
{
    // substr throws when its start is past the end, so a field that begins at or after the image's
    // end gets an empty view here. One that merely runs over the end is cut short by substr.
    if (fieldIndex + 1 >= offsets_.size() || offsets_[fieldIndex] >= image_.size())
        return {};
    return image_.substr(offsets_[fieldIndex], offsets_[fieldIndex + 1] - offsets_[fieldIndex]);
}

const char *exprTypeName(ExprType type)
{
    switch (type) {
    case ExprType::Character:
        return "character";
    case ExprType::Numeric:
        return "numeric";
    case ExprType::Logical:
        return "logical";
    }
    return "unknown";
}

Expression::Expression(std::unique_ptr<ExprTree> tree) : tree_(std::move(tree)) {}
// Defaulted here, not in the header, because unique_ptr needs the complete ExprTree to destroy it.
Expression::Expression(Expression &&) noexcept = default;
Expression &Expression::operator=(Expression &&) noexcept = default;
Expression::~Expression() = default;

Expression::Expression(const Expression &other)
{
    if (!other.tree_) // moved from
        return;
    tree_ = std::make_unique<ExprTree>();
    tree_->text = other.tree_->text;
    tree_->nodes = other.tree_->nodes;
    tree_->root = other.tree_->root;
    // Sized from nodes[root], so both must be copied first. With a buffer of its own, evaluating
    // the copy leaves the original's last value intact.
    tree_->allocateScratch();
}

Expression &Expression::operator=(const Expression &other)
{
    // The copy is complete before the move, so an exception while copying leaves this object
    // unchanged.
    if (this != &other)
        *this = Expression(other);
    return *this;
}

Result<Expression> Expression::compile(std::string_view text, std::span<const ExprField> schema)
{
    auto tree = parseExpression(text, schema);
    if (!tree)
        return tree.status();
    return Expression(std::make_unique<ExprTree>(std::move(tree.value())));
}

Result<Expression> Expression::compileFilter(std::string_view text,
                                             std::span<const ExprField> schema)
{
    auto compiled = compile(text, schema);
    if (compiled && compiled->type() != ExprType::Logical)
        return exprError(
            text, std::string("a filter must be logical, not ") + exprTypeName(compiled->type()),
            0);
    return compiled;
}

Result<Expression> Expression::compileKey(std::string_view text, std::span<const ExprField> schema,
                                          int maxKeyLength)
{
    auto compiled = compile(text, schema);
    if (!compiled)
        return compiled;
    if (compiled->type() != ExprType::Character)
        return exprError(text,
                         std::string("an index key must be character, not ") +
                             exprTypeName(compiled->type()),
                         0);
    // A variable key is judged by its longest possible value. Fields of 200 and 50 joined make
    // 250, which the default limit of 240 refuses.
    if (compiled->length() < 1 || compiled->length() > maxKeyLength)
        return exprError(text,
                         "an index key must be 1 to " + std::to_string(maxKeyLength) +
                             " bytes long, not " + std::to_string(compiled->length()),
                         0);
    return compiled;
}

const std::string &Expression::text() const
{
    return tree_->text;
}
ExprType Expression::type() const
{
    return tree_->nodes[tree_->root].type;
}
int Expression::length() const
{
    return static_cast<int>(tree_->nodes[tree_->root].length);
}
bool Expression::fixedLength() const
{
    return tree_->nodes[tree_->root].fixed;
}

namespace
{

// Visits operands left to right, so the indexes come out in key order. On false, out may still
// hold fields found earlier, as the A in A + "-", and the caller has to clear it.
bool collectFields(const ExprTree &tree, std::size_t node, std::vector<std::size_t> &out)
{
    const ExprNode &n = tree.nodes[node];
    if (n.op == ExprOp::Field)
        return n.type == ExprType::Character && (out.push_back(n.field), true);
    if (n.op != ExprOp::Concat)
        return false;
    for (std::size_t arg : n.args)
        if (!collectFields(tree, arg, out))
            return false;
    return true;
}

} // namespace

std::vector<std::size_t> Expression::joinedFields() const
{
    std::vector<std::size_t> fields;
    if (!collectFields(*tree_, tree_->root, fields))
        fields.clear();
    return fields;
}

bool Expression::isTrue(const ExprRecord &record) const
{
    assert(type() == ExprType::Logical);
    return evalLogical(*tree_, tree_->root, record, tree_->scratch.get());
}

double Expression::number(const ExprRecord &record) const
{
    assert(type() == ExprType::Numeric);
    return evalNumber(*tree_, tree_->root, record, tree_->scratch.get());
}

std::string_view Expression::characters(const ExprRecord &record) const
{
    assert(type() == ExprType::Character);
    return evalCharacters(*tree_, tree_->root, record, tree_->scratch.get());
}

void Expression::key(const ExprRecord &record, std::string &out) const
{
    // The view may point into the scratch buffer, so it is copied out at once. As length() is the
    // maximum, resize only pads: the value abxyz under a length of 8 gets three blanks.
    const std::string_view value = characters(record);
    out.assign(value);
    out.resize(static_cast<std::size_t>(length()), ' ');
}

} // namespace xbase
