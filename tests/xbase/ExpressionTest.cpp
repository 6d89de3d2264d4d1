// Compiling and evaluating xBase expressions: values, static types and lengths, index keys and
// compile errors.

#include "platform/xbase/Expression.h"

#include <QtTest>
#include <array>
#include <string>
#include <vector>

using namespace xbase;

namespace
{

// The fixture table: every field type an expression can meet.
const std::vector<ExprField> schema = {
    {"NAME", 'C', 8, 0}, {"Code", 'C', 4, 0},  {"QTY", 'N', 6, 2},
    {"FLAG", 'L', 1, 0}, {"MEMO", 'M', 10, 0}, {"BORN", 'D', 8, 0},
};

// A .dbf record image: C left-aligned, N right-aligned, each padded to its width.
std::string recordImage(bool deleted, const std::vector<std::string> &values)
{
    // Byte 0 is the deletion flag, so NAME starts at byte 1, CODE at 9 and QTY at 13. The six
    // fields add 37 bytes, which makes a whole image 38 bytes long.
    std::string image(1, deleted ? '*' : ' ');
    for (std::size_t i = 0; i < schema.size(); ++i) {
        // The list may stop early: a field without a value becomes all blanks, as MEMO and BORN do
        // in these tests.
        const std::string v = i < values.size() ? values[i] : "";
        // A value must not be longer than its field. The subtraction is unsigned, so one byte too
        // many would ask for an enormous pad rather than a negative one.
        const std::size_t pad = schema[i].width - v.size();
        // "12.50" in the six bytes of QTY becomes " 12.50", while "abc de" in the eight bytes of
        // NAME becomes "abc de  ".
        image += schema[i].type == 'N' ? std::string(pad, ' ') + v : v + std::string(pad, ' ');
    }
    return image;
}

// A value as text with its type, so that one table column holds every kind of result.
QString render(const Expression &e, const ExprRecord &record)
{
    switch (e.type()) {
    case ExprType::Character: {
        // The bytes are turned into a QString by pointer and size, since a view carries no promise
        // of a closing zero. Latin-1 maps each byte to one character, so blanks and bytes above
        // 0x7f stay visible in the result.
        const std::string_view v = e.characters(record);
        return QStringLiteral("C[%1]").arg(QString::fromLatin1(v.data(), qsizetype(v.size())));
    }
    case ExprType::Numeric:
        // arg() drops trailing zeros, so the field text 12.50 shows as N12.5 and record number 7
        // as N7.
        return QStringLiteral("N%1").arg(e.number(record));
    case ExprType::Logical:
        return e.isTrue(record) ? QStringLiteral("T") : QStringLiteral("F");
    }
    return {};
}

} // namespace

// Compiling needs just the field list; a record comes in later through ExprRawRecord, so one
// compiled expression can be run on many records. For a slot with a _data partner, QtTest calls
// the partner first to fill the table and then runs the slot once for each row. The two names must
// therefore keep matching.
class ExpressionTest : public QObject
{
    Q_OBJECT

private slots:
    void evaluates_data();
    void evaluates();
    void staticTypeAndLength_data();
    void staticTypeAndLength();
    void recordFunctionsReadTheRecordPassedIn();
    void indexKeysArePadded();
    void keyOfShortRecordStaysInBounds();
    void copiesEvaluateIndependently();
    void compileErrors_data();
    void compileErrors();
    void hostileSizesAreRefusedOrHandled();
    void filtersAndKeysInsistOnTheirType();
};

void ExpressionTest::evaluates_data()
{
    // Negative arguments are written as VAL('-3') because the grammar has no minus sign:
    // compileErrors_data() has a row where QTY > -1 is refused.
    QTest::addColumn<QString>("text");
    // The expected text is what render() returns. In the comparison rows, a right operand longer
    // than the left still matches with = if the surplus is blank: NAME = 'abc de      ' holds, but
    // 'ab' = 'abc' fails on the c. The ordering operators stop at the right operand's length too,
    // so 'abcd' > 'abc' is false and 'abcd' >= 'abc' is true.
    QTest::addColumn<QString>("expected");
    // Record 7, live: NAME "abc de  ", CODE "X1  ", QTY " 12.50", FLAG T.
    const QList<QPair<const char *, const char *>> cases = {
        // literals and fields
        {"\"dq\"", "C[dq]"},
        {"'s\"q'", "C[s\"q]"},
        {"[a'\"b]", "C[a'\"b]"},
        {"name", "C[abc de  ]"},
        {"CODE", "C[X1  ]"},
        {"QTY", "N12.5"},
        {"FLAG", "T"},
        {".t. .AND. .N.", "F"},
        {"1.5", "N1.5"},
        {".5", "N0.5"},
        // + on strings and numbers
        {"CODE+NAME+'!'", "C[X1  abc de  !]"},
        {"QTY+1+0.25", "N13.75"},
        // case and trimming
        {"UPPER(NAME)", "C[ABC DE  ]"},
        {"lower('MiXeD 1')", "C[mixed 1]"},
        {"TRIM(NAME)+'|'", "C[abc de|]"},
        {"RTRIM('  x  ')+'|'", "C[  x|]"},
        {"LTRIM('  x  ')+'|'", "C[x  |]"},
        {"ALLTRIM('  x  ')+'|'", "C[x|]"},
        {"ALLTRIM('   ')+'|'", "C[|]"},
        // substrings: out-of-range arguments give what fits, never an error
        {"SUBSTR(NAME,2,3)", "C[bc ]"},
        {"SUBSTR(NAME,5)", "C[de  ]"},
        {"SUBSTR(NAME,0,2)", "C[ab]"},
        {"SUBSTR(NAME,VAL('-3'),2)", "C[ab]"},
        {"SUBSTR(NAME,9)", "C[]"},
        {"SUBSTR(NAME,3,0)", "C[]"},
        {"SUBSTR(NAME,3,VAL('-1'))", "C[]"},
        {"SUBSTR(NAME,7,99)", "C[  ]"},
        {"SUBSTR(NAME,QTY+VAL('-10'),2)", "C[bc]"},
        {"LEFT(NAME,3)", "C[abc]"},
        {"LEFT(NAME,20)", "C[abc de  ]"},
        {"LEFT(NAME,VAL('-1'))", "C[]"},
        {"RIGHT(TRIM(NAME),2)", "C[de]"},
        {"RIGHT('ab',5)", "C[ab]"},
        // STR and VAL
        {"STR(QTY)", "C[        13]"},
        {"STR(42,5)", "C[   42]"},
        {"STR(QTY,6,2)", "C[ 12.50]"},
        {"STR(2.5,1)", "C[3]"},
        {"STR(VAL('-2.5'),3)", "C[ -3]"},
        {"STR(1.005,6,2)", "C[  1.01]"},
        {"STR(VAL('-0.001'),5,2)", "C[ 0.00]"},
        {"STR(123456,5)", "C[*****]"},
        {"STR(1.5,3,5)", "C[***]"},
        {"STR(7,QTY+VAL('-10.5'))", "C[ 7]"},
        {"VAL('  -12.5xyz')", "N-12.5"},
        {"VAL('+3')", "N3"},
        {"VAL('abc')", "N0"},
        {"VAL('-')", "N0"},
        {"VAL('1e3')", "N1"},
        {"VAL(SUBSTR('x42',2))+1", "N43"},
        // = compares over the right operand's length; == is exact
        {"NAME = 'abc'", "T"},
        {"NAME = 'abc de  '", "T"},
        {"NAME = 'abc de      '", "T"},
        {"NAME = 'abc de     x'", "F"},
        {"'ab' = 'abc'", "F"},
        {"NAME = ''", "T"},
        {"'' = ''", "T"},
        {"NAME == 'abc de  '", "T"},
        {"NAME == 'abc de'", "F"},
        {"NAME == 'abc'", "F"},
        {"NAME <> 'abd'", "T"},
        {"NAME # 'abc'", "F"},
        {"NAME != 'xyz'", "T"},
        {"'abc' < 'abd'", "T"},
        {"'abd' <= 'abc'", "F"},
        {"'abcd' > 'abc'", "F"},
        {"'abcd' >= 'abc'", "T"},
        {"'ab' < 'ab '", "F"},
        {"'ab' < 'ab!'", "T"},
        // numbers compare as numbers
        {"QTY > 9", "T"},
        {"QTY = 12.5", "T"},
        {"QTY == 12.50", "T"},
        {"QTY <= 12.49", "F"},
        // logic: .NOT. binds tighter than .AND., which binds tighter than .OR.
        {".NOT. FLAG .OR. QTY > 12", "T"},
        {".NOT. (FLAG .OR. QTY > 12)", "F"},
        {".T. .OR. .F. .AND. .F.", "T"},
        {"(.T. .OR. .F.) .AND. .F.", "F"},
        {".NOT. .NOT. FLAG", "T"},
        {"QTY=12.5.AND.FLAG", "T"},
        // record functions, names regardless of case and FoxPro's four-letter abbreviations
        {"RECNO()", "N7"},
        {"RECNO() = 7 .AND. .NOT. DELETED()", "T"},
        {"subs(NAME,1,2)+Uppe(code)+ALLT(' q ')", "C[abX1  q]"},
        // the log report's filter, with a name that holds a double quote
        {"NAME = 'a\"b' .AND. CODE >= 'X0'", "F"},
        {"NAME = \"abc\" .AND. CODE >= 'X0'", "T"},
    };
    // The expression doubles as the row's name, so a failure report shows which one went wrong.
    for (const auto &c : cases)
        QTest::newRow(c.first) << QString::fromLatin1(c.first) << QString::fromLatin1(c.second);
    // Bytes compare unsigned: a byte above 0x7f sorts after every ASCII letter.
    QTest::newRow("unsigned bytes") << QStringLiteral("'\xe9' > 'z'") << QStringLiteral("T");
}

void ExpressionTest::evaluates()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // Latin-1 keeps the character U+00E9 as the single byte 0xE9. UTF-8 would make two bytes of
    // it, and the unsigned bytes row would no longer test what it says.
    const QByteArray bytes = text.toLatin1();
    const auto e = Expression::compile(bytes.toStdString(), schema);
    // QVERIFY2 leaves the function on failure, so *e below is reached only with an expression that
    // compiled.
    QVERIFY2(e, e.message().c_str());
    const std::string image = recordImage(false, {"abc de", "X1", "12.50", "T"});
    ExprRawRecord record(schema);
    // The record number is not part of the image and has to be passed beside it; it is what the
    // RECNO() rows expect.
    record.set(image, 7);
    QCOMPARE(render(*e, record), expected);
}

// These properties are known after compiling, before there is any record. Index keys depend on
// them, because a key's size has to be settled before the first record is read.
void ExpressionTest::staticTypeAndLength_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    // For a character result this is the longest it can get, not the length for some particular
    // record.
    QTest::addColumn<int>("length");
    // True when each record gives exactly that length; false when the length depends on the data.
    QTest::addColumn<bool>("fixed");
    const int C = int(ExprType::Character);
    const int N = int(ExprType::Numeric);
    const int L = int(ExprType::Logical);
    QTest::newRow("field") << "name" << C << 8 << true;
    // 4 for CODE, 8 for NAME and 2 for the literal.
    QTest::newRow("concat") << "CODE+NAME+'xy'" << C << 14 << true;
    QTest::newRow("upper") << "UPPER(NAME)" << C << 8 << true;
    // TRIM can shorten NAME to anything from 8 bytes down, so 8 + 4 is an upper bound and the sum
    // is no longer fixed.
    QTest::newRow("trim") << "TRIM(NAME)+CODE" << C << 12 << false;
    QTest::newRow("substr const") << "SUBSTR(NAME,3,4)" << C << 4 << true;
    QTest::newRow("substr to end") << "SUBSTR(NAME,3)" << C << 6 << true;
    // Five bytes are asked for, but only positions 7 and 8 of NAME exist. With constant arguments
    // the clipping is done at compile time, so the length stays fixed.
    QTest::newRow("substr past end") << "SUBSTR(NAME,7,5)" << C << 2 << true;
    // The start comes from a field, so the bound falls back to the whole width of NAME. The
    // constant 2 does not narrow it.
    QTest::newRow("substr variable") << "SUBSTR(NAME,QTY,2)" << C << 8 << false;
    QTest::newRow("left") << "LEFT(NAME,3)" << C << 3 << true;
    QTest::newRow("left wide") << "LEFT(NAME,30)" << C << 8 << true;
    // The trimmed text may hold fewer than three characters, so 3 is a bound here, where
    // LEFT(NAME,3) on the untrimmed field is exact.
    QTest::newRow("right of trim") << "RIGHT(TRIM(NAME),3)" << C << 3 << false;
    QTest::newRow("str default") << "STR(QTY)" << C << 10 << true;
    QTest::newRow("str width") << "STR(QTY,7,2)" << C << 7 << true;
    // With a width read from the record, the bound is 255, the largest width STR accepts.
    QTest::newRow("str variable") << "STR(QTY,QTY)" << C << 255 << false;
    QTest::newRow("val") << "VAL(NAME)" << N << 0 << true;
    QTest::newRow("recno") << "RECNO()" << N << 0 << true;
    QTest::newRow("compare") << "NAME='a'" << L << 0 << true;
}

void ExpressionTest::staticTypeAndLength()
{
    QFETCH(QString, text);
    QFETCH(int, type);
    QFETCH(int, length);
    QFETCH(bool, fixed);
    const auto e = Expression::compile(text.toStdString(), schema);
    QVERIFY2(e, e.message().c_str());
    QCOMPARE(int(e->type()), type);
    // Length and fixedness are compared for character results alone; the 0 and true in the numeric
    // and logical rows just fill the columns.
    if (e->type() == ExprType::Character) {
        QCOMPARE(e->length(), length);
        QCOMPARE(e->fixedLength(), fixed);
    }
}

void ExpressionTest::recordFunctionsReadTheRecordPassedIn()
{
    // Both halves must hold, so the three records below change one input at a time: first the
    // deletion flag, then the number. The expression is compiled once, which would expose an
    // answer kept from an earlier record.
    const auto e = Expression::compileFilter("DELETED() .AND. RECNO() = 1000000", schema);
    QVERIFY2(e, e.message().c_str());
    // With no values, the two images differ in their first byte and nowhere else.
    const std::string deleted = recordImage(true, {});
    const std::string live = recordImage(false, {});
    ExprRawRecord record(schema);
    record.set(deleted, 1000000);
    QVERIFY(e->isTrue(record));
    record.set(live, 1000000);
    QVERIFY(!e->isTrue(record));
    // The flag is set again and the number is one too low, so this time RECNO() alone makes the
    // result false.
    record.set(deleted, 999999);
    QVERIFY(!e->isTrue(record));
}

void ExpressionTest::indexKeysArePadded()
{
    // The scheduled-messages key, as the table's tag stores it: the fields' bytes side by side.
    const std::vector<ExprField> sched = {{"DDATE", 'C', 8, 0},
                                          {"DTIME", 'C', 14, 0},
                                          {"USERNAME", 'C', 30, 0},
                                          {"MSG", 'M', 10, 0},
                                          {"MustSend", 'C', 1, 0}};
    // MustSend is the last field of the table but leads the key: the order of the expression
    // counts, not that of the record.
    const auto key = Expression::compileKey("MustSend+DDATE+DTIME", sched);
    QVERIFY2(key, key.message().c_str());
    // 1 for MustSend, 8 for DDATE and 14 for DTIME.
    QCOMPARE(key->length(), 23);
    // The leading blank is the deletion flag. DDATE then takes bytes 1 to 8, DTIME 9 to 22,
    // USERNAME 23 to 52, MSG 53 to 62, and MustSend is byte 63.
    std::string image = " 26/12/31" + std::string("10:15:00 AM   ") + std::string(30, ' ') +
                        std::string(10, ' ') + "Y";
    ExprRawRecord record(sched);
    record.set(image, 1);
    std::string out;
    key->key(record, out);
    QCOMPARE(out, std::string("Y26/12/3110:15:00 AM   "));

    // A trimmed part moves what follows it left; the pad goes to the end of the key.
    const auto trimmed = Expression::compileKey("TRIM(DDATE)+MustSend", sched);
    QVERIFY2(trimmed, trimmed.message().c_str());
    // Starting at 1 skips the deletion flag, and eight bytes replace eight, so the fields behind
    // DDATE keep their offsets.
    image.replace(1, 8, "26/1    ");
    record.set(image, 1);
    // The same string still holds the 23 bytes of the first key. The comparison below expects 9,
    // so key() must replace the contents, not append to them.
    trimmed->key(record, out);
    QCOMPARE(out, std::string("26/1Y    "));
}

void ExpressionTest::keyOfShortRecordStaysInBounds()
{
    // A record image cut short (a damaged table) gives blanks, not bytes from beyond it.
    const auto key = Expression::compileKey("UPPER(CODE)+NAME", schema);
    QVERIFY2(key, key.message().c_str());
    const std::string whole = recordImage(false, {"abc de", "x1"});
    ExprRawRecord record(schema);
    // Four bytes leave the deletion flag and "abc", the first three bytes of NAME. CODE would
    // start at byte 9 and is cut off altogether.
    record.set(std::string_view(whole).substr(0, 4), 1);
    std::string out;
    key->key(record, out);
    // CODE adds nothing, so "abc" moves to the front, and the nine blanks after it are the pad at
    // the end that brings the key to 4 + 8 = 12 bytes. It stays in small letters because UPPER
    // covers CODE alone.
    QCOMPARE(out, std::string("abc         "));
}

void ExpressionTest::copiesEvaluateIndependently()
{
    const auto e = Expression::compile("UPPER(NAME)+'!'", schema);
    QVERIFY2(e, e.message().c_str());
    const Expression copy = *e;
    const std::string first = recordImage(false, {"first"});
    const std::string second = recordImage(false, {"second"});
    ExprRawRecord a(schema), b(schema);
    a.set(first, 1);
    b.set(second, 2);
    // Both views are taken before either is read. If the copy shared a result buffer with the
    // original, the second call would overwrite the first result and va would no longer read
    // FIRST.
    const std::string_view va = e->characters(a);
    const std::string_view vb = copy.characters(b);
    QCOMPARE(std::string(va), std::string("FIRST   !"));
    QCOMPARE(std::string(vb), std::string("SECOND  !"));
}

// Columns count from 1 and point at the part to blame: the operator for mismatched operands, the
// argument for a wrong type, the function name for a wrong number of arguments. At the end of the
// text the column is one past the last character, 6 for "(NAME". In NAME = 'a' = 'b' the first
// comparison has already become logical, so the second =, at column 12, is the one refused. LTR
// has three letters and is refused, where four-letter forms such as SUBS and ALLT compile.
void ExpressionTest::compileErrors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // Each row holds a name, the expression and the end of its message. The name is separate here
    // because an expression may be empty or hold a control byte.
    const QList<std::array<const char *, 3>> cases = {
        {"empty", "", "empty expression at column 1"},
        {"blank", "   ", "empty expression at column 1"},
        {"unknown field", "NAME+NOPE", "unknown field NOPE at column 6"},
        {"unknown function", "NAME+FOO(1)", "unknown function FOO at column 6"},
        {"ambiguous abbreviation", "LTR(NAME)", "unknown function LTR at column 1"},
        {"too few arguments", "SUBSTR(NAME)", "SUBSTR takes 2 to 3 arguments, not 1 at column 1"},
        {"too many arguments", "UPPER(NAME,1)", "UPPER takes 1 argument, not 2 at column 1"},
        {"arguments to RECNO", "RECNO(1)", "RECNO takes 0 arguments, not 1 at column 1"},
        {"argument type", "SUBSTR(NAME,'1')",
         "argument 2 of SUBSTR must be numeric, not character at column 13"},
        {"argument type of STR", "STR(NAME)",
         "argument 1 of STR must be numeric, not character at column 5"},
        {"STR width", "STR(QTY,0)", "STR length must be 1 to 255 at column 9"},
        {"STR width too big", "STR(QTY,256)", "STR length must be 1 to 255 at column 9"},
        {"mixed +", "NAME+QTY",
         "operator + needs two character or two numeric operands, not character and numeric at "
         "column 5"},
        {"logical +", "FLAG+FLAG",
         "operator + needs two character or two numeric operands, not logical and logical at "
         "column 5"},
        {"mixed =", "NAME = 1",
         "operator = needs two character or two numeric operands, not character and numeric at "
         "column 6"},
        {"logical =", "FLAG == .T.",
         "operator == needs two character or two numeric operands, not logical and logical at "
         "column 6"},
        {"chained =", "NAME = 'a' = 'b'",
         "operator = needs two character or two numeric operands, not logical and character at "
         "column 12"},
        {".AND. on text", "NAME .AND. FLAG",
         ".AND. needs logical operands, not character and logical at column 6"},
        {".OR. on number", "FLAG .or. QTY",
         ".OR. needs logical operands, not logical and numeric at column 6"},
        {".NOT. on text", ".NOT. NAME", ".NOT. needs a logical operand, not character at column 1"},
        {"memo field", "MEMO = 'x'", "memo field MEMO cannot be used in an expression at column 1"},
        {"date field", "BORN", "date field BORN is not supported in expressions at column 1"},
        {"unclosed paren", "(NAME",
         "expected ')' to close the '(' at column 1, found end of expression at column 6"},
        {"unclosed call", "UPPER(NAME",
         "expected ',' or ')' in the arguments of UPPER, found end of expression at column 11"},
        {"stray )", "NAME)", "unexpected ')' at column 5"},
        {"two operands", "NAME CODE", "unexpected 'CODE' at column 6"},
        {"dangling +", "NAME+", "expected a value, found end of expression at column 6"},
        {"empty argument", "SUBSTR(NAME,,2)", "expected a value, found ',' at column 13"},
        {"unterminated \"", "NAME = \"abc", "string literal without its closing \" at column 8"},
        {"unterminated [", "[abc", "string literal without its closing ] at column 1"},
        {"bare !", "!FLAG", "unexpected character '!' at column 1"},
        {"unknown dotted", "FLAG .XOR. FLAG", "unknown operator beginning with '.' at column 6"},
        {"control byte", "NAME\x01", "unexpected character 0x01 at column 5"},
        {"no exponents", "QTY > 1e9", "unexpected 'e9' at column 8"},
        {"no minus", "QTY > -1", "unexpected character '-' at column 7"},
    };
    for (const auto &c : cases)
        QTest::newRow(c[0]) << QString::fromLatin1(c[1]) << QString::fromLatin1(c[2]);
    // A 1 followed by 400 zeros is 1e400, beyond the largest double, which is about 1.8e308.
    QTest::newRow("huge number") << QString(QStringLiteral("1") + QString(400, u'0'))
                                 << QStringLiteral("number out of range at column 1");
}

void ExpressionTest::compileErrors()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    const std::string bytes = text.toLatin1().toStdString();
    const auto e = Expression::compile(bytes, schema);
    QVERIFY(!e);
    const QString got = QString::fromLatin1(e.message().c_str());
    // Every message quotes the expression first.
    QVERIFY2(got.startsWith(QStringLiteral("expression \"")), qPrintable(got));
    // Matching the end pins both the wording and the column, and shows that nothing follows them.
    // The quoted expression in between is left unchecked.
    QVERIFY2(got.endsWith(message), qPrintable(got));
}

void ExpressionTest::hostileSizesAreRefusedOrHandled()
{
    // Deep nesting is refused before it can exhaust the stack.
    for (const char *open : {"(", ".NOT. ", "UPPER("}) {
        // The three openers stand for three ways to nest: parentheses, a prefix operator and a
        // function call. Each has to count towards the depth limit.
        std::string deep;
        for (int i = 0; i < 100000; ++i)
            deep += open;
        // Nothing is ever closed in this text, so the depth error must be raised on the way in,
        // before the parser could reach the end and complain of a missing parenthesis.
        const auto e = Expression::compile(deep + "NAME", schema);
        QVERIFY(!e);
        QVERIFY2(QByteArray(e.message().c_str()).contains("nesting too deep at column"),
                 e.message().c_str());
    }
    // So is a long quoted text: the message quotes only its beginning.
    {
        const auto e = Expression::compile(std::string(100000, '('), schema);
        QVERIFY(e.message().size() < 200);
    }
    // Long flat chains are fine: they are one node, evaluated without recursion per operand.
    std::string chain = "CODE";
    std::string logic = "FLAG";
    for (int i = 0; i < 10000; ++i) {
        chain += "+CODE";
        logic += ".AND.FLAG";
    }
    const auto longKey = Expression::compile(chain, schema);
    QVERIFY2(longKey, longKey.message().c_str());
    // The first CODE and 10000 more, at 4 bytes each, make 40004 bytes, which is still under the
    // limit of 65535 tested below.
    QCOMPARE(longKey->length(), 4 * 10001);
    const auto longFilter = Expression::compile(logic, schema);
    QVERIFY2(longFilter, longFilter.message().c_str());
    const std::string image = recordImage(false, {"n", "c", "1", "T"});
    ExprRawRecord record(schema);
    record.set(image, 1);
    // CODE holds "c" padded to four bytes, so the first eight bytes show two operands side by
    // side.
    QCOMPARE(longKey->characters(record).substr(0, 8), std::string_view("c   c   "));
    QVERIFY(longFilter->isTrue(record));
    // A character value beyond 65535 bytes is refused.
    std::string tooLong = "NAME";
    // 9001 times 8 bytes is 72008. The limit would already be passed at 8192 names, which make
    // 65536.
    for (int i = 0; i < 9000; ++i)
        tooLong += "+NAME";
    const auto refused = Expression::compile(tooLong, schema);
    QVERIFY(!refused);
    QVERIFY2(QByteArray(refused.message().c_str()).contains("character value longer than 65535"),
             refused.message().c_str());
}

void ExpressionTest::filtersAndKeysInsistOnTheirType()
{
    QVERIFY(Expression::compileFilter("FLAG .AND. NAME = 'a'", schema));
    auto notLogical = Expression::compileFilter("NAME", schema);
    QVERIFY(!notLogical);
    QVERIFY2(QByteArray(notLogical.message().c_str())
                 .endsWith("a filter must be logical, not character at column 1"),
             notLogical.message().c_str());

    QVERIFY(Expression::compileKey("UPPER(NAME)", schema));
    auto numericKey = Expression::compileKey("QTY", schema);
    QVERIFY(!numericKey);
    QVERIFY(QByteArray(numericKey.message().c_str())
                .contains("an index key must be character, not numeric"));
    // The constant 0 makes the length known at compile time, so the empty key is refused before
    // any record is read.
    auto emptyKey = Expression::compileKey("LEFT(NAME,0)", schema);
    QVERIFY(!emptyKey);
    QVERIFY(QByteArray(emptyKey.message().c_str()).contains("1 to 240 bytes long, not 0"));
    // The third argument lowers the longest key allowed from the default 240 to 10; NAME twice
    // needs 16.
    auto longKey = Expression::compileKey("NAME+NAME", schema, 10);
    QVERIFY(!longKey);
    QVERIFY(QByteArray(longKey.message().c_str()).contains("1 to 10 bytes long, not 16"));
}

QTEST_GUILESS_MAIN(ExpressionTest)
#include "ExpressionTest.moc"
