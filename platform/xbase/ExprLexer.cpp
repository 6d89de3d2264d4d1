#include "ExprLexer.h"

#include "ExprText.h"

#include <charconv>
#include <cmath>

namespace xbase
{

namespace
{

bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
// Dotted words: .T. .F. .Y. .N. .AND. .OR. .NOT.
bool dottedKind(std::string_view word, ExprTokenKind &kind)
{
    static const struct {
        std::string_view name;
        ExprTokenKind kind;
    } words[] = {{"T", ExprTokenKind::True},  {"Y", ExprTokenKind::True},
                 {"F", ExprTokenKind::False}, {"N", ExprTokenKind::False},
                 {"AND", ExprTokenKind::And}, {"OR", ExprTokenKind::Or},
                 {"NOT", ExprTokenKind::Not}};
    for (const auto &w : words)
        if (sameName(word, w.name)) {
            kind = w.kind;
            return true;
        }
    return false;
}

} // namespace

Status exprError(std::string_view expression, std::string_view what, std::size_t position)
{
    constexpr std::size_t quoted = 60;
    std::string message = "expression \"";
    message += expression.substr(0, quoted);
    if (expression.size() > quoted)
        message += "...";
    message += "\": ";
    message += what;
    message += " at column ";
    message += std::to_string(position + 1);
    return Status::error(std::move(message));
}

Result<std::vector<ExprToken>> tokenizeExpression(std::string_view text)
{
    std::vector<ExprToken> tokens;
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto add = [&](ExprTokenKind kind, std::size_t start, std::size_t length) {
        tokens.push_back({kind, start, text.substr(start, length), 0});
        i = start + length;
    };
    while (i < n) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        const std::size_t start = i;
        if (c == '"' || c == '\'' || c == '[') {
            const char close = c == '[' ? ']' : c;
            const std::size_t end = text.find(close, start + 1);
            if (end == std::string_view::npos)
                return exprError(
                    text, "string literal without its closing " + std::string(1, close), start);
            tokens.push_back(
                {ExprTokenKind::String, start, text.substr(start + 1, end - start - 1), 0});
            i = end + 1;
        } else if (isDigit(c) || (c == '.' && i + 1 < n && isDigit(text[i + 1]))) {
            std::size_t end = start;
            while (end < n && isDigit(text[end]))
                ++end;
            // A dot belongs to the number only when a digit follows: 1.AND. is 1 .AND.
            if (end + 1 < n && text[end] == '.' && isDigit(text[end + 1])) {
                ++end;
                while (end < n && isDigit(text[end]))
                    ++end;
            }
            double value = 0;
            const auto parsed = std::from_chars(text.data() + start, text.data() + end, value);
            if (parsed.ec != std::errc() || !std::isfinite(value))
                return exprError(text, "number out of range", start);
            tokens.push_back(
                {ExprTokenKind::Number, start, text.substr(start, end - start), value});
            i = end;
        } else if (isLetter(c)) {
            std::size_t end = start;
            while (end < n && (isLetter(text[end]) || isDigit(text[end])))
                ++end;
            add(ExprTokenKind::Identifier, start, end - start);
        } else if (c == '.') {
            std::size_t end = start + 1;
            while (end < n && isLetter(text[end]))
                ++end;
            ExprTokenKind kind;
            if (end >= n || text[end] != '.' ||
                !dottedKind(text.substr(start + 1, end - start - 1), kind))
                return exprError(text, "unknown operator beginning with '.'", start);
            add(kind, start, end + 1 - start);
        } else {
            const char next = i + 1 < n ? text[i + 1] : '\0';
            switch (c) {
            case '(':
                add(ExprTokenKind::LeftParen, start, 1);
                break;
            case ')':
                add(ExprTokenKind::RightParen, start, 1);
                break;
            case ',':
                add(ExprTokenKind::Comma, start, 1);
                break;
            case '+':
                add(ExprTokenKind::Plus, start, 1);
                break;
            case '#':
                add(ExprTokenKind::NotEqual, start, 1);
                break;
            case '=':
                if (next == '=')
                    add(ExprTokenKind::ExactEqual, start, 2);
                else
                    add(ExprTokenKind::Equal, start, 1);
                break;
            case '!':
                if (next != '=')
                    return exprError(text, "unexpected character '!'", start);
                add(ExprTokenKind::NotEqual, start, 2);
                break;
            case '<':
                if (next == '>')
                    add(ExprTokenKind::NotEqual, start, 2);
                else if (next == '=')
                    add(ExprTokenKind::LessEqual, start, 2);
                else
                    add(ExprTokenKind::Less, start, 1);
                break;
            case '>':
                if (next == '=')
                    add(ExprTokenKind::GreaterEqual, start, 2);
                else
                    add(ExprTokenKind::Greater, start, 1);
                break;
            default: {
                const unsigned char byte = static_cast<unsigned char>(c);
                std::string what = "unexpected character ";
                if (byte >= 0x21 && byte < 0x7f) {
                    what += '\'';
                    what += c;
                    what += '\'';
                } else {
                    static const char hex[] = "0123456789ABCDEF";
                    what += "0x";
                    what += hex[byte >> 4];
                    what += hex[byte & 15];
                }
                return exprError(text, what, start);
            }
            }
        }
    }
    tokens.push_back({ExprTokenKind::End, n, {}, 0});
    return tokens;
}

} // namespace xbase
