// Fuzz target for the expression compiler and evaluator. Input: the expression text, then
// optionally a 0x00 byte and the bytes of a record image to evaluate it against.

#include "platform/xbase/Expression.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace xbase;

namespace
{

const ExprField schema[] = {
    {"A", 'C', 10, 0}, {"B", 'C', 1, 0}, {"N", 'N', 8, 2}, {"L", 'L', 1, 0}, {"M", 'M', 10, 0},
};
constexpr std::size_t recordLength = 1 + 10 + 1 + 8 + 1 + 10;

void check(bool holds)
{
    if (!holds)
        std::abort();
}

void evaluate(const Expression &e, std::string_view image, bool complete)
{
    ExprRawRecord record(schema);
    record.set(image, 42);
    switch (e.type()) {
    case ExprType::Character: {
        const std::string_view value = e.characters(record);
        check(value.size() <= std::size_t(e.length()));
        check(!complete || !e.fixedLength() || value.size() == std::size_t(e.length()));
        std::string key;
        e.key(record, key);
        check(key.size() == std::size_t(e.length()));
        break;
    }
    case ExprType::Numeric:
        (void)e.number(record);
        break;
    case ExprType::Logical:
        (void)e.isTrue(record);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const std::size_t split = input.find('\0');
    const std::string_view text = input.substr(0, split);
    const std::string_view rest =
        split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

    auto compiled = Expression::compile(text, schema);
    if (!compiled) {
        check(!compiled.message().empty());
        return 0;
    }
    // The image as given (possibly short), then completed to a whole record.
    evaluate(*compiled, rest, rest.size() >= recordLength);
    std::string whole(rest.substr(0, recordLength));
    whole.resize(recordLength, ' ');
    evaluate(*compiled, whole, true);
    // A copy must give the same results from its own scratch space.
    const Expression copy = *compiled;
    evaluate(copy, whole, true);
    return 0;
}
