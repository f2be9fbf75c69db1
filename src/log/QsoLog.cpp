/*
 * Keeps the contacts in log order and finds them by id. The order list, the records and the
 * id-to-index map describe the same rows and must change together. The stamp tells whether earlier
 * rows may have changed: replacing, removing, clearing and copying renew it, but appending does
 * not.
 */
#include "log/QsoLog.h"

#include <atomic>

namespace qso {

QString displayTime(const QString &timestamp, const QString &contestDate)
{
    // "2020-05-01 073015" becomes "07:30" on the contest date and "2020-05-01 07:30" on other
    // days.
    const QString hhmm = timestamp.mid(11, 2) + QLatin1Char(':') + timestamp.mid(13, 2);
    const QString date = timestamp.left(10);
    if (date == contestDate)
        return hhmm;
    return date + QLatin1Char(' ') + hhmm;
}

QsoRecord displayRow(const QsoRecord &record, const QString &contestDate)
{
    QsoRecord row = record;
    if (row.size() > Time)
        row[Time] = displayTime(record.at(Time), contestDate);
    return row;
}

} // namespace qso

quint64 QsoLog::freshStamp()
{
    // One counter serves all logs, so two logs with different histories do not meet at the same
    // stamp. It is atomic because logs may be made in several threads.
    static std::atomic<quint64> counter{0};
    return ++counter;
}

QsoLog::QsoLog()
    : m_stamp(freshStamp())
{
}

QsoLog::QsoLog(const QsoLog &other)
    : m_order(other.m_order)
    , m_records(other.m_records)
    , m_position(other.m_position)
    , m_largestId(other.m_largestId)
    , m_stamp(freshStamp()) // the copy and the original may be appended to differently
{
}

QsoLog::QsoLog(QsoLog &&other) noexcept
    : m_order(std::move(other.m_order))
    , m_records(std::move(other.m_records))
    , m_position(std::move(other.m_position))
    , m_largestId(other.m_largestId)
    , m_stamp(other.m_stamp)
{
    // The moved-from log becomes a proper empty one with a new stamp; its old stamp now belongs to
    // this log, together with the rows.
    other.clear();
}

QsoLog &QsoLog::operator=(const QsoLog &other)
{
    if (this != &other) {
        m_order = other.m_order;
        m_records = other.m_records;
        m_position = other.m_position;
        m_largestId = other.m_largestId;
        m_stamp = freshStamp();
    }
    return *this;
}

QsoLog &QsoLog::operator=(QsoLog &&other) noexcept
{
    // Without this test, moving a log onto itself would end in clear() and lose the rows.
    if (this != &other) {
        m_order = std::move(other.m_order);
        m_records = std::move(other.m_records);
        m_position = std::move(other.m_position);
        m_largestId = other.m_largestId;
        m_stamp = other.m_stamp;
        other.clear();
    }
    return *this;
}

QsoRecord QsoLog::value(const QString &id) const
{
    const auto it = m_position.constFind(id);
    return it == m_position.constEnd() ? QsoRecord() : m_records.at(*it);
}

void QsoLog::insert(const QsoRecord &record)
{
    // A record without an id is stored under the empty text, so a second one replaces the first.
    const QString id = record.value(qso::Id);
    const auto it = m_position.constFind(id);
    if (it != m_position.constEnd()) {
        m_records[*it] = record;
        m_stamp = freshStamp();
        return;
    }
    // The size before the append is the index the new row will get.
    m_position.insert(id, m_order.size());
    m_order.append(id);
    m_records.append(record);
    bool ok = false;
    const qlonglong number = id.toLongLong(&ok);
    // Ids that are not numbers are stored, but do not count towards the next id.
    if (ok && number > m_largestId)
        m_largestId = number;
}

bool QsoLog::remove(const QString &id)
{
    const auto it = m_position.constFind(id);
    if (it == m_position.constEnd())
        return false;
    // The index is copied because erasing the entry makes the iterator invalid.
    const qsizetype position = *it;
    m_order.remove(position);
    m_records.remove(position);
    m_position.erase(it);
    m_stamp = freshStamp();
    // Rows behind the removed one have moved up by one, so their map entries are rewritten.
    for (qsizetype i = position; i < m_order.size(); ++i)
        m_position[m_order.at(i)] = i;
    // The largest id is searched anew, so a removed highest id is given out again: of 0, 1 and 2,
    // removing 2 makes nextId() return "2".
    m_largestId = -1;
    for (const QString &remaining : std::as_const(m_order)) {
        bool ok = false;
        const qlonglong number = remaining.toLongLong(&ok);
        if (ok && number > m_largestId)
            m_largestId = number;
    }
    return true;
}

void QsoLog::clear()
{
    m_order.clear();
    m_records.clear();
    m_position.clear();
    m_largestId = -1;
    m_stamp = freshStamp();
}

QString QsoLog::nextId() const
{
    // After clear() the largest id is -1, so numbering starts at "0".
    return QString::number(m_largestId + 1);
}

namespace qso {

QStringList loggedOperators(const QsoLog &log)
{
    QStringList operators;
    for (const QsoRecord &record : log.records()) {
        if (record.size() <= Operator)
            continue;
        // Trimming and capitalising come before the comparison, so spellings that differ only in
        // these count as one operator, listed where it first appears.
        const QString call = record.at(Operator).trimmed().toUpper();
        if (!call.isEmpty() && !operators.contains(call))
            operators.append(call);
    }
    return operators;
}

} // namespace qso
