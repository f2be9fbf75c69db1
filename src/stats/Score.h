#pragma once

#include "base/ContestPeriods.h"
#include "contest/ExchangeList.h"
#include "log/QsoLog.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class LogIndex;

namespace score {

// The contest whose claimed score is formed; every other contest only counts.
inline constexpr const char *kMainContest = "TIRQ 80/40m";

// Call sign, mode, band and period number joined without separators. The live
// duplicate warning builds its key the same way.
QString scoringKey(const QString &call, const QString &mode, const QString &band, const QString &period);

// Counted contacts of one period per "{band} | {mode}", in order of first occurrence.
struct PeriodCounts {
    QString period; // "0", "1", ...
    QVector<QPair<QString, int>> counts;
};

// What the score is formed from, gathered contact by contact in log order.
struct ScoreTally {
    QStringList keys;     // the scoring keys in order of first occurrence
    QSet<QString> keySet; // the same, for lookups
    QVector<PeriodCounts> periods;
    int cwCounted = 0;
    QSet<QPair<QString, QString>> statePairs; // state code and band
    QSet<QPair<QString, QString>> callPairs;  // multiplier call and band

    // One contact. `validExchange` tells whether its exchange is a code of the
    // district table; only then are `state` (its state code without spaces) and
    // `multiCall` (the base call when that is a multiplier call, else empty) read.
    void add(const QString &call, const QString &band, const QString &mode, const QString &period,
             bool validExchange, const QString &state, const QString &multiCall);

private:
    // A period holds a handful of bands and modes: a short list beats building
    // the "{band} | {mode}" text for every contact.
    struct BandModeSlot {
        QString band;
        QString mode;
        int slot;
    };
    QHash<QString, int> m_periodIndex;
    QVector<QVector<BandModeSlot>> m_bandModeSlots;
};

// The CW share bar and its caption.
struct CwShare {
    enum Visibility {
        Shown,         // bar and caption shown with the values below
        Hidden,        // bar and caption hidden
        BarOnlyHidden, // no counted contact or no category: the bar hidden, the caption untouched
    };
    Visibility visibility = Hidden;
    int value = 0;      // per cent, fractions dropped
    QString styleSheet; // the bar's style sheet
    QString caption;    // the text of the caption beside the bar
};

struct ScoreResult {
    QStringList keys;     // the scoring keys in order of first occurrence
    QSet<QString> keySet; // the same, for the lookup at every keystroke
    QVector<PeriodCounts> periods; // in order of first occurrence
    int counted = 0;  // number of scoring keys
    int cwCounted = 0;
    int districtMultipliers = 0;
    int stateMultipliers = 0;
    int callMultipliers = 0;
    int offgridBonus = 0;
    // The claimed score; only the main contest forms one, every other contest
    // leaves the stored score as it was.
    std::optional<qint64> claimedScore;
    QString details;    // the "Details" tab, every line ending in "\n"
    QString scoreLabel; // "{n} QSO | {total} Punkte", or "{n} QSO" for other contests
    QString statusText; // "QSO: {counted}" for other contests (shown for 15 s), else empty
    CwShare cw;

    bool isDuplicateKey(const QString &key) const { return keySet.contains(key); }
};

// The result from a tally. `logSize` counts every record, duplicates included.
// `workedDistricts` is what the last statistics refresh left ("80" and "40"
// lists; a missing list counts as empty). `category` is the configuration's
// "Category", nothing when it has none.
ScoreResult finishScore(const ScoreTally &tally, int logSize, const QString &contestName,
                        const ContestTimes &times, const QHash<QString, QStringList> &workedDistricts,
                        const QString &offgridTrue, const std::optional<QString> &category);

// The claimed score from a walk over the whole log.
ScoreResult calculateScore(const QsoLog &log, const QString &contestName, const ContestTimes &times,
                           const contest::DistrictTable &districts, const QStringList &multiCalls,
                           const QHash<QString, QStringList> &workedDistricts, const QString &offgridTrue,
                           const std::optional<QString> &category);

// The same from the index kept beside the log (its periods, district table and
// multiplier calls apply).
ScoreResult calculateScore(const LogIndex &index, const QString &contestName,
                           const QHash<QString, QStringList> &workedDistricts, const QString &offgridTrue,
                           const std::optional<QString> &category);

// The CW share for a number of counted and counted CW contacts.
CwShare cwShare(int counted, int cwCounted, const std::optional<QString> &category);

} // namespace score
