/*
 * Pins down how times are matched to contest periods and how they become the status text with its
 * countdown. Each _data function fills a table, and the test function of the same name runs once
 * for each row. The rows share one pair of periods, 0500 to 0800 and 1400 to 1700, and name their
 * times outright, so their results do not depend on the clock.
 */
#include "base/ContestPeriods.h"

#include <QtTest>

class TestPeriods : public QObject {
    Q_OBJECT
    const ContestTimes standard{{"0500", "0800"}, {"1400", "1700"}};

private slots:
    // Periods are compared by whole minutes and include their end minute: 080059 is cut to 0800
    // and still lies in period 1, while 080100 is outside. "0" is the answer for no period.
    void periodNumber_data()
    {
        QTest::addColumn<QString>("timestamp");
        QTest::addColumn<QString>("period");
        QTest::newRow("start of first") << "2023-05-01 050000" << "1";
        QTest::newRow("end minute of first, seconds ignored") << "2023-05-01 080059" << "1";
        QTest::newRow("after first") << "2023-05-01 080100" << "0";
        QTest::newRow("start of second") << "2023-05-01 140000" << "2";
        QTest::newRow("before first") << "2023-05-01 045959" << "0";
        QTest::newRow("end of second") << "2023-05-01 170000" << "2";
    }
    void periodNumber()
    {
        QFETCH(QString, timestamp);
        QFETCH(QString, period);
        QCOMPARE(periods::periodNumber(timestamp, standard), period);
    }

    void periodNumberSpecialLists()
    {
        // overlapping periods: the last enclosing one wins
        QCOMPARE(periods::periodNumber("2023-05-01 063000", {{"0500", "0800"}, {"0600", "0700"}}), "2");
        // a period past midnight encloses nothing
        QCOMPARE(periods::periodNumber("2023-05-01 233000", {{"2200", "0200"}}), "0");
        // With no periods at all the answer is "0" as well, not an empty string.
        QCOMPARE(periods::periodNumber("2023-05-01 233000", {}), "0");
    }

    void status_data()
    {
        QTest::addColumn<QString>("utc");
        QTest::addColumn<bool>("autoSubmit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("submissions");
        // Minutes are shown as full minutes plus one: 90 s hold one full minute and give 2, and
        // exactly 3600 s give 61.
        QTest::newRow("90 s before start") << "04:58:30.000" << false << "Zeit bis Beginn: 2 min" << 0;
        QTest::newRow("30 s before start") << "04:59:30.000" << false << "Zeit bis Beginn: 30 sek" << 0;
        QTest::newRow("exact hour left") << "07:00:00.000" << false << "Zeit verbleibend: 61 min" << 0;
        QTest::newRow("fraction dropped") << "07:59:00.500" << false << "Zeit verbleibend: 59 sek" << 0;
        QTest::newRow("between periods") << "10:00:00.000" << false << "Zeit bis Beginn: 241 min" << 0;
        QTest::newRow("after the contest") << "18:00:00.000" << false << "TIRQ 80/40m beendet" << 0;
        // At the exact start the countdown already aims at the next period: 0500 to 1400 is 540
        // minutes, shown as 541.
        QTest::newRow("exact start of first: next countdown") << "05:00:00.000" << false << "Zeit bis Beginn: 541 min" << 0;
        QTest::newRow("exact start of last counts as over") << "14:00:00.000" << false << "TIRQ 80/40m beendet" << 0;
        // A submission is due only briefly after an end: 60.4 s after 0800 gives 1 if autoSubmit
        // is set, 61 s after 1700 gives 0.
        QTest::newRow("first end, submit") << "08:01:00.400" << true << "Zeit bis Beginn: 359 min" << 1;
        QTest::newRow("first end, no submit") << "08:01:00.400" << false << "Zeit bis Beginn: 359 min" << 0;
        QTest::newRow("second end, submit") << "17:01:00.400" << true << "TIRQ 80/40m beendet" << 1;
        QTest::newRow("61 s after end") << "17:01:01.000" << true << "TIRQ 80/40m beendet" << 0;
    }
    void status()
    {
        QFETCH(QString, utc);
        QFETCH(bool, autoSubmit);
        QFETCH(QString, text);
        QFETCH(int, submissions);
        // The time must be built as UTC, or the time zone of the machine would shift each
        // countdown.
        const QDateTime now(QDate(2023, 5, 1), QTime::fromString(utc, "HH:mm:ss.zzz"), Qt::UTC);
        const auto result = periods::contestStatus(now, standard, "TIRQ 80/40m", autoSubmit);
        QCOMPARE(result.text, text);
        QCOMPARE(result.submissionsDue, submissions);
    }

    void statusWithoutPeriodsKeepsText()
    {
        const auto result = periods::contestStatus(QDateTime::currentDateTimeUtc(), {}, "X", true);
        QVERIFY(result.text.isEmpty());
        QCOMPARE(result.submissionsDue, 0);
    }
};

QTEST_GUILESS_MAIN(TestPeriods)
#include "tst_periods.moc"
