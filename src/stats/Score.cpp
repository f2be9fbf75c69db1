/*
 * Computes the contest score: which contacts count, the multipliers, the claimed points and the
 * text that breaks them down. ScoreTally::add() takes one contact at a time and finishScore()
 * turns the tally into a ScoreResult. One calculateScore() walks the log and fills a new tally,
 * the other takes the tally a LogIndex already holds; both end in finishScore(), so equal tallies
 * and inputs give equal results. District multipliers come from the caller's lists, not from the
 * tally.
 */
#include "stats/Score.h"

#include "stats/LogIndex.h"
#include "log/PeriodLookup.h"
#include "stats/Statistics.h"

#include <algorithm>

namespace score {
namespace {

// One overview row: the label filled to 13 characters, "| " and the value.
QString overviewRow(const QString &label, const QString &value)
{
    // leftJustified() pads but does not cut. "Bundesländer" has 12 characters and gets one space;
    // "St. öff. Int." fills the 13 exactly, and a longer label would push its bar out of line.
    return label.leftJustified(13) + QStringLiteral("| ") + value;
}

QString detailsText(const ScoreResult &result, bool mainContest, const ContestTimes &times)
{
    const QString trailer(25, QLatin1Char(' '));
    QString text;
    if (mainContest) {
        text += QLatin1Char('\n');
        text += overviewRow(QStringLiteral("Übersicht"), QStringLiteral("Multi")) + trailer + QLatin1Char('\n');
        text += QString(13, QLatin1Char('_')) + QLatin1Char('|') + QString(6, QLatin1Char('_')) + trailer
            + QLatin1Char('\n');
        text += overviewRow(QStringLiteral("Bezirke"), QString::number(result.districtMultipliers)) + trailer
            + QLatin1Char('\n');
        text += overviewRow(QStringLiteral("Bundesländer"), QString::number(result.stateMultipliers)) + trailer
            + QLatin1Char('\n');
        text += overviewRow(QStringLiteral("St. öff. Int."), QString::number(result.callMultipliers)) + trailer
            + QLatin1Char('\n');
        text += overviewRow(QStringLiteral("Notstrommulti"), QString::number(result.offgridBonus)) + trailer
            + QLatin1Char('\n');
        text += overviewRow(QStringLiteral("Wertungs QSO"), QString::number(result.counted)) + QLatin1Char('\n');
    }
    text += QLatin1Char('\n') + QString(20, QLatin1Char('=')) + QLatin1Char('\n');

    for (const PeriodCounts &period : result.periods) {
        // toInt() gives 0 for a text that is no number, so such a period also falls under the
        // heading for contacts outside the times.
        const int number = period.period.toInt();
        if (number == 0) {
            text += QStringLiteral("Außerhalb Zeit(en):\n");
        } else {
            // Periods are numbered from 1 and the list from 0: period "2" reads entry 1. For a
            // number past the end value() gives empty texts.
            const auto span = times.value(number - 1);
            text += QStringLiteral("Von %1-%2 UTC: \n").arg(span.first, span.second);
            text += QStringLiteral("Band Mode | Anz. QSO\n");
        }
        // A copy is sorted, so the result keeps its own order. The order is by text, descending,
        // which puts "80 | CW" before "40 | CW".
        auto counts = period.counts;
        std::sort(counts.begin(), counts.end(),
                  [](const QPair<QString, int> &a, const QPair<QString, int> &b) { return b.first < a.first; });
        for (const auto &count : counts)
            text += count.first.leftJustified(10) + QStringLiteral(": ")
                + QString::number(count.second).rightJustified(4) + QLatin1Char('\n');
    }
    return text;
}

} // namespace

QString scoringKey(const QString &call, const QString &mode, const QString &band, const QString &period)
{
    return call + mode + band + period;
}

void ScoreTally::add(const QString &call, const QString &band, const QString &mode, const QString &period,
                     bool validExchange, const QString &state, const QString &multiCall)
{
    // scoringKey() takes mode before band, the reverse of this method's parameters. Both are
    // QStrings, so the compiler would not notice a swap.
    const QString key = scoringKey(call, mode, band, period);
    const qsizetype before = keySet.size();
    keySet.insert(key);
    // The set grows only if the key is new, so a repeat of the same call, mode, band and period
    // adds nothing to the counts. It still reaches the multiplier part below.
    if (keySet.size() != before) {
        keys.append(key);
        auto at = m_periodIndex.constFind(period);
        if (at == m_periodIndex.constEnd()) {
            // The index stored here is valid for both periods and m_bandModeSlots, so the two
            // lists have to grow together.
            at = m_periodIndex.insert(period, int(periods.size()));
            periods.append(PeriodCounts{period, {}});
            m_bandModeSlots.append(QVector<BandModeSlot>());
        }
        PeriodCounts &counts = periods[*at];
        QVector<BandModeSlot> &bandModes = m_bandModeSlots[*at];
        auto slot = std::find_if(bandModes.cbegin(), bandModes.cend(), [&](const BandModeSlot &known) {
            return known.band == band && known.mode == mode;
        });
        int position = 0;
        // Each band and mode pair keeps the position it got at its first contact. If CW on 80
        // comes first it gets 0 and SSB on 80 gets 1; the next CW contact on 80 finds its slot and
        // raises entry 0.
        if (slot == bandModes.cend()) {
            position = int(counts.counts.size());
            bandModes.append({band, mode, position});
            counts.counts.append({band + QStringLiteral(" | ") + mode, 0});
        } else {
            position = slot->slot;
        }
        ++counts.counts[position].second;
        if (mode == QLatin1String("CW"))
            ++cwCounted;
    }

    // multipliers count for every contact with a valid exchange, counted or not,
    // in a period or outside
    if (!validExchange)
        return;
    // The band is part of the pair, so one state worked on two bands gives two entries, and
    // working it again on the same band gives none.
    statePairs.insert({state, band});
    if (!multiCall.isEmpty())
        callPairs.insert({multiCall, band});
}

CwShare cwShare(int counted, int cwCounted, const std::optional<QString> &category)
{
    CwShare share;
    // Besides the missing category this catches a count of zero, by which the share would be
    // divided further down.
    if (counted <= 0 || !category) {
        share.visibility = CwShare::BarOnlyHidden;
        return share;
    }
    // For a category other than MIX or CW the share appears only once at least one CW contact has
    // counted.
    if (*category != QLatin1String("MIX") && *category != QLatin1String("CW") && cwCounted <= 0) {
        share.visibility = CwShare::Hidden;
        return share;
    }
    share.visibility = CwShare::Shown;
    // The product is formed in 64 bits, and the division drops fractions: 3 of 29 gives 10 and
    // reaches the limit, 2 of 21 gives 9 and does not.
    share.value = int(qint64(cwCounted) * 100 / counted);
    if (share.value >= 10) {
        share.styleSheet =
            QStringLiteral("QProgressBar::chunk{background : lightgreen;}QProgressBar{text-align: center;}");
        share.caption = QStringLiteral("Mix Einreichung möglich");
    } else {
        share.styleSheet = QStringLiteral("QProgressBar::chunk{background : orange;}QProgressBar{text-align: center;}");
    }
    return share;
}

ScoreResult finishScore(const ScoreTally &tally, int logSize, const QString &contestName,
                        const ContestTimes &times, const QHash<QString, QStringList> &workedDistricts,
                        const QString &offgridTrue, const std::optional<QString> &category)
{
    ScoreResult result;
    result.keys = tally.keys;
    result.keySet = tally.keySet;
    result.periods = tally.periods;
    result.counted = int(tally.keys.size());
    result.cwCounted = tally.cwCounted;
    // A district in both lists counts twice, once for each band group.
    result.districtMultipliers = int(workedDistricts.value(QStringLiteral("80")).size()
                                     + workedDistricts.value(QStringLiteral("40")).size());
    // Each pair of state and band weighs double: three states on two bands are six pairs and give
    // 12. The call pairs below count once.
    result.stateMultipliers = 2 * int(tally.statePairs.size());
    result.callMultipliers = int(tally.callPairs.size());
    result.offgridBonus = offgridTrue == QLatin1String("True") ? 2 : 0;

    const bool mainContest = contestName == QLatin1String(kMainContest);
    if (mainContest) {
        // With 100 counted contacts and multipliers of 12 states, 20 districts, 2 bonus and 3
        // calls the total is 100 * 37 = 3700. Widening the first factor makes the product 64 bits
        // wide.
        const qint64 total = qint64(result.counted)
            * (result.stateMultipliers + result.districtMultipliers + result.offgridBonus + result.callMultipliers);
        result.claimedScore = total;
        // The label shows the size of the log, repeats included, whereas the points rest on the
        // counted contacts.
        result.scoreLabel = QStringLiteral("%1 QSO | %2 Punkte").arg(logSize).arg(total);
    } else {
        result.scoreLabel = QStringLiteral("%1 QSO").arg(logSize);
        result.statusText = QStringLiteral("QSO: %1").arg(result.counted);
    }
    // Has to follow the assignments above, because the text is built from the multipliers, counts
    // and periods in result.
    result.details = detailsText(result, mainContest, times);
    result.cw = cwShare(result.counted, result.cwCounted, category);
    return result;
}

ScoreResult calculateScore(const QsoLog &log, const QString &contestName, const ContestTimes &times,
                           const contest::DistrictTable &districts, const QStringList &multiCalls,
                           const QHash<QString, QStringList> &workedDistricts, const QString &offgridTrue,
                           const std::optional<QString> &category)
{
    const PeriodLookup periods(times);
    // A set makes the test for each contact a hash lookup instead of a search through the list.
    const QSet<QString> multiSet(multiCalls.cbegin(), multiCalls.cend());
    ScoreTally tally;
    for (const QString &id : log.ids()) {
        const QsoRecord record = log.value(id);
        const QString call = record.value(qso::Callsign);
        const QString exchange = record.value(qso::Exchange);
        const bool valid = districts.contains(exchange);
        QString state;
        QString multiCall;
        // An exchange not in the district table leaves state and multiCall empty, and add() then
        // skips the multipliers. The contact can still count as a QSO.
        if (valid) {
            state = stats::stateCode(districts, exchange);
            // The tally receives the base call, so logged calls that share one base give a single
            // multiplier per band, while their scoring keys still differ.
            const QString base = stats::baseCall(call);
            if (multiSet.contains(base))
                multiCall = base;
        }
        tally.add(call, record.value(qso::Band), record.value(qso::Mode), periods.periodText(record.value(qso::Time)),
                  valid, state, multiCall);
    }
    return finishScore(tally, log.size(), contestName, times, workedDistricts, offgridTrue, category);
}

ScoreResult calculateScore(const LogIndex &index, const QString &contestName,
                           const QHash<QString, QStringList> &workedDistricts, const QString &offgridTrue,
                           const std::optional<QString> &category)
{
    // Nothing is walked here: the tally is used as the index holds it, and the period headings
    // come from the times in the index's context.
    return finishScore(index.scoreTally(), index.size(), contestName, index.context().times, workedDistricts,
                       offgridTrue, category);
}

} // namespace score
