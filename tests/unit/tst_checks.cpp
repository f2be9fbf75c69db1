/*
 * Checks the rules that judge contacts and help while a call is typed: duplicates within a contest
 * period, proposed exchanges, partial call matches and marks for implausible fields. Small logs
 * are written as one-line texts that makeLog turns into records, and results are turned back into
 * short texts, so the data rows can be read without knowing the types. Faster implementations are
 * held against a plain one that gives the expected answer: PeriodLookup against
 * periods::periodNumber, SearchBuffer against QString::contains and the call sign test against a
 * regular expression.
 */
#include "base/ContestPeriods.h"
#include "log/DupeCheck.h"
#include "stats/PartialCalls.h"
#include "log/KnownCallIndex.h"
#include "log/SearchBuffer.h"
#include "stats/LogIndex.h"
#include "log/PeriodLookup.h"

#include <QtTest>

namespace {

// Both edges belong to a period, so 0500 and 0800 are inside and 0801 is not. All times outside
// the two periods count together as one more period.
const ContestTimes kTimes{{"0500", "0800"}, {"1400", "1700"}};

// A log from lines "HHMM CALL BAND MODE [EXCHANGE]", ids 0, 1, 2, ...
QsoLog makeLog(const QStringList &lines)
{
    QsoLog log;
    // Each line needs at least four words, since at() must not go past the end; only the exchange
    // may be missing and then becomes AM. "0512 OE3ABC 80 SSB" gives the time "2024-04-27 051200".
    // All contacts fall on the same day.
    for (const QString &line : lines) {
        const QStringList f = line.split(QLatin1Char(' '));
        const QString id = log.nextId();
        log.insert({id, "2024-04-27 " + f.at(0) + "00", f.at(1), f.at(2), f.at(3), "59", "59",
                    f.value(4, "AM"), "", "OE3XYZ", "", ""});
    }
    return log;
}

// The keys are the valid exchange codes, so AM passes the table test and XX does not.
contest::DistrictTable districts()
{
    contest::DistrictTable table;
    table.insert("AM", {"AMSTETTEN", "OE3"});
    table.insert("WIE", {"WIEN", "OE1"});
    table.insert("HA", {"HALLEIN", "OE 2"});
    return table;
}

// "-" for a plain record, "D" for a duplicate, in log order.
QString flagText(const QVector<bool> &flags)
{
    QString text;
    for (bool dupe : flags)
        text += dupe ? QLatin1Char('D') : QLatin1Char('-');
    return text;
}

// "Y:", "G:" or "P:" (yellow, green, plain) and the line.
QStringList lineTexts(const QVector<partialcalls::PartialCallLine> &lines)
{
    QStringList texts;
    for (const auto &line : lines) {
        // Any colour other than yellow and green is written as "P:", so the known call OE3ABX
        // without a colour becomes "P:OE3ABX".
        const char *colour = line.colour == partialcalls::PartialCallLine::Yellow  ? "Y:"
                             : line.colour == partialcalls::PartialCallLine::Green ? "G:"
                                                                                : "P:";
        texts.append(QLatin1String(colour) + line.text());
    }
    return texts;
}

} // namespace

class TestChecks : public QObject {
    Q_OBJECT
private slots:
    // A contact is a duplicate if an earlier one has the same call, band, mode and period. The
    // first of them stays unmarked.
    void duplicateRule_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("flags");
        // 05:10 and 07:50 both lie in 0500-0800, so the second is a duplicate although more than
        // two hours have passed.
        QTest::newRow("same period") << QStringList{"0510 OE3ABC 80 SSB", "0750 OE3ABC 80 SSB"} << "-D";
        QTest::newRow("other period") << QStringList{"0510 OE3ABC 80 SSB", "1420 OE3ABC 80 SSB"} << "--";
        QTest::newRow("both period edges belong to the period")
            << QStringList{"0500 OE3ABC 80 SSB", "0800 OE3ABC 80 SSB"} << "-D";
        QTest::newRow("08:01 is outside") << QStringList{"0800 OE3ABC 80 SSB", "0801 OE3ABC 80 SSB"} << "--";
        // 08:01 lies before the second period and 23:59 after it, yet both are outside and
        // therefore in the same group.
        QTest::newRow("outside every period is one period")
            << QStringList{"0801 OE3ABC 80 SSB", "2359 OE3ABC 80 SSB"} << "-D";
        QTest::newRow("/P is another call") << QStringList{"0510 OE3ABC 80 SSB", "0511 OE3ABC/P 80 SSB"} << "--";
        // The second contact differs from the first in the band and the third differs from it in
        // the mode; one difference is enough.
        QTest::newRow("other band, other mode")
            << QStringList{"0510 OE3ABC 80 SSB", "0511 OE3ABC 40 SSB", "0512 OE3ABC 80 CW"} << "---";
        // Every repeat is marked, not only the second contact, and a changed exchange does not
        // prevent it.
        QTest::newRow("exchange plays no part")
            << QStringList{"0510 OE3ABC 80 SSB AM", "0511 OE3ABC 80 SSB WIE", "0512 OE3ABC 80 SSB AM"} << "-DD";
    }
    void duplicateRule()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, flags);
        QsoLog log = makeLog(lines);
        // The flags are taken before updateDupeState writes to the log; afterwards the marks in
        // the records have to tell the same.
        QCOMPARE(flagText(dupecheck::duplicateFlags(log, kTimes)), flags);

        dupecheck::updateDupeState(log, kTimes);
        QString marks;
        for (const QsoRecord &record : log.records())
            marks += record.at(qso::Dupe) == "DUPE" ? QLatin1Char('D') : QLatin1Char('-');
        QCOMPARE(marks, flags);
    }

    void deletingTheFirstOfTwoClearsTheMark()
    {
        QsoLog log = makeLog({"0510 OE3ABC 80 SSB", "0520 OE1AA 80 SSB", "0530 OE3ABC 80 SSB"});
        // The return value lists the ids whose mark changed, not all duplicates.
        QCOMPARE(dupecheck::updateDupeState(log, kTimes), QStringList{"2"});
        QCOMPARE(log.value("2").at(qso::Dupe), QString("DUPE"));
        QVERIFY(log.remove("0"));
        // With record 0 gone, record 2 is the first contact with this call. It loses its mark and
        // is reported again because the field changed.
        QCOMPARE(dupecheck::updateDupeState(log, kTimes), QStringList{"2"});
        QCOMPARE(log.value("2").at(qso::Dupe), QString());
        // Removing a record does not renumber the others.
        QCOMPARE(log.ids(), (QVector<QString>{"1", "2"}));
    }

    void oldTrueFalseMarksAreRewritten()
    {
        QsoLog log = makeLog({"0510 OE3ABC 80 SSB", "0530 OE3ABC 80 SSB"});
        QsoRecord first = log.value("0");
        first[qso::Dupe] = "False";
        log.insert(first);
        QsoRecord second = log.value("1");
        second[qso::Dupe] = "True";
        log.insert(second);
        // Both ids are reported although neither verdict changes: "False" becomes an empty field
        // and "True" becomes "DUPE", so both records were rewritten.
        QCOMPARE(dupecheck::updateDupeState(log, kTimes), (QStringList{"0", "1"}));
        QCOMPARE(log.value("0").at(qso::Dupe), QString());
        QCOMPARE(log.value("1").at(qso::Dupe), QString("DUPE"));
        QCOMPARE(log.value("1").at(qso::Comment), QString()); // other fields untouched
        QCOMPARE(log.value("1").at(qso::Operator), QString("OE3XYZ"));
    }

    // The lookup reads the period edges once; it must answer like the shared rule.
    void periodLookupAgreesWithThePeriodRule()
    {
        // Besides the usual periods there are no periods at all, a whole day, two overlapping ones
        // (08:30 lies in both) and a set with an impossible hour and non-numeric texts before a
        // valid period.
        const QVector<ContestTimes> sets{kTimes,
                                         {},
                                         {{"0000", "2359"}},
                                         {{"0500", "0900"}, {"0800", "1000"}}, // overlap: the last one wins
                                         {{"2500", "0800"}, {"x", "y"}, {"1400", "1700"}}};
        for (const ContestTimes &times : sets) {
            const PeriodLookup lookup(times);
            // Going through all 1440 minutes covers both sides of each edge. The seconds vary to
            // show that they do not matter: minute 480 gives the stamp "2024-04-27 080008",
            // because 480 % 59 is 8.
            for (int minute = 0; minute < 24 * 60; ++minute) {
                const QString stamp = QStringLiteral("2024-04-27 %1%2%3")
                                          .arg(minute / 60, 2, 10, QLatin1Char('0'))
                                          .arg(minute % 60, 2, 10, QLatin1Char('0'))
                                          .arg(minute % 59, 2, 10, QLatin1Char('0'));
                QCOMPARE(lookup.periodText(stamp), periods::periodNumber(stamp, times));
            }
            // Stamps without a usable time: an empty one, one that ends after the date, and a text
            // as long as a real stamp but without digits.
            for (const QString &odd : {QString(), QString("2024-04-27"), QString("garbage text here")})
                QCOMPARE(lookup.periodText(odd), periods::periodNumber(odd, times));
        }
    }

    // autoSet says that the exchange now in the field was filled in automatically. A contact found
    // in the log gives Set; without one the field is cleared if it was filled automatically and
    // kept if it was typed.
    void exchangeAutoFill_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("autoSet");
        // The action travels as an int, a column type that Qt Test can already store and print.
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("exchange");
        const QStringList log{"0510 OE1AA 80 SSB WIE", "0520 OE3ABC 80 SSB AM", "0530 OE3ABC 40 SSB HA"};
        // OE3ABC was logged with AM at 05:20 and with HA at 05:30; the earlier contact decides.
        QTest::newRow("first contact of the call") << log << "OE3ABC" << false << int(LogIndex::AutoFill::Set) << "AM";
        // The log has no contact with OE3ABC/P, so the one with OE3ABC supplies the exchange.
        QTest::newRow("base call of a /P") << log << "OE3ABC/P" << false << int(LogIndex::AutoFill::Set) << "AM";
        // Here the portable call was worked first, so its HA wins over the AM of the base call. An
        // exact match has no priority.
        QTest::newRow("the earlier of full and base call")
            << QStringList{"0510 OE3ABC/P 80 SSB HA", "0520 OE3ABC 80 SSB AM"} << "OE3ABC/P" << true
            << int(LogIndex::AutoFill::Set) << "HA";
        QTest::newRow("one more letter takes an auto-filled exchange back")
            << log << "OE3ABCD" << true << int(LogIndex::AutoFill::Clear) << "";
        QTest::newRow("a typed exchange stays") << log << "OE3ABCD" << false << int(LogIndex::AutoFill::Keep) << "";
        // An empty log gives Keep even for an automatic exchange, whereas a filled log without a
        // match would give Clear.
        QTest::newRow("an empty log touches nothing")
            << QStringList{} << "OE3ABC" << true << int(LogIndex::AutoFill::Keep) << "";
    }
    void exchangeAutoFill()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, typed);
        QFETCH(bool, autoSet);
        QFETCH(int, action);
        QFETCH(QString, exchange);
        const LogIndex index(makeLog(lines));
        const LogIndex::AutoFill fill = index.exchangeAutoFill(typed, autoSet);
        QCOMPARE(int(fill.action), action);
        QCOMPARE(fill.exchange, exchange);
    }

    void appendedContactIsFoundLikeARebuiltOne()
    {
        QsoLog log = makeLog({"0510 OE3ABC 80 SSB AM"});
        LogIndex index(log);
        // The first line repeats the contact that is already in the index, so that the two new
        // contacts get the ids 1 and 2 and continue the numbering.
        const QsoLog more = makeLog({"0510 OE3ABC 80 SSB AM", "0520 OE5XY 2m FM HA", "0530 OE5XY 40 SSB WIE"});
        index.append(more.value("1"));
        index.append(more.value("2"));
        // The result is the position in the log, counted from 0. OE5XY was added at 1 and 2, and
        // the first one counts.
        QCOMPARE(index.firstContact("OE5XY"), 1);
        QCOMPARE(index.exchangeAutoFill("OE5XY", false).exchange, QString("HA"));
        QCOMPARE(index.size(), 3);
    }

    // The buffer finds what a text-by-text search finds, wherever the rarest
    // character of the pattern lies and however the texts border each other.
    void searchBufferFindsWhatEachTextHolds_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("pattern");
        // The order matters for the rows about borders: DL3OE is directly followed by OE3.
        const QStringList calls{"OE3ABC", "OE1XYZ", "DL3OE", "OE3", "AAAA", "XOE3", "OE3OE3"};
        QTest::newRow("common start") << calls << "OE3";
        QTest::newRow("rare character last") << calls << "XYZ";
        QTest::newRow("rare character first") << calls << "ZOE";
        // DL3OE and OE3 joined would give exactly this pattern, so a buffer without a proper
        // border between texts would report a match.
        QTest::newRow("across two texts is no match") << calls << "DL3OEOE3";
        QTest::newRow("end of one, start of the next") << calls << "OEO";
        // AAA occurs twice in AAAA, overlapping, but the text may be listed only once.
        QTest::newRow("repeated character") << calls << "AAA";
        QTest::newRow("the whole last text") << calls << "OE3OE3";
        QTest::newRow("longer than any text") << calls << "OE3ABCDEF";
        QTest::newRow("beyond ASCII") << QStringList{"OE3ÄBC", "ÄÄ"} << "ÄB";
        QTest::newRow("nothing") << calls << "QQ";
    }
    void searchBufferFindsWhatEachTextHolds()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, pattern);
        QVector<int> expected;
        // The plain search, text by text, supplies the expected positions: for "OE3" they are 0,
        // 3, 5 and 6.
        for (int i = 0; i < texts.size(); ++i) {
            if (texts.at(i).contains(pattern))
                expected.append(i);
        }
        // the same pattern searched again after more texts, after other patterns,
        // and after the buffer was cleared
        SearchBuffer buffer;
        // Seven texts give 3, so the first search sees positions 0 to 2 only.
        const int half = int(texts.size()) / 2;
        for (int i = 0; i < half; ++i)
            buffer.append(texts.at(i));
        // For "OE3" only position 0 is left here, as the other matches are added later.
        QCOMPARE(buffer.containing(pattern), expected.mid(0, std::count_if(expected.cbegin(), expected.cend(),
                                                                           [half](int i) { return i < half; })));
        for (int i = half; i < texts.size(); ++i)
            buffer.append(texts.at(i));
        // A buffer that simply returned its earlier answer would miss the texts added since.
        QCOMPARE(buffer.containing(pattern), expected);
        // Ten other searches in between, so that the answer must not depend on the pattern having
        // been searched last.
        for (int i = 0; i < 10; ++i)
            buffer.containing(QString::number(i));
        QCOMPARE(buffer.containing(pattern), expected);
        buffer.clear();
        buffer.append(QStringLiteral("-"));
        // This search finds nothing in the new content; neither this empty answer nor the one from
        // before the clearing may survive the texts added next.
        QCOMPARE(buffer.containing(pattern), QVector<int>());
        for (const QString &text : texts)
            buffer.append(text);
        // The "-" now occupies position 0, so each match moves up by one: 0, 3, 5 and 6 become 1,
        // 4, 6 and 7.
        QVector<int> shifted;
        for (int i : expected)
            shifted.append(i + 1);
        QCOMPARE(buffer.containing(pattern), shifted);

        // narrowed down from what the parts of the pattern found, with texts
        // appended after those searches
        SearchBuffer narrowed;
        for (int i = 0; i < half; ++i)
            narrowed.append(texts.at(i));
        // Both parts of the pattern are searched at each split: for "OE3" these are "O" and "E3",
        // then "OE" and "3". A text holding the pattern holds its parts too, so their results may
        // narrow the search, but only for the texts present at that time.
        for (qsizetype k = 1; k < pattern.size(); ++k) {
            narrowed.containing(pattern.left(k));
            narrowed.containing(pattern.mid(k));
        }
        for (int i = half; i < texts.size(); ++i)
            narrowed.append(texts.at(i));
        QCOMPARE(narrowed.containing(pattern), expected);
    }

    void partialCallLines_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("two characters show nothing") << "OE" << QStringList{};
        // Each contact in the log gets its own line, in log order, so OE3ABC appears twice as
        // worked. The known calls follow, also including those already worked.
        QTest::newRow("worked first, then known")
            << "OE3A"
            << QStringList{"Y:WORKED: OE3ABC [AM 05:12 auf 80m SSB]", "Y:WORKED: OE3ABD [WIE 14:05 auf 2m CW]",
                           "Y:WORKED: OE3ABC [AM 14:30 auf 40m CW]", "P:OE3ABC", "P:OE3ABX"};
        // OE1XYZ is not among the known calls, so only the worked line appears.
        QTest::newRow("substring anywhere") << "XYZ" << QStringList{"Y:WORKED: OE1XYZ [HA 07:59 auf 70cm FM]"};
        // With a question mark the log is not shown at all, although OE3ABC was worked.
        QTest::newRow("? matches known calls only")
            << "OE?ABC" << QStringList{"P:OE1ABC", "P:OE3ABC", "P:OE5ABC"};
        // OE3ABC has two characters between OE and BC, and the question mark covers only one.
        QTest::newRow("? stands for exactly one character") << "OE?BC" << QStringList{};
        QTest::newRow("? with a short stretch after it")
            << "OE?AB" << QStringList{"P:OE1ABC", "P:OE3ABC", "P:OE3ABX", "P:OE5ABC"};
        // The pattern may begin in the middle of a call, as in OE1ABC, where it covers 1ABC. ABC1
        // does not fit because no character precedes its ABC. The order is that of the list, not
        // of the alphabet.
        QTest::newRow("? at the front") << "?ABC" << QStringList{"P:OE1ABC", "P:OE3ABC", "P:OE5ABC", "P:DL1ABC"};
        QTest::newRow("nothing fits") << "OE9Q" << QStringList{};
    }
    void partialCallLines()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, lines);
        // A band that is just a number is shown in metres, 80 as 80m, while 2m and 70cm stay as
        // written.
        const LogIndex log(makeLog({"0512 OE3ABC 80 SSB AM", "1405 OE3ABD 2m CW WIE", "0759 OE1XYZ 70cm FM HA",
                                    "1430 OE3ABC 40 CW AM"}));
        // OE3ABC is listed twice to show that a known call is offered only once.
        const KnownCallIndex known({"OE1ABC", "OE3ABC", "OE3ABX", "OE5ABC", "DL1ABC", "OE3ABC", "ABC1"});
        QCOMPARE(lineTexts(partialcalls::partialCallLines(typed, log, known)), lines);
    }

    void errorMarks_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("exchange");
        QTest::addColumn<QString>("dupe");
        QTest::addColumn<bool>("hasRegex");
        QTest::addColumn<QString>("regex");
        QTest::addColumn<QVector<int>>("columns");
        const QVector<int> none;
        const QVector<int> call{qso::Callsign};
        const QVector<int> exch{qso::Exchange};
        const QVector<int> dupe{qso::Dupe};
        QTest::newRow("plausible") << "OE3ABC" << "AM" << "" << false << "" << none;
        QTest::newRow("short suffix") << "OE1A" << "AM" << "" << false << "" << none;
        QTest::newRow("/P") << "OE3ABC/P" << "AM" << "" << false << "" << none;
        // DL1ABC has the shape of a call sign; the mark comes from the missing OE.
        QTest::newRow("valid but not OE") << "DL1ABC" << "AM" << "" << false << "" << call;
        QTest::newRow("OE1 has no suffix") << "OE1" << "AM" << "" << false << "" << call;
        QTest::newRow("no digit") << "OEABC" << "AM" << "" << false << "" << call;
        QTest::newRow("exchange outside the table") << "OE3ABC" << "XX" << "" << false << "" << exch;
        QTest::newRow("empty exchange") << "OE3ABC" << "" << "" << false << "" << exch;
        // The expression replaces the table: 3100 is not a code in it and still passes, while AM
        // fails in the next row.
        QTest::newRow("regex fits, table plays no part") << "OE3ABC" << "3100" << "" << true << "^[0-9]{4}$" << none;
        QTest::newRow("table code that misses the regex") << "OE3ABC" << "AM" << "" << true << "^[0-9]{4}$" << exch;
        QTest::newRow("regex ignores letter case") << "OE3ABC" << "AM" << "" << true << "^am$" << none;
        // An expression that cannot be compiled leaves the exchange unmarked, and the table does
        // not step in, although it lacks XX.
        QTest::newRow("broken regex judges nothing") << "OE3ABC" << "XX" << "" << true << "[" << none;
        QTest::newRow("DUPE") << "OE3ABC" << "AM" << "DUPE" << false << "" << dupe;
        QTest::newRow("old True") << "OE3ABC" << "AM" << "True" << false << "" << dupe;
        QTest::newRow("old False") << "OE3ABC" << "AM" << "False" << false << "" << none;
        // The columns come in the order call, exchange, duplicate. The lower-case "dupe" shows
        // that letter case does not matter.
        QTest::newRow("all three") << "DL1ABC" << "XX" << "dupe" << false << ""
                                   << QVector<int>{qso::Callsign, qso::Exchange, qso::Dupe};
    }
    void errorMarks()
    {
        QFETCH(QString, call);
        QFETCH(QString, exchange);
        QFETCH(QString, dupe);
        QFETCH(bool, hasRegex);
        QFETCH(QString, regex);
        QFETCH(QVector<int>, columns);
        QsoLog log;
        log.insert({"7", "2024-04-27 051000", call, "80", "SSB", "59", "59", exchange, "", "", dupe, ""});

        QCOMPARE(dupecheck::implausibleColumns(log.value("7"), districts(),
                                               dupecheck::exchangeRegex(hasRegex, regex)),
                 columns);
        // errorMarks has to give one mark for each implausible column, with the id of the record
        // and in the same column order.
        QVector<dupecheck::ErrorMark> expected;
        for (int column : columns)
            expected.append({"7", column});
        QCOMPARE(dupecheck::errorMarks(log, districts(), hasRegex, regex), expected);
    }

    // The call-sign test is written out by hand for speed; it must find what the
    // pattern finds.
    void callPatternAgreesWithTheExpression()
    {
        const QRegularExpression pattern("[a-zA-Z0-9]{1,3}[0-9][a-zA-Z0-9]{0,3}[a-zA-Z]",
                                         QRegularExpression::CaseInsensitiveOption);
        // The pattern is not anchored, so a fitting stretch anywhere is enough: OE3/DL1AB passes
        // through DL1AB. OE/1A fails because the digit needs a letter or digit directly before it,
        // and OEÄ1A because Ä is not in the ranges; a test that accepts any Unicode letter would
        // differ here.
        const QStringList calls{"OE1",       "OE1A",     "OE12",     "OE1234",   "OE12345A", "OE1ABCD",
                                "OE/1A",     "OE1/A",    "OE-1A",    "OEX9",     "OEXXXX9B", "OE9999B",
                                "OE1 2A",    "OE1ab",    "OE",       "OE?BC",    "OE1??A",   "OE3ABC/P",
                                "OE3/DL1AB", "OEÄ1A",    "OE123456B"};
        for (const QString &call : calls)
            QCOMPARE(dupecheck::callsignImplausible(call), !pattern.match(call).hasMatch());
    }

    void markColours()
    {
        // Call and exchange share one yellow, and duplicates are orange. The alpha value of 100
        // out of 255 makes the colours translucent.
        QCOMPARE(dupecheck::errorMarkColour(qso::Callsign), QColor(255, 255, 0, 100));
        QCOMPARE(dupecheck::errorMarkColour(qso::Exchange), QColor(255, 255, 0, 100));
        QCOMPARE(dupecheck::errorMarkColour(qso::Dupe), QColor(254, 174, 78, 100));
    }
};

QTEST_GUILESS_MAIN(TestChecks)
#include "tst_checks.moc"
