#include "log/QsoLog.h"

namespace qso {

QString displayTime(const QString &timestamp, const QString &contestDate)
{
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

QVector<QsoRecord> QsoLog::records() const
{
    QVector<QsoRecord> all;
    all.reserve(m_order.size());
    for (const QString &id : m_order)
        all.append(m_records.value(id));
    return all;
}

void QsoLog::insert(const QsoRecord &record)
{
    const QString id = record.value(qso::Id);
    if (!m_records.contains(id))
        m_order.append(id);
    m_records.insert(id, record);
}

bool QsoLog::remove(const QString &id)
{
    if (!m_records.remove(id))
        return false;
    m_order.removeOne(id);
    return true;
}

void QsoLog::clear()
{
    m_order.clear();
    m_records.clear();
}

QString QsoLog::nextId() const
{
    qlonglong largest = -1;
    for (const QString &id : m_order) {
        bool ok = false;
        const qlonglong number = id.toLongLong(&ok);
        if (ok && number > largest)
            largest = number;
    }
    return QString::number(largest + 1);
}
