// The pure parts of the library: request texts, received input, answers, blocks, status field.

#include "AnswerRecognition.h"
#include "PagingSession.h"
#include "RequestText.h"
#include "StatusField.h"
#include "TapBlock.h"

#include <QtTest>

using namespace tellwav;

// Qt Test calls a slot's _data function first and then runs the slot once for every row, with
// QFETCH reading the row's columns by name. A column's name and type must therefore match in both
// places, since a mismatch shows up only at run time.
class ParsersTest : public QObject
{
    Q_OBJECT
private slots:
    void decimal_data();
    void decimal();
    void speedText_data();
    void speedText();
    void numberText_data();
    void numberText();
    void lists_data();
    void lists();
    void combinedFields();
    void findSubstring();
    void receivedInput();
    void inputWrapsEveryHundred();
    void answers_data();
    void answers();
    void checksum_data();
    void checksum();
    void blockFrame();
    void statusColumns_data();
    void statusColumns();
};

// The rows fix the grammar: blanks and tabs, one optional sign, then digits up to the first other
// character. Text without digits gives 0 and no error, so a caller cannot tell "abc" from "0" by
// the value.
void ParsersTest::decimal_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("value");
    QTest::newRow("plain") << QByteArray("240") << qint64(240);
    QTest::newRow("leading blanks and tab") << QByteArray(" \t 20") << qint64(20);
    QTest::newRow("sign") << QByteArray("-7") << qint64(-7);
    QTest::newRow("plus") << QByteArray("+9") << qint64(9);
    QTest::newRow("stops at non-digit") << QByteArray("12ab3") << qint64(12);
    QTest::newRow("letters only") << QByteArray("abc") << qint64(0);
    QTest::newRow("empty") << QByteArray("") << qint64(0);
    QTest::newRow("sign alone") << QByteArray("-") << qint64(0);
    // Both long texts exceed even 64 bits, so the bound has to hold while digits are added up;
    // clamping a finished 64-bit sum would come too late.
    QTest::newRow("held at upper bound") << QByteArray("99999999999999999999999") << qint64(32767);
    QTest::newRow("held at lower bound") << QByteArray("-99999999999999999999") << qint64(-32768);
}

void ParsersTest::decimal()
{
    QFETCH(QByteArray, text);
    QFETCH(qint64, value);
    // The view is built with an explicit size, so the parser has to stop at the end of the view
    // and not count on a terminator.
    QCOMPARE(ParseDecimal(std::string_view(text.constData(), text.size()), INT16_MIN, INT16_MAX),
             value);
}

// A leading capital N selects 8 data bits without parity and is skipped before the digits;
// anything else means 7 bits with even parity.
void ParsersTest::speedText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("bits");
    QTest::addColumn<char>("parity");
    QTest::newRow("N9600") << QByteArray("N9600") << 9600 << 8 << 'N';
    QTest::newRow("2400") << QByteArray("2400") << 2400 << 7 << 'E';
    // The lower-case n is not the prefix, so the decimal parser meets a letter at once and gives 0
    // baud.
    QTest::newRow("lower-case n") << QByteArray("n9600") << 0 << 7 << 'E';
    QTest::newRow("N alone") << QByteArray("N") << 0 << 8 << 'N';
    QTest::newRow("blank before digits") << QByteArray(" 1200") << 1200 << 7 << 'E';
}

void ParsersTest::speedText()
{
    QFETCH(QByteArray, text);
    QFETCH(int, baud);
    QFETCH(int, bits);
    QFETCH(char, parity);
    const LineSettings s = ParseSpeedText(text.toStdString());
    QCOMPARE(s.baudRate, baud);
    QCOMPARE(int(s.dataBits), bits);
    QCOMPARE(s.parity, parity);
}

// A password counts only up to ten characters. An empty password column means that none was
// accepted from the text, while the one-character marker records that the text ended in a caret.
void ParsersTest::numberText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("firstCaret");
    QTest::addColumn<QByteArray>("number");
    QTest::addColumn<QByteArray>("password");
    // A one-character array keeps the marker distinct from the empty password of the default rows.
    const QByteArray none(1, NoPasswordMarker);
    QTest::newRow("no caret: default")
        << QByteArray("5551234") << false << QByteArray("5551234") << QByteArray();
    QTest::newRow("password") << QByteArray("9,5551234^SECRET") << false << QByteArray("9,5551234")
                              << QByteArray("SECRET");
    QTest::newRow("final caret: none")
        << QByteArray("5551234^") << false << QByteArray("5551234") << none;
    QTest::newRow("ten characters")
        << QByteArray("1^ABCDEFGHIJ") << false << QByteArray("1") << QByteArray("ABCDEFGHIJ");
    QTest::newRow("eleven ignored")
        << QByteArray("1^ABCDEFGHIJK") << false << QByteArray("1") << QByteArray();
    // Every caret is visited: the number ends before the last, the last short rest wins.
    QTest::newRow("two carets") << QByteArray("555^ab^") << false << QByteArray("555^ab") << none;
    // Both rests are too long: 13 characters after the first caret and 11 after the second. No
    // password is taken, yet the number is still cut at the last caret.
    QTest::newRow("two carets, long tail")
        << QByteArray("555^x^ABCDEFGHIJK") << false << QByteArray("555^x") << QByteArray();
    // With FirstCaret the walk ends at once, so later carets belong to the password: "555^ab^cd"
    // gives "555" and "ab^cd", where EveryCaret would cut the number at the second caret.
    QTest::newRow("first caret split")
        << QByteArray("555^ab^cd") << true << QByteArray("555") << QByteArray("ab^cd");
    QTest::newRow("first caret, final") << QByteArray("555^") << true << QByteArray("555") << none;
    QTest::newRow("empty") << QByteArray() << false << QByteArray() << QByteArray();
}

void ParsersTest::numberText()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, firstCaret);
    QFETCH(QByteArray, number);
    QFETCH(QByteArray, password);
    const NumberParts parts = SplitNumberText(
        text.toStdString(), firstCaret ? NumberSplit::FirstCaret : NumberSplit::EveryCaret);
    QCOMPARE(QByteArray::fromStdString(parts.number), number);
    QCOMPARE(QByteArray::fromStdString(parts.password), password);
}

// Splitting overwrites carets with terminators in place, so each row checks the changed text as
// well as the count. With detection on, a caret pair right after the first entry marks a
// broadcast.
void ParsersTest::lists_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("detect");
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("broadcast");
    QTest::addColumn<QByteArray>("pieces"); // the split text, terminators shown as "|"
    QTest::newRow("two") << QByteArray("a^b") << true << 2 << false << QByteArray("a|b");
    // A final caret closes the last entry and does not open an empty one, so the count stays at 2.
    QTest::newRow("final caret") << QByteArray("a^b^") << true << 2 << false << QByteArray("a|b|");
    QTest::newRow("empty") << QByteArray() << true << 0 << false << QByteArray();
    QTest::newRow("one") << QByteArray("hello") << true << 1 << false << QByteArray("hello");
    // Only the first caret of the pair is replaced; the second stays in the text behind the
    // terminator.
    QTest::newRow("broadcast") << QByteArray("Call the office^^") << true << 1 << true
                               << QByteArray("Call the office|^");
    QTest::newRow("broadcast stops walk")
        << QByteArray("a^^b^c") << true << 1 << true << QByteArray("a|^b^c");
    // The pair follows the second entry here, so it encloses an empty third one, and "a", "b", ""
    // and "c" make 4.
    QTest::newRow("later pair is no broadcast")
        << QByteArray("a^b^^c") << true << 4 << false << QByteArray("a|b||c");
    QTest::newRow("ids never broadcast")
        << QByteArray("1^^2") << false << 3 << false << QByteArray("1||2");
    QTest::newRow("ids with final caret")
        << QByteArray("1001^1002^1003^") << false << 3 << false << QByteArray("1001|1002|1003|");
}

void ParsersTest::lists()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, detect);
    QFETCH(int, entries);
    QFETCH(bool, broadcast);
    QFETCH(QByteArray, pieces);
    // SplitList writes into its buffer, so it gets a copy; data() on a non-const QByteArray
    // detaches it and leaves the fetched row unchanged.
    QByteArray copy = text;
    const ListSplit split = SplitList(copy.data(), std::size_t(copy.size()), detect);
    QCOMPARE(split.entries, entries);
    QCOMPARE(split.broadcast, broadcast);
    // Terminators are made visible only after the split, because the comparison covers the whole
    // buffer and not just the text before the first zero.
    QCOMPARE(copy.replace('\0', '|'), pieces);
}

// Fields are separated by bars and found by position, 0 to 12. An empty field keeps its place: the
// double bar after "AT~" makes field 3 empty and leaves the number text in field 4.
void ParsersTest::combinedFields()
{
    auto f = SplitCombinedRequest("COM1|N9600|AT~||555^pw|1^2|80|a^b|log.txt|r1|r2|r3|Y|tail|x");
    QCOMPARE(QByteArray::fromStdString(f[0]), QByteArray("COM1"));
    QCOMPARE(QByteArray::fromStdString(f[3]), QByteArray(""));
    QCOMPARE(QByteArray::fromStdString(f[7]), QByteArray("a^b"));
    QCOMPARE(QByteArray::fromStdString(f[8]), QByteArray("log.txt"));
    QCOMPARE(QByteArray::fromStdString(f[12]), QByteArray("Y")); // "tail|x" is ignored

    // Bars in a path are not protected: "path|with|bars" fills fields 8, 9 and 10, and the log
    // path is just "path".
    auto shortRequest = SplitCombinedRequest("COM2|2400|AT~|ATDT|5|1|20|hi|path|with|bars");
    QCOMPARE(QByteArray::fromStdString(shortRequest[8]), QByteArray("path"));
    QCOMPARE(QByteArray::fromStdString(shortRequest[12]), QByteArray(""));

    // Fields beyond the end of the text come back empty, so they can be read without checking how
    // many were given.
    auto few = SplitCombinedRequest("COM3|2400");
    QCOMPARE(QByteArray::fromStdString(few[1]), QByteArray("2400"));
    QVERIFY(few[2].empty() && few[7].empty());
    QVERIFY(SplitCombinedRequest("")[0].empty());
}

// The return value is the number of places, and the position is that of the first. An empty needle
// matches nowhere and leaves the position untouched, which is why it is set to -1 beforehand.
void ParsersTest::findSubstring()
{
    int position = -1;
    QCOMPARE(FindSubstring("xxOKyyOK", "OK", &position), 2);
    QCOMPARE(position, 2); // the first of two places
    position = -1;
    QCOMPARE(FindSubstring("abc", "", &position), 0);
    QCOMPARE(position, -1);
    QCOMPARE(FindSubstring("abc", "abcd", &position), 0);
    QCOMPARE(FindSubstring("ok", "OK", &position), 0); // case counts
}

void ParsersTest::receivedInput()
{
    char text[InputCapacity + 2] = {};
    std::int16_t length = 0;
    AppendReceivedByte(text, length, 8); // backspace first: still empty
    QCOMPARE(QByteArray(text), QByteArray());
    QCOMPARE(length, std::int16_t(0));
    // The zero is stored as a blank, so it cannot end the text early, and the backspace removes
    // the C. That leaves "AB", a blank and "D", four characters.
    for (unsigned char c : {'A', 'B', '\0', 'C', '\b', 'D'})
        AppendReceivedByte(text, length, c);
    QCOMPARE(QByteArray(text), QByteArray("AB D"));
    QCOMPARE(length, std::int16_t(4));
}

// The length returns to 0 with the hundredth byte, but the text is cleared only when the next byte
// arrives. A reader thus gets one chance to see all hundred characters, and must not take length 0
// for empty text.
void ParsersTest::inputWrapsEveryHundred()
{
    char text[InputCapacity + 2] = {};
    std::int16_t length = 0;
    for (int i = 0; i < 100; ++i)
        AppendReceivedByte(text, length, 'x');
    QCOMPARE(std::strlen(text), std::size_t(100)); // the hundredth still stands
    QCOMPARE(length, std::int16_t(0));
    AppendReceivedByte(text, length, 'O'); // the 101st starts afresh
    AppendReceivedByte(text, length, 'K');
    QCOMPARE(QByteArray(text), QByteArray("OK"));
    // With "OK" already stored, 98 more bytes fill the second hundred, so the wrap is shown to
    // repeat.
    for (int i = 0; i < 98; ++i)
        AppendReceivedByte(text, length, 'y');
    AppendReceivedByte(text, length, 'z'); // the 201st
    QCOMPARE(QByteArray(text), QByteArray("z"));
}

// Result 0 is the expected text, -1 a failed dial, -2 a lost carrier, and 1, 2 and 3 are the
// control bytes 06, 15 and 1E, each followed by a carriage return. The control answers are the
// ones found without being logged.
void ParsersTest::answers_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("logged");
    QTest::newRow("ok after echo")
        << QByteArray("AT\r\r\nOK\r\n") << QByteArray(OkAnswer) << true << 0 << true;
    // The modem's OK counts only once its line feed is in, so an answer that arrives byte by byte
    // stays unrecognised until then.
    QTest::newRow("ok without lf")
        << QByteArray("OK\r") << QByteArray(OkAnswer) << false << 0 << false;
    QTest::newRow("error not recognised")
        << QByteArray("ERROR\r\n") << QByteArray(OkAnswer) << false << 0 << false;
    QTest::newRow("busy not while ok")
        << QByteArray("BUSY\r\n") << QByteArray(OkAnswer) << false << 0 << false;
    QTest::newRow("connect") << QByteArray("ATDT5\r\nCONNECT 2400\r\n") << QByteArray("CONNECT")
                             << true << 0 << true;
    QTest::newRow("no carrier while connect")
        << QByteArray("NO CARRIER\r\n") << QByteArray("CONNECT") << true << -2 << true;
    QTest::newRow("busy") << QByteArray("BUSY\r\n") << QByteArray("CONNECT") << true << -1 << true;
    QTest::newRow("no dialtone") << QByteArray("NO DIALTONE") << QByteArray("CONNECT") << true << -1
                                 << true;
    QTest::newRow("no answer") << QByteArray("NO ANSWER") << QByteArray("CONNECT") << true << -1
                               << true;
    QTest::newRow("no carrier anywhere")
        << QByteArray("x NO CARRIER y") << QByteArray("ID=") << true << -2 << true;
    // The 15 byte arrived first, yet the result is 1: the order of the checks decides, not the
    // order of arrival.
    QTest::newRow("ack before nak")
        << QByteArray("\x15\r\x06\r") << QByteArray("ACK") << true << 1 << false;
    QTest::newRow("nak") << QByteArray("\x15\r") << QByteArray("ACK") << true << 2 << false;
    QTest::newRow("rs") << QByteArray("\x1e\r") << QByteArray("ACK") << true << 3 << false;
    QTest::newRow("nak before rs")
        << QByteArray("\x1e\r\x15\r") << QByteArray("ACK") << true << 2 << false;
    QTest::newRow("ack text itself") << QByteArray("ACK") << QByteArray("ACK") << true << 0 << true;
    QTest::newRow("ack without cr")
        << QByteArray("\x06") << QByteArray("ACK") << false << 0 << false;
    // The same two bytes give 1 while "ACK" is expected, so recognition depends on what is awaited
    // as well as on the input.
    QTest::newRow("ack only counts in block wait")
        << QByteArray("\x06\r") << QByteArray("ID=") << false << 0 << false;
}

void ParsersTest::answers()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    QFETCH(bool, found);
    QFETCH(int, result);
    QFETCH(bool, logged);
    const Recognition r = RecogniseAnswer(input.constData(), expected.constData());
    QCOMPARE(r.found, found);
    // Rows with found set to false carry placeholder zeros in the last two columns, so those are
    // compared only after a match.
    if (found) {
        QCOMPARE(int(r.result), result);
        QCOMPARE(r.logged, logged);
    }
}

// The sum runs from the 02 byte through the 03 byte, and its low twelve bits are sent as three
// characters, each 48 plus four bits. For "123" and "HI" it is 326, or 0x146, which gives "146".
void ParsersTest::checksum_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("sum");
    QTest::newRow("HI") << QByteArray("123") << QByteArray("HI") << QByteArray("146");
    // The sum is 501, or 0x1F5. The middle digit 15 becomes character 63, a question mark, because
    // digits above 9 run on past '9' in ASCII and do not turn into letters.
    QTest::newRow("TEST") << QByteArray("123") << QByteArray("TEST") << QByteArray("1?5");
    QTest::newRow("HELLO WORLD") << QByteArray("123") << QByteArray("HELLO WORLD")
                                 << QByteArray("3=1");
    // Bytes from 128 count by their 7-bit values, as the terminal adds them up.
    QTest::newRow("accented letter")
        << QByteArray("1") << QByteArray("Caf\xe9") << QByteArray("1<3");
    // Each byte counts as 127, so 80 for the frame plus 254 is 334, or 0x14E, and the last digit
    // 14 becomes '>'.
    QTest::newRow("high bytes") << QByteArray("1") << QByteArray("\xff\xff") << QByteArray("14>");
    QByteArray everyHighByte;
    for (int byte = 128; byte <= 255; ++byte)
        everyHighByte += char(byte);
    // 80 for the frame and 0 + 1 + ... + 127 = 8128 for the text: 8208 is 0x2010.
    QTest::newRow("128 to 255") << QByteArray("1") << everyHighByte << QByteArray("010");
}

void ParsersTest::checksum()
{
    QFETCH(QByteArray, id);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, sum);
    const std::string block = BuildTapBlock(id.toStdString(), text.toStdString(), 1);
    // A block ends with three checksum characters and a carriage return, so the sum starts four
    // bytes from the end, whatever the length of the text.
    QCOMPARE(QByteArray::fromStdString(block.substr(block.size() - 4, 3)), sum);
}

void ParsersTest::blockFrame()
{
    // The literals are split after \x02 because a hex escape takes every hex digit that follows:
    // "\x02123" would be read as one oversized escape.
    QCOMPARE(QByteArray::fromStdString(BuildTapBlock("123", "HI", 1)), QByteArray("\x02"
                                                                                  "123\rHI\r\x03"
                                                                                  "146\r"));
    // A third argument of 2 puts "CONT:" before the text. Searching backwards from position 0 can
    // only match at the very start, so this is a prefix test.
    const std::string continued = BuildTapBlock("77", "MORE", 2);
    QVERIFY(continued.rfind("\x02"
                            "77\rCONT:MORE\r\x03",
                            0) == 0);
    // An empty text still keeps its own carriage return, so two of them stand before the 03 byte.
    QCOMPARE(QByteArray::fromStdString(BuildTapBlock("9", "", 1)).left(5), QByteArray("\x02"
                                                                                      "9\r\r\x03"));
    // The text goes out as the caller gave it: only the checksum looks at seven bits.
    QCOMPARE(QByteArray::fromStdString(BuildTapBlock("1", "Caf\xe9", 1)),
             QByteArray("\x02"
                        "1\rCaf\xe9\r\x03"
                        "1<3\r"));
}

// Text is centred as if the field were 60 wide, with the odd blank going to the right: (60 - 13) /
// 2 gives column 23. From 59 characters on the column is 0.
void ParsersTest::statusColumns_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("shown");
    QTest::newRow("Connected.") << QByteArray("Connected.") << 25 << 10;
    QTest::newRow("Initializing") << QByteArray("Initializing") << 24 << 12;
    QTest::newRow("Disconnecting") << QByteArray("Disconnecting") << 23 << 13;
    QTest::newRow("59 characters") << QByteArray(59, 'a') << 0 << 59;
    QTest::newRow("69 characters") << QByteArray(69, 'b') << 0 << 69;
    // At most 69 characters are shown, so the last of the 70 places stays blank even when the text
    // is cut.
    QTest::newRow("75 characters") << QByteArray(75, 'c') << 0 << 69;
    QTest::newRow("empty") << QByteArray() << 30 << 0;
}

void ParsersTest::statusColumns()
{
    QFETCH(QByteArray, text);
    QFETCH(int, column);
    QFETCH(int, shown);
    // One place more than the width, for the terminator.
    char field[StatusFieldWidth + 1];
    ComposeStatusField(field, text.constData());
    QCOMPARE(std::strlen(field), std::size_t(StatusFieldWidth));
    // Blanks fill the field on both sides to its full width, so a shorter text drawn over a longer
    // one leaves no remains. The literal 70 has to agree with StatusFieldWidth.
    const QByteArray expected =
        QByteArray(column, ' ') + text.left(shown) + QByteArray(70 - column - shown, ' ');
    QCOMPARE(QByteArray(field), expected);
}

// No application object is created, because these tests call plain functions and need no event
// loop.
QTEST_APPLESS_MAIN(ParsersTest)
#include "ParsersTest.moc"
