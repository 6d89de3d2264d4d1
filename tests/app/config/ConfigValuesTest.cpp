/*
 * Checks how configuration text becomes values: the rules for leaving the retries and delay
 * fields, whole-number parsing, the pulse-dial flag and the COM port read at start-up. All but the
 * last work on plain strings and share no state. The COM port test goes through a real
 * "pager.ini", so it sets up a scratch Windows directory before it reads or writes the profile.
 */
#include "ScratchDirectory.h"
#include "app/config/ConfigurationValues.h"
#include "app/config/ProfileAccess.h"

#include <QtTest>

using namespace tellwave::config;

class TestConfigValues : public QObject
{
    Q_OBJECT

private slots:
    void fieldRules_data();
    void fieldRules();
    void wholeNumberBounds_data();
    void wholeNumberBounds();
    void pulseDial();
    void startupComPort();
};

// Each typed text goes through both rules. Retries turn a whole number of 0 or less into 3 and
// keep the rest, even "abc". The delay keeps only whole numbers from 4 up and turns the rest into
// 10, so 3 becomes 10 and 4 stays.
void TestConfigValues::fieldRules_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("retries");
    QTest::addColumn<QString>("delay");

    QTest::newRow("zero") << "0"
                          << "3"
                          << "10";
    QTest::newRow("negative") << "-2"
                              << "3"
                              << "10";
    QTest::newRow("not a number") << "abc"
                                  << "abc"
                                  << "10";
    QTest::newRow("empty") << ""
                           << ""
                           << "10";
    QTest::newRow("three") << "3"
                           << "3"
                           << "10";
    QTest::newRow("four") << "4"
                          << "4"
                          << "4";
    QTest::newRow("five") << "5"
                          << "5"
                          << "5";
    QTest::newRow("decimal") << "1.5"
                             << "1.5"
                             << "10";
    QTest::newRow("blank padded zero") << " 0 "
                                       << "3"
                                       << "10";
    // Blanks are ignored when the number is judged but are not removed from the result.
    QTest::newRow("blank padded kept as typed") << " 7"
                                                << " 7"
                                                << " 7";
    // Too large for an int, so it counts as no number: retries keep it, the delay replaces it.
    QTest::newRow("beyond int") << "99999999999"
                                << "99999999999"
                                << "10";
}

void TestConfigValues::fieldRules()
{
    QFETCH(QString, typed);
    QFETCH(QString, retries);
    QFETCH(QString, delay);
    QCOMPARE(deliveryRetriesOnExit(typed), retries);
    QCOMPARE(directMesgDelayOnExit(typed), delay);
}

// The edges of int from both sides. The 0 in rows without a number is a filler that is not
// compared.
void TestConfigValues::wholeNumberBounds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<int>("value");

    QTest::newRow("int max") << "2147483647" << true << 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int, so negating it would give a
    // wider type.
    QTest::newRow("int min") << "-2147483648" << true << int(-2147483647 - 1);
    QTest::newRow("past max") << "2147483648" << false << 0;
    QTest::newRow("past min") << "-2147483649" << false << 0;
    QTest::newRow("plus sign") << "+6" << true << 6;
    QTest::newRow("sign alone") << "-" << false << 0;
    QTest::newRow("inner blank") << "1 2" << false << 0;
    QTest::newRow("leading zeros") << "0000000000012" << true << 12;
}

void TestConfigValues::wholeNumberBounds()
{
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    QFETCH(int, value);
    const auto n = wholeNumber(text);
    QCOMPARE(n.has_value(), isNumber);
    // The optional may be read only when it holds a value.
    if (isNumber)
        QCOMPARE(*n, value);
}

// Only the exact text "1" means pulse. Unlike the number fields, blanks around it are not ignored.
void TestConfigValues::pulseDial()
{
    QVERIFY(pulseDialFromText(u"1"));
    for (const auto *text : {"", "0", "yes", " 1", "01", "1 ", "true"})
        QVERIFY2(!pulseDialFromText(QString::fromLatin1(text)), text);
    QCOMPARE(pulseDialText(true), QStringLiteral("1"));
    QCOMPARE(pulseDialText(false), QStringLiteral("0"));
}

// Without a file the result is empty, and a stored text comes back unchecked.
void TestConfigValues::startupComPort()
{
    tellwave::test::ScratchWindowsDirectory windir;
    QVERIFY(windir.isValid());

    QCOMPARE(StartupComPort(), QString());
    QVERIFY(writeProfileKey(Key::ComPort, u"not a port").ok);
    QCOMPARE(StartupComPort(), QStringLiteral("not a port"));

    QFile file(windir.filePath(QStringLiteral("pager.ini")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The whole file is compared: one written key creates its section and nothing else.
    QCOMPARE(file.readAll(), QByteArray("[System]\nComPort=not a port\n"));
}

QTEST_GUILESS_MAIN(TestConfigValues)
#include "ConfigValuesTest.moc"
