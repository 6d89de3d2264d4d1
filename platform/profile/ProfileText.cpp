/*
 * Splits the bytes into records of offsets, then answers a lookup or makes an edit from them.
 * Reading and writing share splitLines, findSection and findKey, so a write changes the very line
 * a read would return. The offsets fit only the array they were taken from: setProfileValue finds
 * its place in `contents` and then makes one replacement or insertion in a copy. No state is kept,
 * and each call parses the text again.
 */
#include "platform/profile/ProfileText.h"

#include <QStringDecoder>
#include <vector>

namespace twprofile
{
namespace
{

// Other is text that fits no kind. It is never matched, but it is not blank either, so a new key
// goes after it.
enum class LineKind { Blank, Comment, Section, Key, Other };

// One line of the file as offsets into its bytes. [textBegin, textEnd) is the line without its
// blanks; [begin, contentEnd) the line without its end; [contentEnd, next) the end itself.
struct Line {
    qsizetype begin = 0;
    qsizetype contentEnd = 0;
    // Equal to contentEnd only for a last line without a line end, which lineEndOf and
    // setProfileValue test for.
    qsizetype next = 0;
    qsizetype textBegin = 0;
    qsizetype textEnd = 0;
    LineKind kind = LineKind::Blank;
    // Section name, or key name and value, as byte ranges, blanks removed.
    qsizetype nameBegin = 0, nameEnd = 0;
    qsizetype valueBegin = 0, valueEnd = 0;
};

bool isBlank(char c)
{
    // '\r' counts, so a stray one left before a CR LF is trimmed away. '\n' is not listed, as it
    // cannot occur inside a line.
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// A range of nothing but blanks shrinks to b == e, which classify takes as the sign of a blank
// line.
void trimRange(const QByteArray &bytes, qsizetype &b, qsizetype &e)
{
    while (b < e && isBlank(bytes[b]))
        ++b;
    while (e > b && isBlank(bytes[e - 1]))
        --e;
}

void classify(const QByteArray &bytes, Line &line)
{
    qsizetype b = line.begin, e = line.contentEnd;
    trimRange(bytes, b, e);
    line.textBegin = b;
    line.textEnd = e;
    if (b == e) {
        line.kind = LineKind::Blank;
    } else if (bytes[b] == ';') {
        line.kind = LineKind::Comment;
    } else if (bytes[b] == '[') {
        line.kind = LineKind::Section;
        // The search runs over the whole file, so a ']' from a later line can turn up; being past
        // `e`, it is ignored. "[ Main ] x" gives the name "Main".
        qsizetype close = bytes.indexOf(']', b + 1);
        line.nameBegin = b + 1;
        line.nameEnd = (close < 0 || close > e) ? e : close;
        trimRange(bytes, line.nameBegin, line.nameEnd);
    } else if (qsizetype eq = bytes.indexOf('=', b); eq >= 0 && eq < e) {
        line.kind = LineKind::Key;
        // The first '=' divides the line: "a = b = c" has the name "a" and the value "b = c".
        line.nameBegin = b;
        line.nameEnd = eq;
        trimRange(bytes, line.nameBegin, line.nameEnd);
        line.valueBegin = eq + 1;
        line.valueEnd = e;
        trimRange(bytes, line.valueBegin, line.valueEnd);
    } else {
        line.kind = LineKind::Other;
    }
}

std::vector<Line> splitLines(const QByteArray &bytes)
{
    std::vector<Line> lines;
    // The mark is stepped over, not removed, so an edit of the first line leaves it in place.
    qsizetype pos = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (pos < bytes.size()) {
        Line line;
        line.begin = pos;
        qsizetype lf = bytes.indexOf('\n', pos);
        if (lf < 0) {
            line.contentEnd = line.next = bytes.size();
        } else {
            line.next = lf + 1;
            // For "a=1\r\n" at offset 0, contentEnd is 3 and next is 5. The test lf > pos keeps an
            // empty line from looking at a byte before its start.
            line.contentEnd = (lf > pos && bytes[lf - 1] == '\r') ? lf - 1 : lf;
        }
        classify(bytes, line);
        lines.push_back(line);
        pos = line.next;
    }
    return lines;
}

QString decode(const QByteArray &bytes, qsizetype b, qsizetype e)
{
    const QByteArrayView raw(bytes.constData() + b, e - b);
    // Stateless makes a sequence cut off at the end an error instead of input held back for more,
    // so a lone byte 0xE9 falls through to Latin-1 and becomes "é".
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(raw);
    if (utf8.hasError())
        return QString::fromLatin1(raw);
    return text;
}

bool nameIs(const QByteArray &bytes, const Line &line, QStringView name)
{
    // Compares decoded text rather than bytes, so case is also ignored for letters outside ASCII.
    return decode(bytes, line.nameBegin, line.nameEnd).compare(name, Qt::CaseInsensitive) == 0;
}

// Index of the first section line named `section`, or -1.
qsizetype findSection(const QByteArray &bytes, const std::vector<Line> &lines, QStringView section)
{
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].kind == LineKind::Section && nameIs(bytes, lines[i], section))
            return qsizetype(i);
    return -1;
}

// One past the last line of the section that starts at `header`.
qsizetype sectionEnd(const std::vector<Line> &lines, qsizetype header)
{
    qsizetype i = header + 1;
    while (i < qsizetype(lines.size()) && lines[i].kind != LineKind::Section)
        ++i;
    return i;
}

qsizetype findKey(const QByteArray &bytes, const std::vector<Line> &lines, qsizetype header,
                  QStringView key)
{
    // Bounded by the next header, whatever its name, so the keys of a second section with the same
    // name are not reached.
    const qsizetype end = sectionEnd(lines, header);
    for (qsizetype i = header + 1; i < end; ++i)
        if (lines[i].kind == LineKind::Key && nameIs(bytes, lines[i], key))
            return i;
    return -1;
}

QByteArray lineEndOf(const QByteArray &bytes, const std::vector<Line> &lines)
{
    for (const Line &line : lines)
        if (line.next > line.contentEnd)
            return bytes.mid(line.contentEnd, line.next - line.contentEnd);
    return QByteArrayLiteral("\n");
}

QString unquote(QString value)
{
    // The length test keeps a lone quote as it is. Only the outer pair goes: ""x"" becomes "x"
    // with its inner quotes.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

std::optional<QString> findProfileValue(const QByteArray &contents, QStringView section,
                                        QStringView key)
{
    const std::vector<Line> lines = splitLines(contents);
    const qsizetype header = findSection(contents, lines, section);
    if (header < 0)
        return std::nullopt;
    const qsizetype at = findKey(contents, lines, header, key);
    if (at < 0)
        return std::nullopt;
    const Line &line = lines[at];
    return unquote(decode(contents, line.valueBegin, line.valueEnd));
}

QByteArray setProfileValue(const QByteArray &contents, QStringView section, QStringView key,
                           QStringView value)
{
    const std::vector<Line> lines = splitLines(contents);
    const QByteArray eol = lineEndOf(contents, lines);
    const QByteArray entry = QByteArray(key.toUtf8() + '=' + value.toUtf8());
    QByteArray out = contents;

    const qsizetype header = findSection(contents, lines, section);
    if (header >= 0) {
        if (const qsizetype at = findKey(contents, lines, header, key); at >= 0) {
            const Line &line = lines[at];
            // Taken as raw bytes, so the name keeps its case and encoding. Blanks around it and
            // the old value go: "  Port = 80" set to 81 becomes "Port=81".
            const QByteArray stored = contents.mid(line.nameBegin, line.nameEnd - line.nameBegin);
            out.replace(line.begin, line.contentEnd - line.begin,
                        QByteArray(stored + '=' + value.toUtf8()));
            return out;
        }
        // Keeps the blank lines that part this section from the next below the new key: adding y=2
        // to "[a]", "x=1", "", "[b]" puts it right after "x=1". In an empty section it follows the
        // header.
        qsizetype last = header;
        for (qsizetype i = header + 1; i < sectionEnd(lines, header); ++i)
            if (lines[i].kind != LineKind::Blank)
                last = i;
        const Line &after = lines[last];
        QByteArray insert = entry + eol;
        if (after.next == after.contentEnd) // the file's last line, without an end
            insert.prepend(eol);
        out.insert(after.next, insert);
        return out;
    }

    // First ends an open last line, then adds an empty line as a separator unless the file already
    // closes with a blank one. A file without lines starts directly with the header.
    if (!lines.empty()) {
        const Line &tail = lines.back();
        if (tail.next == tail.contentEnd)
            out += eol;
        if (tail.kind != LineKind::Blank)
            out += eol;
    }
    out += '[' + section.toUtf8() + ']' + eol + entry + eol;
    return out;
}

QString profileEntryProblem(QStringView section, QStringView key, QStringView value)
{
    const auto hasBreak = [](QStringView s) { return s.contains(u'\n') || s.contains(u'\r'); };
    const auto padded = [](QStringView s) { return s.trimmed().size() != s.size(); };
    // Must stay first, since key.front() below needs a key that is not empty.
    if (section.isEmpty() || key.isEmpty())
        return QStringLiteral("empty section or key name");
    if (hasBreak(section) || hasBreak(key) || hasBreak(value))
        return QStringLiteral("line break in a section, key or value");
    if (padded(section) || padded(key))
        return QStringLiteral("blanks around a section or key name");
    // The name would end at the first ']': "a]b" would read back as "a".
    if (section.contains(u']'))
        return QStringLiteral("']' in a section name");
    // A key "a=b" set to 1 would be stored as "a=b=1" and read back as key "a" with the value
    // "b=1".
    if (key.contains(u'=') || key.front() == u';' || key.front() == u'[')
        return QStringLiteral("key name that reads back as another kind of line");
    return {};
}

} // namespace twprofile
