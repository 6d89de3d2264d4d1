/*
 * Table-driven Qt tests for reading, changing and checking entries in profile text held in memory.
 * Qt Test pairs each slot with the one of the same name plus "_data", runs it once per row, and
 * QFETCH takes that row's columns by name. Reading and writing are first checked apart against
 * exact expected results, then chained so that written text goes back through the reader. The last
 * pair checks which entries are refused, and most of its rows follow from how the reader splits
 * lines.
 */
#include "platform/profile/ProfileText.h"

#include <QTest>

using namespace twprofile;

// Qt Test finds the private slots through the meta-object, so a data slot must keep the exact name
// of its test; a misspelt one would leave QFETCH without its column.
class TestProfileText : public QObject
{
    Q_OBJECT
private slots:
    void readsLikeWindows_data();
    void readsLikeWindows();
    void writeChangesOnlyItsKey_data();
    void writeChangesOnlyItsKey();
    void writtenEntriesReadBack_data();
    void writtenEntriesReadBack();
    void refusesEntriesThatWouldNotReadBack_data();
    void refusesEntriesThatWouldNotReadBack();
};

// The value column counts only where found is true. The empty text is a filler in the not-found
// rows, but the real expected result in the "empty value" row.
void TestProfileText::readsLikeWindows_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("value");

    QTest::newRow("plain") << QByteArray("[System]\nComPort=COM2\n") << "System"
                           << "ComPort" << true << "COM2";
    QTest::newRow("section and key ignore case")
        << QByteArray("[SYSTEM]\ncomport=COM2\n") << "system"
        << "COMPORT" << true << "COM2";
    // Blanks go at both ends of the line, the section name, the key and the value, while those
    // inside stay: "  COM 2  " reads as "COM 2".
    QTest::newRow("blanks around line, key and value")
        << QByteArray("  [ System ]  \n\t ComPort \t=  COM 2  \n") << "System"
        << "ComPort" << true << "COM 2";
    QTest::newRow("CR LF line ends")
        << QByteArray("[System]\r\nComPort=COM2\r\nX=1\r\n") << "System"
        << "ComPort" << true << "COM2";
    QTest::newRow("no trailing line end") << QByteArray("[System]\nComPort=COM2") << "System"
                                          << "ComPort" << true << "COM2";
    // A semicolon starts a comment only at the head of a line, as the next row shows; modem
    // strings may contain one.
    QTest::newRow("semicolon inside a value is kept")
        << QByteArray("[System]\nModemInitString=ATZ;E0 ; not a comment\n") << "System"
        << "ModemInitString" << true << "ATZ;E0 ; not a comment";
    QTest::newRow("comment line is no key") << QByteArray("[System]\n;ComPort=COM9\n") << "System"
                                            << "ComPort" << false << "";
    // Quotes are how a value keeps its outer blanks: the two spaces on each side survive here,
    // while unquoted ones are trimmed.
    QTest::newRow("double quotes removed") << QByteArray("[S]\nK=\"  padded  \"\n") << "S"
                                           << "K" << true << "  padded  ";
    QTest::newRow("single quotes removed") << QByteArray("[S]\nK='x'\n") << "S"
                                           << "K" << true << "x";
    QTest::newRow("unmatched quote kept") << QByteArray("[S]\nK=\"x\n") << "S"
                                          << "K" << true << "\"x";
    // The single quote is both the first and the last character of the value, so a test of the two
    // ends alone would mistake it for a pair.
    QTest::newRow("lone quote kept") << QByteArray("[S]\nK=\"\n") << "S"
                                     << "K" << true << "\"";
    QTest::newRow("empty value") << QByteArray("[S]\nK=\n") << "S"
                                 << "K" << true << "";
    QTest::newRow("value keeps later equals signs") << QByteArray("[S]\nK=a=b\n") << "S"
                                                    << "K" << true << "a=b";
    QTest::newRow("first duplicate key wins") << QByteArray("[S]\nK=first\nK=second\n") << "S"
                                              << "K" << true << "first";
    // [s] names the same section as [S], yet the two are not merged: the search ends with the
    // first one, so K under the second is not found.
    QTest::newRow("first duplicate section wins")
        << QByteArray("[S]\nA=1\n[T]\n[s]\nK=later\n") << "S"
        << "K" << false << "";
    QTest::newRow("key of another section") << QByteArray("[A]\nK=1\n[B]\nJ=2\n") << "B"
                                            << "K" << false << "";
    QTest::newRow("key before any section") << QByteArray("K=1\n[S]\n") << "S"
                                            << "K" << false << "";
    QTest::newRow("line without equals is no key") << QByteArray("[S]\nK\n") << "S"
                                                   << "K" << false << "";
    // Without a closing bracket the name runs to the end of the line, so "[S" still opens section
    // S.
    QTest::newRow("section without closing bracket") << QByteArray("[S\nK=1\n") << "S"
                                                     << "K" << true << "1";
    QTest::newRow("text after closing bracket ignored")
        << QByteArray("[S] ; the port\nK=1\n") << "S"
        << "K" << true << "1";
    // The three mark bytes stand before the bracket; if they were not skipped, the first line
    // would not be seen as a header.
    QTest::newRow("byte order mark skipped") << QByteArray("\xEF\xBB\xBF[S]\nK=1\n") << "S"
                                             << "K" << true << "1";
    QTest::newRow("UTF-8 value") << QByteArray("[UserInfo]\nYourName=J\xC3\xBCrgen\n") << "UserInfo"
                                 << "YourName" << true << QString::fromUtf8("Jürgen");
    // A lone FC byte followed by "r" is not valid UTF-8, so the reader has to fall back to
    // Latin-1. This row and the one above expect the same text from different bytes.
    QTest::newRow("Latin-1 value") << QByteArray("[UserInfo]\nYourName=J\xFCrgen\n") << "UserInfo"
                                   << "YourName" << true << QString::fromUtf8("Jürgen");
    QTest::newRow("empty file") << QByteArray() << "S"
                                << "K" << false << "";
    QTest::newRow("garbage") << QByteArray("\0\0\xff]]==[\n=\n[", 15) << "S"
                             << "K" << false << "";
}

// QCOMPARE leaves the slot when it fails, so the optional is dereferenced only after it is known
// to hold a value.
void TestProfileText::readsLikeWindows()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(bool, found);
    QFETCH(QString, value);

    const std::optional<QString> read = findProfileValue(contents, section, key);
    QCOMPARE(read.has_value(), found);
    if (found)
        QCOMPARE(*read, value);
}

// Both the before and after columns hold the whole text, so a stray change anywhere, even in a
// line end, fails the row.
void TestProfileText::writeChangesOnlyItsKey_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    // With no line end to copy, new lines end in LF.
    QTest::newRow("new file") << QByteArray() << "System"
                              << "ComPort"
                              << "COM1" << QByteArray("[System]\nComPort=COM1\n");
    // The changed line is rebuilt from the stored key name and the new value. "  comport = COM1 ;
    // old" becomes "comport=COM3": the indent, the blanks around the equals sign and "; old",
    // which the reader counts as part of the value, all go.
    QTest::newRow("replace keeps comments, stored name and the rest")
        << QByteArray("; settings\n[System]\n  comport = COM1 ; old\nOutsideLine=9\n") << "SYSTEM"
        << "ComPort"
        << "COM3" << QByteArray("; settings\n[System]\ncomport=COM3\nOutsideLine=9\n");
    // The writer must change the same duplicate that the reader returns, or the new value would
    // never be read back.
    QTest::newRow("replace only the first duplicate")
        << QByteArray("[S]\nK=1\nK=2\n[S]\nK=3\n") << "S"
        << "K"
        << "9" << QByteArray("[S]\nK=9\nK=2\n[S]\nK=3\n");
    // The key goes after the last line that is not blank, here the comment, so the blank line
    // still separates the section from [T].
    QTest::newRow("new key after the section's last line, before blank lines")
        << QByteArray("[S]\nA=1\n; note\n\n[T]\nB=2\n") << "S"
        << "K"
        << "v" << QByteArray("[S]\nA=1\n; note\nK=v\n\n[T]\nB=2\n");
    // The unfinished last line gets its line end first; otherwise the result would be "A=1K=v".
    QTest::newRow("new key in the last section without a line end")
        << QByteArray("[S]\nA=1") << "S"
        << "K"
        << "v" << QByteArray("[S]\nA=1\nK=v\n");
    QTest::newRow("new key under a bare header at the end") << QByteArray("[S]") << "S"
                                                            << "K"
                                                            << "v" << QByteArray("[S]\nK=v\n");
    QTest::newRow("new section after a blank line")
        << QByteArray("[S]\nA=1\n") << "UserInfo"
        << "YourName"
        << "Ann" << QByteArray("[S]\nA=1\n\n[UserInfo]\nYourName=Ann\n");
    // Two line ends are added before the header, one to finish "A=1" and one for the blank line.
    QTest::newRow("new section after a last line without end")
        << QByteArray("[S]\nA=1") << "T"
        << "K"
        << "v" << QByteArray("[S]\nA=1\n\n[T]\nK=v\n");
    QTest::newRow("CR LF kept for new lines and for changed ones")
        << QByteArray("[S]\r\nA=1\r\n") << "S"
        << "A"
        << "2" << QByteArray("[S]\r\nA=2\r\n");
    QTest::newRow("CR LF new section") << QByteArray("[S]\r\nA=1\r\n") << "T"
                                       << "K"
                                       << "v" << QByteArray("[S]\r\nA=1\r\n\r\n[T]\r\nK=v\r\n");
    // The first line ends in LF, so the new "C=3" does too, while "A=1" keeps its CR LF.
    QTest::newRow("mixed line ends: each kept, new ones like the first")
        << QByteArray("[S]\nA=1\r\nB=2\n") << "S"
        << "C"
        << "3" << QByteArray("[S]\nA=1\r\nB=2\nC=3\n");
    // The FC byte must come through as it is. Decoding the whole text and encoding it again as
    // UTF-8 would turn it into C3 BC in a line nobody asked to change.
    QTest::newRow("Latin-1 line elsewhere left byte for byte")
        << QByteArray("[UserInfo]\nYourName=J\xFCrgen\n[System]\nComPort=COM1\n") << "System"
        << "ComPort"
        << "COM2" << QByteArray("[UserInfo]\nYourName=J\xFCrgen\n[System]\nComPort=COM2\n");
    // A line with only an equals sign is no key, but it is not blank either, so the new key goes
    // below it.
    QTest::newRow("odd lines kept") << QByteArray("junk\n[S]\nno equals here\n=\n") << "S"
                                    << "K"
                                    << "v" << QByteArray("junk\n[S]\nno equals here\n=\nK=v\n");
}

void TestProfileText::writeChangesOnlyItsKey()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);

    QCOMPARE(setProfileValue(before, section, key, value), after);
}

void TestProfileText::writtenEntriesReadBack_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << "COM1";
    QTest::newRow("semicolons and equals") << "AT&F;E0=1";
    QTest::newRow("empty") << "";
    QTest::newRow("non-ASCII") << QString::fromUtf8("Zoë Ødegård");
    QTest::newRow("long") << QString(1000, u'x');
}

// The value takes both ways through the writer: YourName exists and is replaced, FaxTel does not
// and is added. ComPort is checked last to show that an earlier section came through both writes
// unchanged.
void TestProfileText::writtenEntriesReadBack()
{
    QFETCH(QString, value);
    const QByteArray start("[System]\nComPort=COM4\n[UserInfo]\nYourName=old\n");
    const QByteArray once = setProfileValue(start, u"UserInfo", u"YourName", value);
    const QByteArray twice = setProfileValue(once, u"UserInfo", u"FaxTel", value);
    // The "missing" fallback turns a lost key into a plain mismatch, and keeps it apart from a key
    // stored with an empty value, which one of the rows uses.
    QCOMPARE(findProfileValue(twice, u"UserInfo", u"YourName").value_or(QStringLiteral("missing")),
             value);
    QCOMPARE(findProfileValue(twice, u"UserInfo", u"FaxTel").value_or(QStringLiteral("missing")),
             value);
    QCOMPARE(findProfileValue(twice, u"System", u"ComPort").value_or(QStringLiteral("missing")),
             QStringLiteral("COM4"));
}

void TestProfileText::refusesEntriesThatWouldNotReadBack_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("refused");

    // The one accepted row; without it, a check that refused everything would pass.
    QTest::newRow("ordinary") << "System"
                              << "ComPort"
                              << "COM1" << false;
    // Written as it stands, this value would take two lines, and the second would be read as a
    // section header.
    QTest::newRow("line break in value would add a section") << "System"
                                                             << "ComPort"
                                                             << "COM1\n[System]" << true;
    QTest::newRow("carriage return in value") << "S"
                                              << "K"
                                              << "a\rb" << true;
    QTest::newRow("line break in key") << "S"
                                       << "K\nX"
                                       << "v" << true;
    // The line would be "A=B=v", which the reader splits at the first equals sign into key A and
    // value "B=v".
    QTest::newRow("equals in key") << "S"
                                   << "A=B"
                                   << "v" << true;
    // The line ";K=v" would be read as a comment, so the key could not be found again.
    QTest::newRow("comment-like key") << "S"
                                      << ";K"
                                      << "v" << true;
    // The line "[K=v" would open a section, since a header counts even without its closing
    // bracket.
    QTest::newRow("section-like key") << "S"
                                      << "[K"
                                      << "v" << true;
    // The header "[S]x]" would read back as section S, because the text after the first closing
    // bracket is ignored.
    QTest::newRow("bracket in section") << "S]x"
                                        << "K"
                                        << "v" << true;
    // The reader trims keys, so the blank in front could not be told from mere indentation.
    QTest::newRow("padded key") << "S"
                                << " K"
                                << "v" << true;
    QTest::newRow("empty key") << "S"
                               << ""
                               << "v" << true;
    QTest::newRow("empty section") << ""
                                   << "K"
                                   << "v" << true;
}

// An empty problem text means the entry is accepted, hence the negation before comparing with
// refused.
void TestProfileText::refusesEntriesThatWouldNotReadBack()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, refused);
    QCOMPARE(!profileEntryProblem(section, key, value).isEmpty(), refused);
}

// No application object is created, as nothing here needs an event loop. The moc include that
// follows is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestProfileText)
#include "ProfileTextTest.moc"
