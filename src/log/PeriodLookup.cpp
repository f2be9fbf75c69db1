/*
 * Turns the period edges into minutes of the day once, then compares each time stamp with these
 * numbers.
 */
#include "log/PeriodLookup.h"

#include <QTime>

namespace {

int minutesOf(const QString &hhmm)
{
    const QTime time = QTime::fromString(hhmm, QStringLiteral("HHmm"));
    return time.isValid() ? time.hour() * 60 + time.minute() : -1;
}

} // namespace

PeriodLookup::PeriodLookup(const ContestTimes &times)
{
    m_edges.reserve(times.size());
    for (const auto &span : times)
        m_edges.append({minutesOf(span.first), minutesOf(span.second)});
    // One text more than there are periods, because number 0 needs one too.
    for (int i = 0; i <= times.size(); ++i)
        m_texts.append(QString::number(i));
}

int PeriodLookup::period(QStringView timestamp) const
{
    // "2020-05-01 073015" gives 7 * 60 + 30 = 450; the seconds are ignored.
    const int at = timestamp.mid(11, 2).toInt() * 60 + timestamp.mid(13, 2).toInt();
    int found = 0;
    for (int i = 0; i < m_edges.size(); ++i) {
        const auto &edge = m_edges.at(i);
        if (edge.first < 0 || edge.second < 0)
            continue;
        // The loop runs on after a hit, so the later of two overlapping periods wins.
        if (edge.first <= at && at <= edge.second)
            found = i + 1;
    }
    return found;
}
