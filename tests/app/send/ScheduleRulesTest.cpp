/*
 * Checks the rules for picking a time to send and for judging a stored one. The hour and minute
 * travel as box texts with a PM flag: they are filled from the clock, stepped by arrows and turned
 * into a time by PickedTime. ScheduledDateText and ScheduledTimeText write the day and time with
 * given separators, and JudgeScheduled reads texts of that form back and compares them with a
 * moment passed in. No test depends on the real clock, and the separators from DateTestValues.h
 * are constants.
 */
#include "app/send/ScheduleRules.h"

#include "DateTestValues.h"

#include <QtTest>

// Makes the verdict usable as a column type in verdicts_data. The macro has to stand at global
// scope, ahead of the first use of the type as a column.
Q_DECLARE_METATYPE(ScheduleVerdict)

class ScheduleRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void boxesForNow_data();
    void boxesForNow();
    void spinSteps_data();
    void spinSteps();
    void spinRefusesNonNumbers();
    void monthArrowsAndLabel_data();
    void monthArrowsAndLabel();
    void storedTexts_data();
    void storedTexts();
    void pickedTimeRefusals_data();
    void pickedTimeRefusals();
    void verdicts_data();
    void verdicts();
};

void ScheduleRulesTest::boxesForNow_data()
{
    // Hour 0 shows as 12 AM and hour 12 as 12 PM; later hours lose 12, so 15:07 gives 03 and PM.
    // Both texts are padded to two digits.
    QTest::addColumn<QTime>("now");
    QTest::addColumn<QString>("hour");
    QTest::addColumn<QString>("minute");
    QTest::addColumn<bool>("pm");
    QTest::newRow("00:40") << QTime(0, 40) << "12"
                           << "40" << false;
    QTest::newRow("12:05") << QTime(12, 5) << "12"
                           << "05" << true;
    QTest::newRow("15:07") << QTime(15, 7) << "03"
                           << "07" << true;
    QTest::newRow("09:00") << QTime(9, 0) << "09"
                           << "00" << false;
}

void ScheduleRulesTest::boxesForNow()
{
    QFETCH(QTime, now);
    const TwelveHourFields fields = TwelveHourFieldsOf(now);
    QTEST(fields.hour, "hour");
    QTEST(fields.minute, "minute");
    QTEST(fields.pm, "pm");
}

void ScheduleRulesTest::spinSteps_data()
{
    // AM and PM change between 11 and 12, not between 12 and 01: 11 AM up gives 12 PM, while 12 PM
    // up gives 01 PM. Minutes wrap from 59 to 00 without touching the hour, and pmAfter is not
    // compared in their rows.
    QTest::addColumn<bool>("hourBox");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("pm");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("pmAfter");
    QTest::newRow("11 AM up") << true << "11" << false << true << "12" << true;
    QTest::newRow("12 PM up") << true << "12" << true << true << "01" << true;
    QTest::newRow("12 AM down") << true << "12" << false << false << "11" << true;
    QTest::newRow("01 PM down") << true << "01" << true << false << "12" << true;
    QTest::newRow("05 AM up") << true << "05" << false << true << "06" << false;
    QTest::newRow("59 up") << false << "59" << false << true << "00" << false;
    QTest::newRow("00 down") << false << "00" << true << false << "59" << true;
    // A single typed digit is accepted, and the result comes back padded.
    QTest::newRow("7 up") << false << "7" << false << true << "08" << false;
}

void ScheduleRulesTest::spinSteps()
{
    QFETCH(bool, hourBox);
    QFETCH(QString, text);
    QFETCH(bool, pm);
    QFETCH(bool, up);
    if (hourBox) {
        const auto spun = SpinHour(text, pm, up);
        // A failed check leaves the test here, so an empty result is not dereferenced below.
        QVERIFY(spun);
        QTEST(spun->hour, "result");
        QTEST(spun->pm, "pmAfter");
    } else {
        const auto spun = SpinMinute(text, up);
        QVERIFY(spun);
        QTEST(*spun, "result");
    }
}

void ScheduleRulesTest::spinRefusesNonNumbers()
{
    // Text that is no number yields no result instead of counting as zero, and x5 is not read as
    // 5. The caller can then show the message with the text as typed.
    QVERIFY(!SpinHour(QString(), false, true));
    QVERIFY(!SpinMinute(QStringLiteral("x5"), false));
    QCOMPARE(InvalidIntegerText(QStringLiteral("x5")),
             QStringLiteral("'x5' is not a valid integer value"));
}

void ScheduleRulesTest::monthArrowsAndLabel_data()
{
    // A day the new month lacks becomes that month's last day: 31 January goes to 28 February
    // 1997, or to 29 February in 2024. Stepping on from December also raises the year.
    QTest::addColumn<QDate>("from");
    QTest::addColumn<int>("step");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("label");
    QTest::newRow("31 Jan next") << QDate(1997, 1, 31) << 1 << QDate(1997, 2, 28)
                                 << "February, 1997";
    QTest::newRow("31 Jan next, leap")
        << QDate(2024, 1, 31) << 1 << QDate(2024, 2, 29) << "February, 2024";
    QTest::newRow("31 Mar back") << QDate(1997, 3, 31) << -1 << QDate(1997, 2, 28)
                                 << "February, 1997";
    QTest::newRow("Dec next") << QDate(1997, 12, 15) << 1 << QDate(1998, 1, 15) << "January, 1998";
}

void ScheduleRulesTest::monthArrowsAndLabel()
{
    QFETCH(QDate, from);
    QFETCH(int, step);
    const QDate to = StepMonth(from, step);
    QTEST(to, "to");
    QTEST(MonthLabelText(to), "label");
}

void ScheduleRulesTest::storedTexts_data()
{
    // The stored date is year, month and day with two digits each, so 7 March 1997 is 97/03/07.
    // The time uses 24 hours and zero seconds: 12 AM becomes 00, 12 PM stays 12, and 03 PM becomes
    // 3 + 12 = 15.
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("hour");
    QTest::addColumn<QString>("minute");
    QTest::addColumn<bool>("pm");
    QTest::addColumn<DateTimeSeparators>("separators");
    QTest::addColumn<QString>("ddate");
    QTest::addColumn<QString>("dtime");
    QTest::newRow("12 AM, 7 March 1997") << QDate(1997, 3, 7) << "12"
                                         << "00" << false << Slash << "97/03/07"
                                         << "00:00:00";
    QTest::newRow("3:05 PM") << QDate(2026, 12, 31) << "03"
                             << "05" << true << Slash << "26/12/31"
                             << "15:05:00";
    QTest::newRow("12 PM") << QDate(2000, 1, 2) << "12"
                           << "30" << true << Slash << "00/01/02"
                           << "12:30:00";
    // Both separators are replaced, the one in the date and the one in the time.
    QTest::newRow("system separators") << QDate(2026, 11, 20) << "11"
                                       << "59" << true << Dots << "26.11.20"
                                       << "23.59.00";
}

void ScheduleRulesTest::storedTexts()
{
    QFETCH(QDate, day);
    QFETCH(QString, hour);
    QFETCH(QString, minute);
    QFETCH(bool, pm);
    QFETCH(DateTimeSeparators, separators);
    const auto time = PickedTime(hour, minute, pm);
    QVERIFY(time);
    QTEST(ScheduledDateText(day, separators), "ddate");
    QTEST(ScheduledTimeText(*time, separators), "dtime");
}

void ScheduleRulesTest::pickedTimeRefusals_data()
{
    // Hours run from 1 to 12 and minutes from 0 to 59. Hour 0 is refused although midnight is
    // stored as 00, because the box shows it as 12 AM.
    QTest::addColumn<QString>("hour");
    QTest::addColumn<QString>("minute");
    QTest::newRow("hour 0") << "00"
                            << "10";
    QTest::newRow("hour 13") << "13"
                             << "10";
    QTest::newRow("minute 60") << "10"
                               << "60";
    QTest::newRow("empty hour") << ""
                                << "10";
    QTest::newRow("blank minute") << "10"
                                  << "  ";
}

void ScheduleRulesTest::pickedTimeRefusals()
{
    QFETCH(QString, hour);
    QFETCH(QString, minute);
    QVERIFY(!PickedTime(hour, minute, true));
    // The message quotes both boxes as typed, even when blank, and puts the month first without
    // padding: hour 00 and minute 10 give '3/7/1997 00:10:00 PM'.
    QCOMPARE(
        InvalidDateTimeText(QDate(1997, 3, 7), hour, minute, true),
        QStringLiteral("'3/7/1997 %1:%2:00 PM' is not a valid date and time").arg(hour, minute));
}

void ScheduleRulesTest::verdicts_data()
{
    QTest::addColumn<QString>("ddate");
    QTest::addColumn<QString>("dtime");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<ScheduleVerdict>("verdict");
    const QDateTime check = At(2026, 3, 7, 14, 5, 0);
    QTest::newRow("14:05 at 14:04:55")
        << "26/03/07"
        << "14:05:00" << At(2026, 3, 7, 14, 4, 55) << ScheduleVerdict::Wait;
    // The scheduled second itself already counts as due. The row also shows that year 26 is read
    // as 2026, as the day has to match.
    QTest::newRow("14:05 at 14:05:00") << "26/03/07"
                                       << "14:05:00" << check << ScheduleVerdict::Send;
    // A page that is late on its own day is still sent.
    QTest::newRow("14:05 at 14:07:30")
        << "26/03/07"
        << "14:05:00" << At(2026, 3, 7, 14, 7, 30) << ScheduleVerdict::Send;
    // A record of an earlier day is dropped instead of sent late, although this one is less than a
    // day old. The date is what decides.
    QTest::newRow("yesterday") << "26/03/06"
                               << "23:59:00" << check << ScheduleVerdict::DeleteUnsent;
    QTest::newRow("last year") << "25/12/31"
                               << "00:00:00" << check << ScheduleVerdict::DeleteUnsent;
    // The day must be compared before the time: 01:00 is earlier than 14:05 on the clock, yet the
    // page is not due.
    QTest::newRow("tomorrow, earlier hour") << "26/03/08"
                                            << "01:00:00" << check << ScheduleVerdict::Wait;
    // Trailing blanks from a stored field must not make the time unreadable.
    QTest::newRow("padded field") << "26/03/07"
                                  << "14:05:00  " << check << ScheduleVerdict::Send;
    QTest::newRow("bad date") << "26/13/07"
                              << "14:05:00" << check << ScheduleVerdict::Unreadable;
    // The separators must be those passed to JudgeScheduled, here slashes. A record written with
    // dots is reported as unreadable, not deleted as past.
    QTest::newRow("other separator") << "26.03.07"
                                     << "14:05:00" << check << ScheduleVerdict::Unreadable;
    QTest::newRow("bad time") << "26/03/07"
                              << "25:00:00" << check << ScheduleVerdict::Unreadable;
    QTest::newRow("blank record") << ""
                                  << "" << check << ScheduleVerdict::Unreadable;
}

void ScheduleRulesTest::verdicts()
{
    QFETCH(QString, ddate);
    QFETCH(QString, dtime);
    QFETCH(QDateTime, now);
    QTEST(JudgeScheduled(ddate, dtime, now, Slash), "verdict");
}

QTEST_GUILESS_MAIN(ScheduleRulesTest)
#include "ScheduleRulesTest.moc"
