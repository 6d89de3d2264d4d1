#include "DateTestValues.h"
#include "app/send/DateStamps.h"
#include "app/send/MessageBoxText.h"
#include "app/send/MessageLogTexts.h"

#include <QtTest>
#include <clocale>

class StampsTest : public QObject
{
    Q_OBJECT

private slots:
    void messageLogTexts_data();
    void messageLogTexts();
    void logUserName();
    void mainWindowStamps_data();
    void mainWindowStamps();
    void appendWithinLimit_data();
    void appendWithinLimit();
    void patternSeparators_data();
    void patternSeparators();
    void cLocaleSeparators();
    void reportStartDate_data();
    void reportStartDate();
};

void StampsTest::messageLogTexts_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<DateTimeSeparators>("separators");
    QTest::addColumn<QString>("ddate");
    QTest::addColumn<QString>("dtime");
    QTest::newRow("just after midnight")
        << At(2026, 3, 7, 0, 0, 5) << Slash << QStringLiteral("26/03/07")
        << QStringLiteral("12:00:05 AM");
    QTest::newRow("half past noon") << At(2026, 3, 7, 12, 30, 0) << Slash
                                    << QStringLiteral("26/03/07") << QStringLiteral("12:30:00 PM");
    QTest::newRow("before noon") << At(1999, 12, 31, 11, 59, 59) << Slash
                                 << QStringLiteral("99/12/31") << QStringLiteral("11:59:59 AM");
    QTest::newRow("afternoon") << At(2000, 1, 2, 15, 7, 9) << Slash << QStringLiteral("00/01/02")
                               << QStringLiteral("03:07:09 PM");
    QTest::newRow("system separators")
        << At(2026, 11, 20, 23, 4, 1) << Dots << QStringLiteral("26.11.20")
        << QStringLiteral("11.04.01 PM");
}

void StampsTest::messageLogTexts()
{
    QFETCH(QDateTime, now);
    QFETCH(DateTimeSeparators, separators);
    const QStringList lines{QStringLiteral("first"), QStringLiteral("second")};
    const MessageLogTexts texts =
        MakeMessageLogTexts(now, separators, false, QStringLiteral("Ann Lee"), QString(), lines);
    QTEST(texts.ddate, "ddate");
    QTEST(texts.dtime, "dtime");
    QCOMPARE(texts.dtime.size(), 11);
    QCOMPARE(texts.msg, lines);
}

void StampsTest::logUserName()
{
    const QDateTime now = At(2026, 1, 1, 9, 0, 0);
    QCOMPARE(MakeMessageLogTexts(now, Slash, false, QStringLiteral("Ann Lee"),
                                 QStringLiteral("SALES"), {})
                 .username,
             QStringLiteral("Ann Lee"));
    QCOMPARE(MakeMessageLogTexts(now, Slash, true, QStringLiteral("Ann Lee"),
                                 QStringLiteral("SALES"), {})
                 .username,
             QStringLiteral("G:SALES"));
}

void StampsTest::mainWindowStamps_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<DateTimeSeparators>("separators");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("timeOfDay");
    QTest::newRow("midnight") << At(2026, 3, 7, 0, 5, 59) << Slash << QStringLiteral("03/07/26 ")
                              << QStringLiteral("12:05 AM ");
    QTest::newRow("afternoon") << At(2009, 12, 25, 13, 45, 0) << Slash
                               << QStringLiteral("12/25/09 ") << QStringLiteral("01:45 PM ");
    QTest::newRow("system separators")
        << At(2026, 3, 7, 12, 0, 0) << Dots << QStringLiteral("03.07.26 ")
        << QStringLiteral("12.00 PM ");
}

void StampsTest::mainWindowStamps()
{
    QFETCH(QDateTime, now);
    QFETCH(DateTimeSeparators, separators);
    QTEST(DateStampText(now.date(), separators), "date");
    QTEST(TimeOfDayStampText(now.time(), separators), "timeOfDay");
}

void StampsTest::appendWithinLimit_data()
{
    const QString stamp = QStringLiteral("03/07/26 ");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("count");
    QTest::newRow("empty box") << QString() << stamp << 9;
    QTest::newRow("room for part")
        << QString(515, QLatin1Char('a'))
        << QString(515, QLatin1Char('a')) + QStringLiteral("03/07") << 520;
    QTest::newRow("full box unchanged")
        << QString(520, QLatin1Char('a')) << QString(520, QLatin1Char('a')) << 520;
    QTest::newRow("stored message over the limit unchanged")
        << QString(700, QLatin1Char('a')) << QString(700, QLatin1Char('a')) << 700;
    // Five line breaks count ten characters, as the box holds CR LF.
    const QString broken = QString(QString(100, QLatin1Char('a')) + QLatin1Char('\n')).repeated(5) +
                           QStringLiteral("bbbbb");
    QTest::newRow("line breaks count two") << broken << broken + stamp.left(5) << 520;
    QTest::newRow("CR LF counts two")
        << QString(517, QLatin1Char('a')) + QStringLiteral("\r\n")
        << QString(517, QLatin1Char('a')) + QStringLiteral("\r\n0") << 520;
}

void StampsTest::appendWithinLimit()
{
    QFETCH(QString, message);
    QFETCH(QString, result);
    const QString appended = AppendWithinLimit(message, QStringLiteral("03/07/26 "));
    QCOMPARE(appended, result);
    QTEST(MessageBoxLength(appended), "count");
}

void StampsTest::patternSeparators_data()
{
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<QChar>("separator");
    QTest::newRow("C date") << QByteArray("%m/%d/%y") << QChar(u'/');
    QTest::newRow("C time") << QByteArray("%H:%M:%S") << QChar(u':');
    QTest::newRow("dotted") << QByteArray("%d.%m.%Y") << QChar(u'.');
    QTest::newRow("ISO") << QByteArray("%Y-%m-%d") << QChar(u'-');
    QTest::newRow("modifiers") << QByteArray("%Ey/%Om") << QChar(u'/');
    QTest::newRow("literal percent") << QByteArray("%%") << QChar(u'#');
    QTest::newRow("blanks only") << QByteArray("%d %b %Y") << QChar(u'#');
    QTest::newRow("one conversion") << QByteArray("%D") << QChar(u'#');
    QTest::newRow("dangling percent") << QByteArray("%H%") << QChar(u'#');
    QTest::newRow("dangling modifier") << QByteArray("%E") << QChar(u'#');
    QTest::newRow("multi-byte mark") << QByteArray("%Y\xe5\xb9\xb4%m") << QChar(u'#');
}

void StampsTest::patternSeparators()
{
    QFETCH(QByteArray, pattern);
    QTEST(FirstPatternLiteral(pattern.constData(), QLatin1Char('#')), "separator");
}

void StampsTest::cLocaleSeparators()
{
    std::setlocale(LC_TIME, "C");
    const DateTimeSeparators separators = SystemDateTimeSeparators();
    QCOMPARE(separators.date, QChar(u'/'));
    QCOMPARE(separators.time, QChar(u':'));
}

void StampsTest::reportStartDate_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("start");
    QTest::newRow("one day: today") << QDate(2026, 12, 31) << 1 << QStringLiteral("26/12/31");
    QTest::newRow("a week") << QDate(2026, 3, 7) << 7 << QStringLiteral("26/03/01");
    QTest::newRow("over a leap day") << QDate(2028, 3, 1) << 2 << QStringLiteral("28/02/29");
    QTest::newRow("730 days") << QDate(2026, 12, 31) << 730 << QStringLiteral("25/01/01");
    QTest::newRow("back across the century")
        << QDate(2000, 1, 2) << 3 << QStringLiteral("99/12/31");
}

void StampsTest::reportStartDate()
{
    QFETCH(QDate, today);
    QFETCH(int, days);
    QFETCH(QString, start);
    QCOMPARE(LogReportStartDate(today, days, Slash), start);
}

QTEST_GUILESS_MAIN(StampsTest)
#include "StampsTest.moc"
