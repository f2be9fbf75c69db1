/*
 * Finds duplicate contacts and decides which cells of the list are coloured. duplicateFlags
 * applies the rule, updateDupeState writes its outcome into the records, and errorMarks later
 * reads the stored mark rather than applying the rule again. Marks must therefore be updated
 * before the colours are asked for.
 */
#include "log/DupeCheck.h"

#include "log/PeriodLookup.h"

#include <QSet>
#include <QStringBuilder>

namespace dupecheck {
namespace {

const QLatin1String kDupeMark("DUPE");

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

bool isAsciiAlnum(QChar c)
{
    return isAsciiDigit(c) || isAsciiLetter(c);
}

// Somewhere in the text: one to three letters or digits, a digit, up to three
// letters or digits, a letter. Written out instead of a regular expression because
// every refresh judges every logged call sign.
bool callPatternFound(QStringView call)
{
    const qsizetype n = call.size();
    // The search starts at 1 because a digit needs a character before it. One is enough to test: a
    // longer prefix ends in that same character.
    for (qsizetype digit = 1; digit < n; ++digit) {
        if (!isAsciiDigit(call[digit]) || !isAsciiAlnum(call[digit - 1]))
            continue;
        // The closing letter may follow at once or after up to three letters or digits, hence
        // digit + 4. In "OE3ABC" the digit is at 2 and "A" at 3 ends the search; in "OE3/P" the
        // slash breaks it off.
        for (qsizetype k = digit + 1; k < n && k <= digit + 4; ++k) {
            if (isAsciiLetter(call[k]))
                return true;
            if (!isAsciiAlnum(call[k]))
                break;
        }
    }
    return false;
}

} // namespace

bool isDupeMarkText(const QString &text)
{
    const QString upper = text.toUpper();
    return upper == QLatin1String("TRUE") || upper == QLatin1String("DUPE");
}

QVector<bool> duplicateFlags(const QsoLog &log, const ContestTimes &times)
{
    const PeriodLookup periods(times);
    QVector<bool> flags;
    flags.reserve(log.size());
    QSet<QString> seen;
    seen.reserve(log.size());
    const QChar separator(0x1f); // no field of a record holds it, so keys cannot run into each other
    for (const QString &id : log.ids()) {
        const QsoRecord record = log.value(id);
        // The period is part of the key, so the same call sign on the same band and mode may count
        // again in another period. Times outside every period share number 0.
        const QString key = record.value(qso::Callsign) + separator
            + periods.periodText(record.value(qso::Time)) + separator + record.value(qso::Band)
            + separator + record.value(qso::Mode);
        const qsizetype before = seen.size();
        seen.insert(key);
        // A set that did not grow already held the key. The first record of a group stays
        // unflagged and the later ones are flagged.
        flags.append(seen.size() == before);
    }
    return flags;
}

QStringList updateDupeState(QsoLog &log, const ContestTimes &times)
{
    // The flags can be computed ahead of the rewriting, because the key leaves out the mark and
    // insert() keeps a known id at its place.
    const QVector<bool> flags = duplicateFlags(log, times);
    QStringList changed;
    const QVector<QString> ids = log.ids();
    for (qsizetype i = 0; i < ids.size(); ++i) {
        QsoRecord record = log.value(ids.at(i));
        const QString mark = flags.at(i) ? QString(kDupeMark) : QString();
        // Records that already carry the right mark are left alone, since each insert() over a
        // known id gives the log a new stamp.
        if (record.size() > qso::Dupe && record.at(qso::Dupe) == mark)
            continue;
        // Short records are filled up with empty texts, so that the index of the mark exists.
        while (record.size() < qso::FieldCount)
            record.append(QString());
        record[qso::Dupe] = mark;
        log.insert(record);
        changed.append(ids.at(i));
    }
    return changed;
}

QColor errorMarkColour(int column)
{
    if (column == qso::Dupe)
        return QColor(254, 174, 78, 100);
    return QColor(255, 255, 0, 100);
}

bool callsignImplausible(const QString &call)
{
    // The prefix test minds letter case although the pattern does not: "oe3abc" is implausible,
    // "OE3ABC" is not.
    return !call.startsWith(QLatin1String("OE")) || !callPatternFound(call);
}

std::optional<QRegularExpression> exchangeRegex(bool hasExecregex, const QString &execregex)
{
    // No expression differs from an empty one: without one the district table judges, while an
    // empty expression matches every exchange.
    if (!hasExecregex)
        return std::nullopt;
    return QRegularExpression(execregex, QRegularExpression::CaseInsensitiveOption
                                             | QRegularExpression::UseUnicodePropertiesOption);
}

bool exchangeImplausible(const QString &exchange, const contest::DistrictTable &districts,
                         const std::optional<QRegularExpression> &regex)
{
    if (!regex)
        return !districts.contains(exchange);
    // a broken expression in the contest file cannot judge anything
    if (!regex->isValid())
        return false;
    // The match is not anchored, so an expression that must cover the whole exchange has to carry
    // its own anchors.
    return !regex->match(exchange).hasMatch();
}

QVector<int> implausibleColumns(const QsoRecord &record, const contest::DistrictTable &districts,
                                const std::optional<QRegularExpression> &regex)
{
    QVector<int> columns;
    if (callsignImplausible(record.value(qso::Callsign)))
        columns.append(qso::Callsign);
    if (exchangeImplausible(record.value(qso::Exchange), districts, regex))
        columns.append(qso::Exchange);
    if (isDupeMarkText(record.value(qso::Dupe)))
        columns.append(qso::Dupe);
    return columns;
}

QVector<ErrorMark> errorMarks(const QsoLog &log, const contest::DistrictTable &districts,
                              bool hasExecregex, const QString &execregex)
{
    const std::optional<QRegularExpression> regex = exchangeRegex(hasExecregex, execregex);
    QVector<ErrorMark> marks;
    for (const QString &id : log.ids()) {
        for (int column : implausibleColumns(log.value(id), districts, regex))
            marks.append({id, column});
    }
    return marks;
}

} // namespace dupecheck
