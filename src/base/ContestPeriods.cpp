/*
 * Works out where a moment lies relative to the contest periods, which are pairs of "HHMM" start
 * and end times. periodNumber assigns a logged timestamp to a period, and contestStatus produces
 * the countdown text and counts the submissions that are due. Both skip a period whose times
 * cannot be parsed.
 */
#include "base/ContestPeriods.h"

#include <QTime>

namespace periods {
namespace {

// Minutes since midnight of "HHMM", or -1 when the text is no time.
int minutesOf(const QString &hhmm)
{
    const QTime time = QTime::fromString(hhmm, QStringLiteral("HHmm"));
    return time.isValid() ? time.hour() * 60 + time.minute() : -1;
}

// "… {n} sek" below a minute, otherwise "… {m} min" with the minutes rounded up
// the way the operators know it (a whole minute left still shows one more).
QString countdownText(const QString &prefix, double seconds)
{
    if (seconds < 60)
        return prefix + QString::number(qint64(seconds)) + QStringLiteral(" sek");
    // 90 seconds give 1 + 1 = 2 min, and exactly 120 seconds give 3 min.
    return prefix + QString::number(qint64(seconds / 60) + 1) + QStringLiteral(" min");
}

} // namespace

QString periodNumber(const QString &timestamp, const ContestTimes &times)
{
    // Expects "yyyy-MM-dd HHmmss": in "2024-05-01 143000" the hour 14 starts at position 11 and
    // the minute 30 at 13, which makes 870 minutes.
    const int hours = timestamp.mid(11, 2).toInt();
    const int minutes = timestamp.mid(13, 2).toInt();
    const int at = hours * 60 + minutes;
    int period = 0;
    for (int i = 0; i < times.size(); ++i) {
        const int start = minutesOf(times[i].first);
        const int end = minutesOf(times[i].second);
        if (start < 0 || end < 0)
            continue;
        // Both ends belong to the period. If periods overlap, the later one in the list wins, and
        // 0 remains when none matches.
        if (start <= at && at <= end)
            period = i + 1;
    }
    return QString::number(period);
}

ContestStatus contestStatus(const QDateTime &nowUtc, const ContestTimes &times,
                            const QString &contestName, bool autoSubmit)
{
    ContestStatus status;
    const QDate today = nowUtc.date();
    for (const auto &period : times) {
        const QTime startTime = QTime::fromString(period.first, QStringLiteral("HHmm"));
        const QTime endTime = QTime::fromString(period.second, QStringLiteral("HHmm"));
        if (!startTime.isValid() || !endTime.isValid())
            continue;
        const QDateTime start(today, startTime, Qt::UTC);
        const QDateTime end(today, endTime, Qt::UTC);
        // The first period still ahead or running ends the search, so the list has to be in time
        // order. Submissions counted for earlier periods are returned with it.
        if (nowUtc < start) {
            status.text = countdownText(QStringLiteral("Zeit bis Beginn: "),
                                        nowUtc.msecsTo(start) / 1000.0);
            return status;
        }
        if (start < nowUtc && nowUtc < end) {
            status.text = countdownText(QStringLiteral("Zeit verbleibend: "),
                                        nowUtc.msecsTo(end) / 1000.0);
            return status;
        }
        const double sinceEnd = end.msecsTo(nowUtc) / 1000.0;
        // With an end at 14:00:00 a submission is due at 14:01:00.5 but no longer at 14:01:02.
        // While it is due, this period leaves the text as it was.
        if (autoSubmit && sinceEnd > 60 && sinceEnd < 61)
            ++status.submissionsDue;
        else
            status.text = contestName + QStringLiteral(" beendet");
    }
    return status;
}

} // namespace periods
