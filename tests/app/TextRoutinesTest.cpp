// The text routines and the debug-mode test.

#include "app/forms/TextRoutines.h"

#include "ScratchDirectory.h"
#include "app/forms/DebugMode.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <cstdint>
#include <limits>

// Checks the string helpers against tables of inputs and expected results, and the debug-mode test
// against a real file system entry. Qt Test runs each routine that has a _data slot once per row
// of it, and QFETCH picks the columns by name, so names and types must agree in both slots. The
// rows pin edge cases as they are, odd ones included, so a change to a helper that alters one of
// them shows up here.
class TextRoutinesTest : public QObject
{
    Q_OBJECT

private slots:
    void properCase_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // The input doubles as the row's name in the test output. fromUtf8 is needed for the
        // accented row.
        const auto row = [](const char *in, const char *out) {
            QTest::newRow(in) << QString::fromUtf8(in) << QString::fromUtf8(out);
        };
        row("john smith", "John Smith");
        // A two-letter word at the end keeps its small letter, while a single letter inside the
        // text (Ann B Smith) and a three-letter last word (Ann Bob) get a capital.
        row("john do", "John do");
        row("ann b smith", "Ann B Smith");
        row("ann bo", "Ann bo");
        row("ann bob", "Ann Bob");
        row("a", "A");
        row(".net users", ".Net Users");
        row(".", ".");
        // After two blanks the next word stays small; after the single blank that follows it,
        // Jones gets its capital.
        row("mc  donald jones", "Mc  donald Jones");
        row("JOHN", "JOHN");
        row("élan", "élan");
        row("", "");
        // An apostrophe and a hyphen start no new word; blanks do.
        row("mary o'neil-smith", "Mary O'neil-smith");
    }

    void properCase()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(ProperCase(input), expected);
    }

    void rightTrim_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("trailing blanks") << QStringLiteral("abc   ") << QStringLiteral("abc");
        // The expected value is a null QString; QCOMPARE takes null and empty strings as equal.
        QTest::newRow("only blanks") << QStringLiteral("   ") << QString();
        QTest::newRow("inner blank stays") << QStringLiteral("a b ") << QStringLiteral("a b");
        QTest::newRow("tab stays") << QStringLiteral("a\t") << QStringLiteral("a\t");
        QTest::newRow("leading blanks stay") << QStringLiteral("  a") << QStringLiteral("  a");
        QTest::newRow("empty") << QString() << QString();
    }

    void rightTrim()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(RightTrim(input), expected);
    }

    void zeroPad_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("expected");
        QTest::newRow("7/2") << 7 << 2 << QStringLiteral("07");
        QTest::newRow("12/2") << 12 << 2 << QStringLiteral("12");
        QTest::newRow("123/2") << 123 << 2 << QStringLiteral("123");
        QTest::newRow("0/3") << 0 << 3 << QStringLiteral("000");
        QTest::newRow("width 0") << 5 << 0 << QStringLiteral("5");
        QTest::newRow("negative width") << 5 << -4 << QStringLiteral("5");
        // This value has no positive counterpart in 32 bits, so it cannot be padded by negating it
        // first. Its text has 11 characters, more than the width of 2, and comes back whole.
        QTest::newRow("most negative")
            << std::numeric_limits<std::int32_t>::min() << 2 << QStringLiteral("-2147483648");
        // The width is capped at 200: 199 zeros and the digit, not 4999 zeros.
        QTest::newRow("width above 200") << 9 << 5000 << QString(199, u'0') + u'9';
    }

    void zeroPad()
    {
        QFETCH(int, value);
        QFETCH(int, width);
        QFETCH(QString, expected);
        QCOMPARE(ZeroPad(value, width), expected);
    }

    void stripDashesAndCrToBlankWorkInPlace_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("stripped");
        QTest::addColumn<QByteArray>("blanked");
        QTest::newRow("dashes") << QByteArray("1-2-3") << QByteArray("123") << QByteArray("1-2-3");
        QTest::newRow("only dashes") << QByteArray("---") << QByteArray() << QByteArray("---");
        QTest::newRow("CR LF pairs")
            << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nb\r\n") << QByteArray("a \nb \n");
        QTest::newRow("empty") << QByteArray() << QByteArray() << QByteArray();
        QTest::newRow("longer than 3099")
            << QByteArray(5000, '-') + "x" << QByteArray("x") << QByteArray(5000, '-') + "x";
    }

    void stripDashesAndCrToBlankWorkInPlace()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, stripped);
        QFETCH(QByteArray, blanked);
        // data() detaches the copy, so the writes below leave input as it was for the second
        // routine.
        QByteArray a = input;
        StripDashes(a.data());
        // Stripping moves the terminating zero forward but cannot change the size the QByteArray
        // holds, so the text is read again up to that zero. Blanking keeps the length, and b is
        // compared whole.
        QCOMPARE(QByteArray(a.constData()), stripped);
        QByteArray b = input;
        CrToBlank(b.data());
        QCOMPARE(b, blanked);
        StripDashes(nullptr);
        CrToBlank(nullptr);
    }

    void debugModeFollowsTheMarkerFile()
    {
        const tellwave::test::ScratchDirectory dir;
        QVERIFY(dir.isValid());
        QVERIFY(!IsDebugMode());
        // The name is relative, so the marker belongs in the current directory, where the check
        // above needs none to exist yet.
        QFile marker(QStringLiteral("debug"));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        QVERIFY(IsDebugMode());
        QVERIFY(QFile::remove(QStringLiteral("debug")));
        // The answer changes within one process, so IsDebugMode has to look again at each call and
        // not keep its first result.
        QVERIFY(!IsDebugMode());
        QVERIFY(QDir().mkdir(QStringLiteral("debug")));
        QVERIFY(!IsDebugMode()); // a directory is not the marker
    }
};

QTEST_APPLESS_MAIN(TextRoutinesTest)
#include "TextRoutinesTest.moc"
