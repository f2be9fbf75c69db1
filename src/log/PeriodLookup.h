#pragma once

#include "base/ContestPeriods.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>

// Period numbers of many time stamps against one set of operating periods. Gives
// exactly the answers of periods::periodNumber, but reads the period edges once
// instead of once per contact: the log is classified on every refresh.
class PeriodLookup {
public:
    explicit PeriodLookup(const ContestTimes &times = {});

    // 0 outside every period, otherwise the 1-based position of the last period
    // that encloses the hour and minute of "YYYY-MM-DD HHMMSS" (both ends count).
    int period(QStringView timestamp) const;
    // The same as text: "0", "1", ...
    QString periodText(QStringView timestamp) const { return m_texts.at(period(timestamp)); }

private:
    QVector<QPair<int, int>> m_edges; // start and end in minutes of the day; -1 when unreadable
    QStringList m_texts;
};
