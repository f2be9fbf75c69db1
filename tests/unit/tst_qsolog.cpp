/*
 * Checks the contact log and the band table it is used with. The log keeps its records in order of
 * insertion, treats an insert under a known id as an edit, derives the next id from the ids it
 * holds, and carries a stamp that tells views whether they may simply append. Most cases build a
 * small log with record(), change it and look at ids, records or stamp afterwards. The band cases
 * only look up frequencies and names in the standard table.
 */
#include "log/BandTable.h"
#include "log/QsoLog.h"

#include <QtTest>

namespace {
// Builds a full record of twelve fields in which only id and time vary. The fields are given by
// position, so their order here must match the field indexes such as qso::Time.
QsoRecord record(const QString &id, const QString &time = "2023-05-01 071502")
{
    return {id, time, "OE3ABC", "80", "SSB", "59", "59", "AM", "", "", "", ""};
}
} // namespace

class TestQsoLog : public QObject {
    Q_OBJECT
private slots:
    // The next id is the largest id still present plus one, or "0" for an empty log. Gaps are not
    // filled: without 0, the ids 1 and 2 give 3. The ids are strings but must be compared as
    // numbers, since as text "9" would beat "10" and the next id would be 10, which is taken.
    void idAllocation_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<QString>("next");
        QTest::newRow("empty log") << QStringList{} << QStringList{} << "0";
        QTest::newRow("0 1 2") << QStringList{"0", "1", "2"} << QStringList{} << "3";
        QTest::newRow("largest deleted is reused") << QStringList{"0", "1", "2"} << QStringList{"2"} << "2";
        QTest::newRow("gap stays") << QStringList{"0", "1", "2"} << QStringList{"0"} << "3";
        QTest::newRow("compared as numbers") << QStringList{"9", "10"} << QStringList{} << "11";
    }
    void idAllocation()
    {
        QFETCH(QStringList, ids);
        QFETCH(QStringList, removed);
        QFETCH(QString, next);
        QsoLog log;
        for (const QString &id : ids)
            log.insert(record(id));
        // remove() reports whether the id was found, so a mistyped id in a row fails here and not
        // in the comparison below.
        for (const QString &id : removed)
            QVERIFY(log.remove(id));
        QCOMPARE(log.nextId(), next);
    }

    void insertionOrderIsKept()
    {
        QsoLog log;
        // The ids are neither sorted as numbers nor as text, so a log that sorted them in either
        // way would be noticed.
        for (const char *id : {"5", "1", "10", "2"})
            log.insert(record(id));
        log.insert(record("1", "2023-05-01 090000")); // an edit keeps its place
        log.remove("10");
        // The extra parentheses are needed: the preprocessor would take the commas inside the
        // braces as separators of macro arguments.
        QCOMPARE(log.ids(), (QVector<QString>{"5", "1", "2"}));
        // Record 1 is still the one with id "1" after the edit, and it holds the new time.
        QCOMPARE(log.records().at(1).at(qso::Time), QString("2023-05-01 090000"));
    }

    // A time on the contest day is cut to hours and minutes; on any other day the date stays in
    // front. An empty contest date matches no day, so the date is shown then too.
    void displayForm_data()
    {
        QTest::addColumn<QString>("timestamp");
        QTest::addColumn<QString>("contestDate");
        QTest::addColumn<QString>("shown");
        QTest::newRow("contest day") << "2023-05-01 071502" << "2023-05-01" << "07:15";
        QTest::newRow("other day") << "2023-05-02 071502" << "2023-05-01" << "2023-05-02 07:15";
        QTest::newRow("no contest date") << "2023-05-01 140000" << "" << "2023-05-01 14:00";
    }
    void displayForm()
    {
        QFETCH(QString, timestamp);
        QFETCH(QString, contestDate);
        QFETCH(QString, shown);
        const QsoRecord original = record("0", timestamp);
        const QsoRecord row = qso::displayRow(original, contestDate);
        QCOMPARE(row.at(qso::Time), shown);
        QCOMPARE(original.at(qso::Time), timestamp); // the record itself is untouched
    }

    // Views follow the log by its stamp: only appends may keep it, and a copy
    // never shares it with the original.
    void stampChangesOnAllButAppends_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("kept");
        QTest::newRow("append") << "append" << true;
        QTest::newRow("edit") << "edit" << false;
        QTest::newRow("remove") << "remove" << false;
        QTest::newRow("remove unknown id") << "remove unknown" << true;
        QTest::newRow("clear") << "clear" << false;
        QTest::newRow("copy assigned") << "assign" << false;
    }
    void stampChangesOnAllButAppends()
    {
        QFETCH(QString, change);
        QFETCH(bool, kept);
        QsoLog log;
        log.insert(record("0"));
        log.insert(record("1"));
        // The stamp is taken after two inserts, so only the one change named by the row lies
        // between it and the comparison.
        const quint64 before = log.stamp();
        if (change == "append")
            log.insert(record("2"));
        else if (change == "edit")
            log.insert(record("0", "2023-05-01 090000"));
        else if (change == "remove")
            log.remove("1");
        else if (change == "remove unknown")
            log.remove("7");
        else if (change == "clear")
            log.clear();
        else if (change == "assign")
            log = QsoLog(log);
        QCOMPARE(log.stamp() == before, kept);

        // Copy construction is checked after each change: the copy has the same ids and next id
        // but a stamp of its own, so a view of one log cannot mistake the other for it.
        const QsoLog copy = log;
        QVERIFY(copy.stamp() != log.stamp());
        QCOMPARE(copy.ids(), log.ids());
        QCOMPARE(copy.nextId(), log.nextId());
    }

    // Both edges belong to the band: 7200000 Hz is still in 40, one hertz more is in no band and
    // gives an empty string. Frequencies need qint64, as 2450000000 exceeds the largest 32-bit
    // int, 2147483647.
    void bandLookup_data()
    {
        QTest::addColumn<qint64>("hertz");
        QTest::addColumn<QString>("band");
        QTest::newRow("upper edge of 40") << qint64(7200000) << "40";
        QTest::newRow("just above 40") << qint64(7200001) << "";
        QTest::newRow("lower edge of 80") << qint64(3500000) << "80";
        QTest::newRow("13cm beyond 32 bits") << qint64(2450000000LL) << "13cm";
        QTest::newRow("zero") << qint64(0) << "";
    }
    void bandLookup()
    {
        QFETCH(qint64, hertz);
        QFETCH(QString, band);
        QCOMPARE(BandTable::standard().bandOf(hertz), band);
    }

    void bandTableHasNoEmptyBand()
    {
        const BandTable table = BandTable::standard();
        QCOMPARE(table.names().size(), 14);
        // bandOf() answers an empty string for no band, so the empty string must not be the name
        // of a band.
        QVERIFY(!table.contains(QString()));
        QCOMPARE(table.frequencies("2m").defaultFrequency, qint64(144150000));
    }
};

QTEST_GUILESS_MAIN(TestQsoLog)
#include "tst_qsolog.moc"
