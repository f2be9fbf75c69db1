#pragma once

#include "base/ContestPeriods.h"
#include "contest/ExchangeList.h"
#include "log/QsoLog.h"

#include <QColor>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>


namespace dupecheck {

// --- the duplicate rule

// Per record in log order: whether it repeats an earlier record's call sign, band,
// mode and period number (all as exact text; "/P" makes another call sign).
QVector<bool> duplicateFlags(const QsoLog &log, const ContestTimes &times);

// Rewrites the duplicate mark of every record by the rule: "DUPE" or empty. Returns
// the ids whose mark changed, in log order (an old "True"/"False" mark counts as
// changed when it is rewritten).
QStringList updateDupeState(QsoLog &log, const ContestTimes &times);

// --- plausibility marks of the QSO list

struct ErrorMark {
    QString id;
    int column = 0; // qso::Callsign, qso::Exchange or qso::Dupe

    bool operator==(const ErrorMark &o) const { return id == o.id && column == o.column; }
};

// Background of a marked cell: translucent yellow for the call sign and the
// exchange, translucent orange for the dupe column.
QColor errorMarkColour(int column);

// A call sign that does not begin with "OE", or that does but holds no call-sign
// pattern (prefix, digit, suffix ending in a letter).
bool callsignImplausible(const QString &call);

// The contest's exchange expression, compiled once for a whole list: nothing when
// the contest has none.
std::optional<QRegularExpression> exchangeRegex(bool hasExecregex, const QString &execregex);

// Whether a logged exchange is marked: with an expression, when the expression is
// not found in it (letter case ignored; an expression that does not compile judges
// nothing); without one, when it is no code of the district table.
bool exchangeImplausible(const QString &exchange, const contest::DistrictTable &districts,
                         const std::optional<QRegularExpression> &regex);

// Whether a dupe column text is marked: "DUPE", or "TRUE" of older files, in any letter case.
bool isDupeMarkText(const QString &text);

// Columns of one record to colour, in column order.
QVector<int> implausibleColumns(const QsoRecord &record, const contest::DistrictTable &districts,
                                const std::optional<QRegularExpression> &regex);

// Every cell of the QSO list to colour, in log order.
QVector<ErrorMark> errorMarks(const QsoLog &log, const contest::DistrictTable &districts,
                              bool hasExecregex, const QString &execregex);

} // namespace dupecheck
