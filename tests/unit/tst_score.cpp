/*
 * Checks scoring, the colouring of the statistics tables and the index that is kept beside the
 * log. Short text lines become a log through makeLog(), colourStatistics() paints the cells of
 * three table layouts and also yields the worked districts, and calculateScore() takes these
 * districts together with log, periods and contest data. LogIndex has to give the same answers
 * without walking the whole log, which a long random run verifies step by step. The district
 * table, the multiplier calls and the example log are shared by the cases.
 */
#include "log/DupeCheck.h"
#include "stats/LogIndex.h"
#include "stats/QsoRates.h"
#include "stats/Score.h"
#include "stats/Statistics.h"

#include <QtTest>

#include <optional>

namespace {

// The same two periods as the scoring keys use: a contact gets period 1, 2 or, outside both, 0.
const ContestTimes kTimes{{"0500", "0800"}, {"1400", "1700"}};
// Contacts are scored only under this contest name in the cases here; the other name tried is
// merely counted.
const QString kTirq = QStringLiteral("TIRQ 80/40m");

// A log from lines "HHMM CALL BAND MODE EXCHANGE", ids 0, 1, 2, ...
QsoLog makeLog(const QStringList &lines)
{
    QsoLog log;
    for (const QString &line : lines) {
        // Each line needs all five parts, as f.at(4) is read without a check. "0510 OE3AAA 80 SSB
        // AM" becomes a contact at 2024-04-27 051000.
        const QStringList f = line.split(QLatin1Char(' '));
        log.insert({log.nextId(), "2024-04-27 " + f.at(0) + "00", f.at(1), f.at(2), f.at(3), "59", "59", f.at(4),
                    "", "", "", ""});
    }
    return log;
}

// Maps a district code to its name and its state. HA and SL lie in the same state although written
// "OE 2" and "OE2", which tests that both count as one.
contest::DistrictTable districts()
{
    contest::DistrictTable table;
    table.insert("AM", {"AMSTETTEN", "OE3"});
    table.insert("ME", {"MELK", "OE3"});
    table.insert("KR", {"KREMS", "OE3"});
    table.insert("WIE", {"WIEN", "OE1"});
    table.insert("HA", {"HALLEIN", "OE 2"}); // spaces in a state code are ignored
    table.insert("SL", {"SALZBURG", "OE2"});
    table.insert("GR", {"GRAZ", "OE6"});
    return table;
}

// Deliberately not in alphabetical order, so that the sorting done by multiCallLayout() becomes
// visible.
const QStringList kMultiCalls{"OE5XQE", "OE1XQA", "OE2XQB"};

// Ten counted contacts: 5 districts, 3 (state, band) pairs, 1 (multiplier call, band) pair.
const QStringList kExampleLog{
    "0510 OE3AAA 80 SSB AM",     "0511 OE3BBB 80 SSB ME",
    "0512 OE1XQA 80 SSB WIE",    "0513 OE1XQA/P 80 SSB WIE", // counted twice, one multiplier
    "0514 OE3CCC 40 SSB AM",     "0515 OE3DDD 40 CW KR",
    "0516 OE3AAA 80 CW AM",      // other mode
    "1420 OE3AAA 80 SSB AM",     // other period
    "0517 OE3EEE 80 SSB XX",     // outside the table: counted, no multiplier
    "0900 OE3FFF 40 CW XX",      // outside every period
    "0600 OE3AAA 80 SSB AM",     // duplicate: not counted
};

// Builds the layouts from the same table as the colouring, because each list of paints runs
// parallel to the cells of its layout.
stats::StatsColouring colouringOf(const QsoLog &log)
{
    const contest::DistrictTable table = districts();
    return stats::colourStatistics(log, table, stats::districtGridLayout(table.codes(), 10),
                                   stats::stateTableLayout({"80", "40"}),
                                   stats::multiCallLayout(kMultiCalls, 10));
}

// Scores a log in the order a caller has to follow: the colouring comes first, since its worked
// districts are an input of calculateScore(). The defaults are the scored contest, off-grid power
// and the category MIX.
score::ScoreResult scoreOf(const QsoLog &log, const QString &contest = kTirq, const QString &offgrid = "True",
                           const std::optional<QString> &category = QString("MIX"))
{
    return score::calculateScore(log, contest, kTimes, districts(), kMultiCalls, colouringOf(log).workedDistricts(),
                                 offgrid, category);
}

// Turns a paint into text, so that expected cells can be written as strings and a failure can be
// read. The switch has no default, which lets a compiler warn when a new paint is not handled.
QString paintName(stats::CellPaint paint)
{
    switch (paint) {
    case stats::CellPaint::Keep:
        return "keep";
    case stats::CellPaint::White:
        return "white";
    case stats::CellPaint::Colour80:
        return "80";
    case stats::CellPaint::Colour40:
        return "40";
    case stats::CellPaint::ColourBoth:
        return "both";
    }
    return {};
}

// The paint of the cell with `text` in `row` of a layout (any row for -1).
QString cellPaint(const stats::TableLayout &layout, const QVector<stats::CellPaint> &paints, int row,
                  const QString &text)
{
    // The first match wins. If nothing matches, "no cell" is returned, which equals no paint name,
    // so a mistyped cell makes the comparison fail instead of passing unseen.
    for (int cell = 0; cell < layout.cells.size(); ++cell) {
        if ((row < 0 || layout.rowOf(cell) == row) && layout.cells.at(cell) == text)
            return paintName(paints.at(cell));
    }
    return "no cell";
}

} // namespace

class TestScore : public QObject {
    Q_OBJECT
private slots:
    void score_data()
    {
        // The total is the counted contacts times the sum of the four other numbers. States enter
        // with two points for each pair of state and band, the off-grid bonus is 2 or 0.
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("offgrid");
        QTest::addColumn<QVector<int>>("expected"); // counted, districts, states, calls, bonus
        QTest::addColumn<qint64>("total");
        // 10 x (5 + 6 + 1 + 2) = 140. The districts are AM, ME and WIE on 80 and AM and KR on 40;
        // the pairs are OE3 on 80, OE1 on 80 and OE3 on 40, worth 6. Without the bonus 10 x 12 =
        // 120 remains.
        QTest::newRow("worked example") << kExampleLog << "True" << QVector<int>{10, 5, 6, 1, 2} << qint64(140);
        QTest::newRow("without off-grid power") << kExampleLog << "False" << QVector<int>{10, 5, 6, 1, 0} << qint64(120);
        // The call with /P is another station for counting but the same one as multiplier: 2 x (1
        // + 2 + 1) = 8.
        QTest::newRow("/P counts twice, multiplies once")
            << QStringList{"0510 OE1XQA 80 SSB WIE", "0511 OE1XQA/P 80 SSB WIE"} << "False"
            << QVector<int>{2, 1, 2, 1, 0} << qint64(8);
        // District, state and multiplier call each count once per band, so the second band doubles
        // all three: 2 x (2 + 4 + 2) = 16.
        QTest::newRow("a multiplier call per band")
            << QStringList{"0510 OE1XQA 80 SSB WIE", "0511 OE1XQA 40 SSB WIE"} << "False"
            << QVector<int>{2, 2, 4, 2, 0} << qint64(16);
        // 0900 and 2300 both lie outside the periods and share period 0, so the second contact is
        // a duplicate: 1 x (1 + 2) = 3.
        QTest::newRow("period 0 counts and multiplies")
            << QStringList{"0900 OE3AAA 80 SSB AM", "2300 OE3AAA 80 SSB AM"} << "False"
            << QVector<int>{1, 1, 2, 0, 0} << qint64(3);
        // The second contact is a duplicate by call, mode, band and period, yet its new state OE6
        // still counts: two pairs give 4. Band 20 belongs to no colour group, so there are no
        // district multipliers.
        QTest::newRow("a duplicate still brings its state")
            << QStringList{"0510 OE3AAA 20 SSB AM", "0511 OE3AAA 20 SSB GR"} << "False"
            << QVector<int>{1, 0, 4, 0, 0} << qint64(4);
        // "OE 2" and "OE2" make one pair, worth 2, next to two districts: 2 x (2 + 2) = 8.
        QTest::newRow("state codes without spaces")
            << QStringList{"0510 OE2AAA 80 SSB HA", "0511 OE2BBB 80 SSB SL"} << "False"
            << QVector<int>{2, 2, 2, 0, 0} << qint64(8);
        // The bonus is still reported, but with no counted contact the product is 0.
        QTest::newRow("empty log") << QStringList{} << "True" << QVector<int>{0, 0, 0, 0, 2} << qint64(0);
    }
    void score()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, offgrid);
        QFETCH(QVector<int>, expected);
        QFETCH(qint64, total);
        const QsoLog log = makeLog(lines);
        const score::ScoreResult result = scoreOf(log, kTirq, offgrid);
        QCOMPARE((QVector<int>{result.counted, result.districtMultipliers, result.stateMultipliers,
                               result.callMultipliers, result.offgridBonus}),
                 expected);
        // claimedScore is an optional, as other contests have none, so the expected total is
        // wrapped to give both sides the same type.
        QCOMPARE(result.claimedScore, std::optional<qint64>(total));
        // The label shows all contacts in the log, duplicates included: the worked example reads
        // 11 QSO although 10 are counted.
        QCOMPARE(result.scoreLabel, QString("%1 QSO | %2 Punkte").arg(lines.size()).arg(total));
        QVERIFY(result.statusText.isEmpty());
    }

    void scoringKeysFeedTheDuplicateWarning()
    {
        const score::ScoreResult result = scoreOf(makeLog(kExampleLog));
        // One key for each counted contact: the duplicate at 0600 adds none.
        QCOMPARE(result.keys.size(), 10);
        // A key is call, mode, band and period joined without separators.
        QCOMPARE(result.keys.first(), QString("OE3AAASSB801"));
        QVERIFY(result.isDuplicateKey(score::scoringKey("OE3AAA", "SSB", "80", "1")));
        // Contacts outside the periods have keys too, with period 0.
        QVERIFY(result.isDuplicateKey(score::scoringKey("OE3FFF", "CW", "40", "0")));
        QVERIFY(!result.isDuplicateKey(score::scoringKey("OE3AAA", "SSB", "40", "1")));
        // The key keeps the call as logged, so OE3AAA/P is not a duplicate of OE3AAA.
        QVERIFY(!result.isDuplicateKey(score::scoringKey("OE3AAA/P", "SSB", "80", "1")));
        // Two of the CW contacts lie in period 1, at 0515 and 0516, and one outside the periods,
        // at 0900.
        QCOMPARE(result.cwCounted, 3);
    }

    void workedDistrictsMissingCountAsNone()
    {
        // An empty map stands for missing districts. Only the district part drops to 0, since
        // states and calls are counted from the log itself: 10 x 9 = 90.
        const score::ScoreResult result = score::calculateScore(makeLog(kExampleLog), kTirq, kTimes, districts(),
                                                                kMultiCalls, {}, "True", QString("MIX"));
        QCOMPARE(result.districtMultipliers, 0);
        QCOMPARE(result.claimedScore, std::optional<qint64>(10 * (6 + 0 + 2 + 1)));
    }

    void detailsText()
    {
        // The heading, the rule and the four multiplier lines end in 25 spaces, the line with the
        // counted contacts does not. The comparison is exact, so these spaces are part of the
        // format.
        const QString pad(25, QLatin1Char(' '));
        // The chain starts with a QString because two plain literals cannot be joined with +. The
        // counts per period add up to the 10 counted contacts, 8 + 1 + 1; pairs of band and mode
        // without a contact get no line.
        const QString expected = QString("\n")
            + "Übersicht    | Multi" + pad + "\n"
            + "_____________|______" + pad + "\n"
            + "Bezirke      | 5" + pad + "\n"
            + "Bundesländer | 6" + pad + "\n"
            + "St. öff. Int.| 1" + pad + "\n"
            + "Notstrommulti| 2" + pad + "\n"
            + "Wertungs QSO | 10\n"
            + "\n"
            + "====================\n"
            + "Von 0500-0800 UTC: \n"
            + "Band Mode | Anz. QSO\n"
            + "80 | SSB  :    5\n"
            + "80 | CW   :    1\n"
            + "40 | SSB  :    1\n"
            + "40 | CW   :    1\n"
            + "Von 1400-1700 UTC: \n"
            + "Band Mode | Anz. QSO\n"
            + "80 | SSB  :    1\n"
            + "Außerhalb Zeit(en):\n"
            + "40 | CW   :    1\n";
        QCOMPARE(scoreOf(makeLog(kExampleLog)).details, expected);
    }

    void otherContestOnlyCounts()
    {
        const score::ScoreResult result = scoreOf(makeLog(kExampleLog), "TIRQ 2023 QO-100");
        // No score at all is something else than a score of 0, so the optional must be empty here.
        QCOMPARE(result.claimedScore, std::nullopt);
        // The label has all 11 contacts of the log, the status text only the 10 counted ones.
        QCOMPARE(result.scoreLabel, QString("11 QSO"));
        QCOMPARE(result.statusText, QString("QSO: 10"));
        // The text starts at the separator: without a score there is no multiplier table, but the
        // counts per period are the same.
        QCOMPARE(result.details, QString("\n====================\n"
                                         "Von 0500-0800 UTC: \n"
                                         "Band Mode | Anz. QSO\n"
                                         "80 | SSB  :    5\n"
                                         "80 | CW   :    1\n"
                                         "40 | SSB  :    1\n"
                                         "40 | CW   :    1\n"
                                         "Von 1400-1700 UTC: \n"
                                         "Band Mode | Anz. QSO\n"
                                         "80 | SSB  :    1\n"
                                         "Außerhalb Zeit(en):\n"
                                         "40 | CW   :    1\n"));
    }

    void cwShare_data()
    {
        QTest::addColumn<int>("counted");
        QTest::addColumn<int>("cw");
        QTest::addColumn<bool>("hasCategory");
        QTest::addColumn<QString>("category");
        QTest::addColumn<int>("visibility");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("caption");
        // Test columns hold plain ints here, so the enumerators are converted once and the results
        // are cast back to int for the comparison.
        const int shown = score::CwShare::Shown;
        const int hidden = score::CwShare::Hidden;
        const int barOnly = score::CwShare::BarOnlyHidden;
        const QString possible = QStringLiteral("Mix Einreichung möglich");
        // The share is cut to whole per cent and 10 is enough for MIX: 1 of 10 gives 10 and the
        // caption, 1 of 11 gives 9, orange and no caption.
        QTest::newRow("MIX at 10 per cent") << 10 << 1 << true << "MIX" << shown << 10 << "lightgreen" << possible;
        QTest::newRow("MIX below 10 per cent") << 11 << 1 << true << "MIX" << shown << 9 << "orange" << "";
        QTest::newRow("CW without CW contacts") << 5 << 0 << true << "CW" << shown << 0 << "orange" << "";
        // For SSB the share is shown only once there is a CW contact; 1 of 3 then gives 33. For CW
        // it is shown even at 0.
        QTest::newRow("SSB without CW: hidden") << 5 << 0 << true << "SSB" << hidden << 0 << "" << "";
        QTest::newRow("SSB with one CW contact") << 3 << 1 << true << "SSB" << shown << 33 << "lightgreen" << possible;
        // With no counted contact there is nothing to divide by, and without a category nothing to
        // judge, so both cases hide only the bar.
        QTest::newRow("no counted contact") << 0 << 0 << true << "MIX" << barOnly << 0 << "" << "";
        QTest::newRow("no category") << 5 << 3 << false << "" << barOnly << 0 << "" << "";
    }
    void cwShare()
    {
        QFETCH(int, counted);
        QFETCH(int, cw);
        QFETCH(bool, hasCategory);
        QFETCH(QString, category);
        QFETCH(int, visibility);
        QFETCH(int, value);
        QFETCH(QString, colour);
        QFETCH(QString, caption);
        const score::CwShare share =
            score::cwShare(counted, cw, hasCategory ? std::optional<QString>(category) : std::nullopt);
        QCOMPARE(int(share.visibility), visibility);
        // Value, style and caption are compared only for a visible share; the entries in the other
        // rows are fillers.
        if (visibility != score::CwShare::Shown)
            return;
        QCOMPARE(share.value, value);
        QCOMPARE(share.styleSheet, QString("QProgressBar::chunk{background : %1;}QProgressBar{text-align: center;}")
                                       .arg(colour));
        QCOMPARE(share.caption, caption);
    }

    void tableLayouts()
    {
        QStringList codes;
        for (int i = 0; i < 21; ++i)
            codes.append(QString::number(i));
        // Rows are the number of codes divided by the columns, plus one: 20 / 10 + 1 = 3, and 21
        // codes give 3 as well. Cell 20 is the first one of the third row.
        const stats::TableLayout full = stats::districtGridLayout(codes.mid(0, 20), 10);
        QCOMPARE(full.rows, 3); // a full last row is followed by an empty one
        QCOMPARE(full.columns, 10);
        QCOMPARE(stats::districtGridLayout(codes, 10).rows, 3);
        QCOMPARE(stats::districtGridLayout(codes, 10).rowOf(20), 2);
        QCOMPARE(stats::districtGridLayout(codes, 10).columnOf(20), 0);

        // The calls get half the given width, rounded down: 5 leads to 2 columns and 25 to 12.
        // Three calls in two columns need 3 / 2 + 1 = 2 rows.
        QCOMPARE(stats::multiCallLayout(kMultiCalls, 5).columns, 2);
        QCOMPARE(stats::multiCallLayout(kMultiCalls, 5).rows, 2);
        QCOMPARE(stats::multiCallLayout(kMultiCalls, 25).columns, 12);
        QCOMPARE(stats::multiCallLayout(kMultiCalls, 25).cells, (QStringList{"OE1XQA", "OE2XQB", "OE5XQE"}));
        // Even without calls one row remains.
        QCOMPARE(stats::multiCallLayout({}, 10).rows, 1);

        const stats::TableLayout states = stats::stateTableLayout({"80", "40", "2m"});
        QCOMPARE(states.rows, 3);
        QCOMPARE(states.columns, 9);
        // Each band has a row of nine states, so the cells from 9 on are the second row, and it
        // repeats the states of the first.
        QCOMPARE(states.cells.mid(9, 9), (QStringList{"OE1", "OE2", "OE3", "OE4", "OE5", "OE6", "OE7", "OE8", "OE9"}));
    }

    void colouring_data()
    {
        // A cell has one colour for the group of 80 and one for the group of 40. In these rows 80,
        // 160, 2m and 13cm belong to the first group, 40 and 70cm to the second, and 20 to
        // neither. White is for something not worked at all, keep for something worked without a
        // colour for this cell.
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("cells"); // "grid|state0|state1|multi text=paint"
        QTest::newRow("80 and 40: both")
            << QStringList{"0510 OE3AAA 80 SSB AM", "0511 OE3AAA 40 SSB AM"}
            << QStringList{"grid AM=both", "grid WIE=white", "state0 OE3=80", "state1 OE3=40",
                           "state0 OE1=white", "state1 OE1=white"};
        // 160 and 13cm have no state row of their own and colour the one of band 80.
        QTest::newRow("160 only: group 80")
            << QStringList{"0510 OE3AAA 160 SSB ME"}
            << QStringList{"grid ME=80", "state0 OE3=80", "state1 OE3=keep"};
        QTest::newRow("13cm colours the first state row")
            << QStringList{"0510 OE3AAA 13cm SSB ME"} << QStringList{"grid ME=80", "state0 OE3=80"};
        // 70cm and 2m reach the district grid only. Their states count as worked, so the cells are
        // kept and not painted white.
        QTest::newRow("70cm only: group 40, no state cell")
            << QStringList{"0510 OE3AAA 70cm FM GR"}
            << QStringList{"grid GR=40", "state0 OE6=keep", "state1 OE6=keep"};
        QTest::newRow("2m: group 80, no state cell")
            << QStringList{"0510 OE3AAA 2m FM AM"}
            << QStringList{"grid AM=80", "state0 OE3=keep", "state1 OE3=keep"};
        QTest::newRow("band of no group keeps the background")
            << QStringList{"0510 OE3AAA 20 SSB AM"} << QStringList{"grid AM=keep", "state0 OE3=keep"};
        QTest::newRow("40 only: the first state row keeps its colour")
            << QStringList{"0510 OE3AAA 40 SSB AM"} << QStringList{"state0 OE3=keep", "state1 OE3=40"};
        QTest::newRow("state code with a space")
            << QStringList{"0510 OE2AAA 80 SSB HA"} << QStringList{"state0 OE2=80", "grid HA=80"};
        // The exchange decides before the call does: OE1XQA is a multiplier call, but with an
        // unknown district its cell stays white.
        QTest::newRow("exchange outside the table colours nothing")
            << QStringList{"0510 OE1XQA 80 SSB XX"} << QStringList{"grid AM=white", "multi OE1XQA=white"};
        // The /P is dropped for the table, so OE1XQA/P on 80 and OE1XQA on 40 meet in one cell.
        QTest::newRow("multiplier call with /P")
            << QStringList{"0510 OE1XQA/P 80 SSB WIE", "0511 OE1XQA 40 CW WIE", "0512 OE2XQB 40 SSB SL"}
            << QStringList{"multi OE1XQA=both", "multi OE2XQB=40", "multi OE5XQE=white"};
        QTest::newRow("multiplier call on a band of no group")
            << QStringList{"0510 OE5XQE 20 SSB AM"} << QStringList{"multi OE5XQE=keep"};
    }
    void colouring()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, cells);
        const contest::DistrictTable table = districts();
        const stats::TableLayout grid = stats::districtGridLayout(table.codes(), 5);
        const stats::TableLayout states = stats::stateTableLayout({"80", "40"});
        const stats::TableLayout multis = stats::multiCallLayout(kMultiCalls, 5);
        const stats::StatsColouring out = stats::colourStatistics(makeLog(lines), table, grid, states, multis);
        // There must be exactly one paint per cell, as cellPaint() uses the same index for both
        // lists.
        QCOMPARE(out.grid.size(), grid.cells.size());
        QCOMPARE(out.states.size(), states.cells.size());
        QCOMPARE(out.multiCalls.size(), multis.cells.size());
        for (const QString &cell : cells) {
            // "state0 OE3=80" is split into the table "state0", the text "OE3" and the paint after
            // the equals sign.
            const QString table = cell.section(' ', 0, 0);
            const QString text = cell.section(' ', 1).section('=', 0, 0);
            QString actual;
            if (table == "grid")
                actual = cellPaint(grid, out.grid, -1, text);
            else if (table == "multi")
                actual = cellPaint(multis, out.multiCalls, -1, text);
            else
                actual = cellPaint(states, out.states, table.right(1).toInt(), text);
            // The whole expectation is put together again, so a failure shows table, cell and both
            // paints, not just the paint.
            QCOMPARE(table + " " + text + "=" + actual, cell);
        }
    }

    void deletedContactWhitensItsCells()
    {
        QsoLog log = makeLog({"0510 OE1XQA 80 SSB WIE", "0511 OE3AAA 40 SSB WIE"});
        const contest::DistrictTable table = districts();
        const stats::TableLayout grid = stats::districtGridLayout(table.codes(), 10);
        const stats::TableLayout states = stats::stateTableLayout({"80", "40"});
        const stats::TableLayout multis = stats::multiCallLayout(kMultiCalls, 10);
        // The lambda holds the log by reference, so each call colours the log as it is at that
        // moment.
        auto paints = [&] {
            const stats::StatsColouring out = stats::colourStatistics(log, table, grid, states, multis);
            return QStringList{cellPaint(grid, out.grid, 0, "WIE"), cellPaint(states, out.states, 0, "OE1"),
                               cellPaint(states, out.states, 1, "OE1"), cellPaint(multis, out.multiCalls, 0, "OE1XQA")};
        };
        // Both contacts have the district WIE in OE1, one on 80 and one on 40; only the first is
        // with a multiplier call.
        QCOMPARE(paints(), (QStringList{"both", "80", "40", "80"}));
        QVERIFY(log.remove("0"));
        // The state is still worked on 40, so its cell for 80 is kept, whereas the multiplier call
        // has no contact left and turns white.
        QCOMPARE(paints(), (QStringList{"40", "keep", "40", "white"}));
        QVERIFY(log.remove("1"));
        // White is given out explicitly for everything that is no longer worked, so the old
        // colours do not linger in the tables.
        QCOMPARE(paints(), (QStringList{"white", "white", "white", "white"}));
    }

    void workedDistrictsInOrderOfFirstContact()
    {
        const stats::StatsColouring out = colouringOf(makeLog({"0510 OE3AAA 80 SSB KR", "0511 OE3AAB 160 CW AM",
                                                             "0512 OE3AAC 2m FM KR", "0513 OE3AAD 70cm FM GR",
                                                             "0514 OE3AAE 20 SSB WIE", "0515 OE3AAF 40 SSB XX",
                                                             "0516 oe3aag/p 40 SSB AM"}));
        // KR appears once although it was worked on 80 and 2m, and it comes first because its
        // contact did.
        QCOMPARE(out.districts80, (QStringList{"KR", "AM"}));
        QCOMPARE(out.districts40, (QStringList{"GR", "AM"}));
        // Calls are collected in capitals and without /P, so oe3aag/p becomes OE3AAG. OE3AAF is
        // missing, as its exchange XX is not in the table.
        QCOMPARE(out.calls40, (QStringList{"OE3AAD", "OE3AAG"}));
        // The map that calculateScore() receives has the keys "80" and "40" for the two groups.
        QCOMPARE(out.workedDistricts().value("80"), out.districts80);
        QCOMPARE(out.workedDistricts().value("40"), out.districts40);
    }

    // The index beside the log must answer exactly like a walk over the whole log,
    // whether it was fed contact by contact or rebuilt after an edit.
    void indexAnswersLikeAWalk()
    {
        // The fixed seed gives the same records in each run, so a failure can be repeated.
        QRandomGenerator rng(4711);
        // The lists mix in awkward values on purpose: portable and lower-case calls, a bare
        // prefix, a band without a group, an unknown and an empty exchange, and different
        // duplicate marks.
        const QStringList calls{"OE3ABC", "OE3ABC/P", "OE1XQA", "OE1XQA/P", "oe2xqb", "DL1ABC", "OE1", "OE5XQE"};
        const QStringList bands{"80", "40", "160", "2m", "70cm", "13cm", "20"};
        const QStringList exchanges{"AM", "ME", "KR", "WIE", "HA", "SL", "GR", "XX", ""};
        const QStringList dupes{"", "", "DUPE", "True", "False"};
        auto pickFrom = [&rng](const QStringList &list) { return list.at(rng.bounded(int(list.size()))); };
        auto randomRecord = [&](const QString &id) {
            const QString time = QStringLiteral("2024-04-27 %1%200")
                                     .arg(rng.bounded(24), 2, 10, QLatin1Char('0'))
                                     .arg(rng.bounded(60), 2, 10, QLatin1Char('0'));
            // Members in braces are evaluated from left to right, so the random draws have a fixed
            // order. In a plain function call that order would be open.
            return QsoRecord{id, time, pickFrom(calls), pickFrom(bands), rng.bounded(2) ? "SSB" : "CW", "59", "59",
                             pickFrom(exchanges), "", "", pickFrom(dupes), ""};
        };

        LogContext context{kTimes, districts(), kMultiCalls, false, {}};
        const stats::TableLayout grid = stats::districtGridLayout(context.districts.codes(), 10);
        const stats::TableLayout states = stats::stateTableLayout({"80", "40"});
        const stats::TableLayout multis = stats::multiCallLayout(kMultiCalls, 10);
        QsoLog log;
        // The index starts on an empty log and lives through all steps below. Only sync() brings
        // it up to date.
        LogIndex index(log, context);
        // Compares the long-lived index with a newly built one and with functions that read the
        // log itself. A failing check leaves only this lambda, so the later steps still run; step
        // names the place in the messages that carry it.
        auto compareWithWalk = [&](const char *step) {
            const LogIndex fresh(log, context);
            QCOMPARE(index.size(), log.size());
            for (const QsoRecord &record : index.records()) {
                const QString &call = qso::field(record, qso::Callsign);
                QCOMPARE(index.firstContact(call), fresh.firstContact(call));
            }
            QVERIFY2(index.errorMarks()
                         == dupecheck::errorMarks(log, context.districts, context.hasExecregex, context.execregex),
                     step);
            // The functions exist in two forms, one taking log and context, one taking the index.
            // The districts from each colouring go into the score of the same kind, so an error in
            // either stage becomes visible.
            const stats::StatsColouring walked = stats::colourStatistics(log, context.districts, grid, states, multis);
            const stats::StatsColouring kept = stats::colourStatistics(index, grid, states, multis);
            QVERIFY2(kept.grid == walked.grid && kept.states == walked.states && kept.multiCalls == walked.multiCalls,
                     step);
            QCOMPARE(kept.workedDistricts(), walked.workedDistricts());
            QCOMPARE(kept.calls80 + kept.calls40, walked.calls80 + walked.calls40);
            const score::ScoreResult walkedScore =
                score::calculateScore(log, kTirq, context.times, context.districts, context.multiCalls,
                                      walked.workedDistricts(), "True", QString("MIX"));
            const score::ScoreResult keptScore =
                score::calculateScore(index, kTirq, kept.workedDistricts(), "True", QString("MIX"));
            QCOMPARE(keptScore.details, walkedScore.details);
            QCOMPARE(keptScore.keys, walkedScore.keys);
            QCOMPARE(keptScore.scoreLabel, walkedScore.scoreLabel);
            QCOMPARE(keptScore.claimedScore, walkedScore.claimedScore);
            QCOMPARE(index.hourlyCounts(), rates::hourlyCounts(log));
        };

        for (int i = 0; i < 300; ++i) {
            log.insert(randomRecord(log.nextId()));
            // Syncing at every seventh contact makes the index take over several new ones at once.
            // The last such sync is at 294, so five contacts are left for the call after the loop.
            if (i % 7 == 0)
                QVERIFY(!index.sync(log, context)); // appended only
        }
        // false means that new contacts were merely added, true that the index was built anew.
        QVERIFY(!index.sync(log, context));
        compareWithWalk("appended");

        // value() is changed and stored under its old id, so it is an edit and the number of
        // contacts stays the same. The index must notice it all the same.
        QsoRecord edited = log.value("17");
        edited[qso::Exchange] = "GR";
        log.insert(edited);
        QVERIFY(index.sync(log, context));
        compareWithWalk("edited");

        // One contact goes and one comes, so the log has 300 again. A comparison of sizes alone
        // would miss this change.
        QVERIFY(log.remove("3"));
        log.insert(randomRecord(log.nextId()));
        QVERIFY(index.sync(log, context));
        compareWithWalk("deleted");

        // This rewrites the duplicate marks in the log itself. What sync() returns is not checked
        // here, only that the index agrees with the log afterwards.
        dupecheck::updateDupeState(log, context.times);
        index.sync(log, context);
        compareWithWalk("duplicate marks rewritten");

        log.insert(log.value("20")); // stored again unchanged: nothing to rebuild
        QVERIFY(!index.sync(log, context));

        // The log is untouched, yet the index depends on periods and pattern too, so a changed
        // context alone must lead to a rebuild. The pattern accepts exactly two capital letters:
        // AM fits, WIE and an empty exchange do not.
        context.times = {{"0000", "1200"}};
        context.hasExecregex = true;
        context.execregex = "^[A-Z]{2}$";
        QVERIFY(index.sync(log, context));
        compareWithWalk("other contest");

        // An emptied log must not leave contacts, marks or counts behind in the index.
        log.clear();
        QVERIFY(index.sync(log, context));
        compareWithWalk("cleared");
    }

    // Only the three real colours have an index; White yields -1, so callers must check the result
    // before using it to look up a colour.
    void colourIndexes()
    {
        QCOMPARE(stats::colourIndex(stats::CellPaint::Colour80), 0);
        QCOMPARE(stats::colourIndex(stats::CellPaint::Colour40), 1);
        QCOMPARE(stats::colourIndex(stats::CellPaint::ColourBoth), 2);
        QCOMPARE(stats::colourIndex(stats::CellPaint::White), -1);
    }
};

QTEST_GUILESS_MAIN(TestScore)
#include "tst_score.moc"
