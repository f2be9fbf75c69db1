#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

// One contact: twelve texts in this fixed order.
using QsoRecord = QStringList;

namespace qso {
enum Field {
    Id = 0,     // decimal id, equal to the record's key in the log
    Time,       // UTC "YYYY-MM-DD HHMMSS"
    Callsign,
    Band,
    Mode,
    RstSent,
    RstReceived,
    Exchange,
    Comment,
    Operator,
    Dupe,       // "DUPE" or empty (older files: "True"/"False")
    QslRequest, // "PLS" or empty (older files: "True"/"False")
    FieldCount
};

// The time stamp as shown in the QSO list: "HH:MM" on the contest date,
// otherwise "YYYY-MM-DD HH:MM". Seconds are never shown.
QString displayTime(const QString &timestamp, const QString &contestDate);

// A field of the record, read in place; the empty text when the record is too short to hold it.
inline const QString &field(const QsoRecord &record, Field which)
{
    static const QString missing;
    return which < record.size() ? record.at(which) : missing;
}

// A copy of the record with its time stamp in display form.
QsoRecord displayRow(const QsoRecord &record, const QString &contestDate);

// Older files write "True" for a set mark.
inline bool isDupeMark(const QString &field) { return field == QLatin1String("DUPE") || field == QLatin1String("True"); }
inline bool isQslMark(const QString &field) { return field == QLatin1String("PLS") || field == QLatin1String("True"); }
} // namespace qso

// The log: QSO id (decimal text) -> record, kept in insertion order. Every walk
// goes in that order; an edited record keeps its place, a deleted one leaves a
// gap in the ids but none in the order.
class QsoLog {
public:
    QsoLog();
    QsoLog(const QsoLog &other);
    QsoLog(QsoLog &&other) noexcept;
    QsoLog &operator=(const QsoLog &other);
    QsoLog &operator=(QsoLog &&other) noexcept;
    ~QsoLog() = default;

    bool isEmpty() const { return m_order.isEmpty(); }
    int size() const { return int(m_order.size()); }
    bool contains(const QString &id) const { return m_position.contains(id); }

    // The record of `id`, or an empty list when there is none.
    QsoRecord value(const QString &id) const;

    // Ids in log order.
    const QVector<QString> &ids() const { return m_order; }
    // Records in log order.
    const QVector<QsoRecord> &records() const { return m_records; }

    // Stores the record under its id: a new id goes to the end, a known id keeps its place.
    void insert(const QsoRecord &record);
    bool remove(const QString &id);
    void clear();

    // One more than the largest id present (compared as numbers); 0 for an empty log.
    QString nextId() const;

    // Lets a view that follows the log tell "contacts were appended" from any
    // other change without comparing records: the stamp stays the same while
    // contacts are only appended to this object, and every other change, and
    // every copy, gets a stamp no other log ever had. A view that saw stamp S at
    // size N and now finds stamp S again holds the first N records unchanged.
    quint64 stamp() const { return m_stamp; }

private:
    static quint64 freshStamp();

    // Records and ids side by side in log order, so walks never touch the hash.
    QVector<QString> m_order;
    QVector<QsoRecord> m_records;
    QHash<QString, qsizetype> m_position;
    qlonglong m_largestId = -1; // kept up to date so a new contact needs no walk
    quint64 m_stamp;
};

namespace qso {
// The operators that logged at least one contact, in capitals, each once, in
// log order of their first contact.
QStringList loggedOperators(const QsoLog &log);
} // namespace qso
