#pragma once

#include <QDateTime>
#include <QPair>
#include <QString>
#include <QVector>

// Operating periods of a contest: (start, end) as "HHMM" in UTC. Period i+1 is entry i.
using ContestTimes = QVector<QPair<QString, QString>>;

namespace periods {

// Period number of a QSO time stamp ("YYYY-MM-DD HHMMSS"): "0" outside every
// period, otherwise the 1-based position of the last period that encloses the
// time. Both ends count, to the minute; seconds are ignored.
QString periodNumber(const QString &timestamp, const ContestTimes &times);

// What the clock dock's contest-time line shows at `nowUtc`.
struct ContestStatus {
    QString text;          // empty: keep the text on screen
    int submissionsDue = 0; // period ends 60..61 s back while automatic submission is on
};

// Countdown to the start or end of the current period, or "{name} beendet".
// With `autoSubmit`, a period that ended more than 60 and less than 61 seconds
// ago asks for a submission instead of writing its "beendet" text.
ContestStatus contestStatus(const QDateTime &nowUtc, const ContestTimes &times,
                            const QString &contestName, bool autoSubmit);

} // namespace periods
