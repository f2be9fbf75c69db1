#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

namespace contest {

// Rows of a semicolon-separated Windows-1252 text, as far as they could be read.
// Fields may be enclosed in double quotes (";" and line breaks are literal inside,
// "" stands for one quote); lines end in CR LF, LF or CR. An empty line is a row
// without fields.
struct ListRows {
    QVector<QStringList> rows;
    // Empty, or why reading stopped: a byte that Windows-1252 does not define
    // (81 8D 8F 90 9D). The row that holds it and everything after it are missing.
    QString error;
};
ListRows readSemicolonList(const QByteArray &bytes);

// One exchange of the district table.
struct ExchangeEntry {
    QString name;      // in capitals
    QString stateCode; // in capitals, spaces kept as in the file ("OE3", "OE 3")

    bool operator==(const ExchangeEntry &o) const { return name == o.name && stateCode == o.stateCode; }
};

// Exchange code -> (name, state code), in the order of first occurrence.
class DistrictTable {
public:
    // Codes in table order; this is also the district list.
    const QStringList &codes() const { return m_codes; }
    bool contains(const QString &code) const { return m_entries.contains(code); }
    // The entry of `code`, or empty texts when there is none.
    ExchangeEntry value(const QString &code) const { return m_entries.value(code); }
    int size() const { return int(m_codes.size()); }
    bool isEmpty() const { return m_codes.isEmpty(); }

    // A new code goes to the end; a known one keeps its place and takes the new values.
    void insert(const QString &code, const ExchangeEntry &entry);
    bool remove(const QString &code);
    void clear();

    bool operator==(const DistrictTable &o) const { return m_codes == o.m_codes && m_entries == o.m_entries; }

private:
    QStringList m_codes;
    QHash<QString, ExchangeEntry> m_entries;
};

struct ExchangeListResult {
    DistrictTable table;  // what could be read, without the header row
    QStringList problems; // empty when the whole file was read and had its header
};

// Builds the district table from the bytes of an exchange list: columns 2, 3 and
// 4 of every row (code, name, state code), all in capitals; the row whose code is
// "CODE" (the header, in any case) is dropped. A row of fewer than four fields or
// an undefined byte stops reading there; a missing header row is also reported
// (the file is then read completely, its first row kept as an exchange).
// Does not log.
ExchangeListResult parseExchangeList(const QByteArray &bytes);

// Reads the exchange list at `path` (a missing file is a problem and gives an
// empty table) and logs each problem at critical level as
// "Error loading Exchange definition file ...".
ExchangeListResult loadExchangeList(const QString &path);

} // namespace contest
