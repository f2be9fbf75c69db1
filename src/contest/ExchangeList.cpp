#include "contest/ExchangeList.h"

#include "base/Logging.h"

#include <QFile>
#include <QStringDecoder>

namespace contest {
namespace {

// Windows-1252 leaves these five bytes undefined. Qt's decoder passes them
// through as control characters instead of reporting them, so look for them first.
int firstUndefinedByte(const QByteArray &bytes)
{
    for (int i = 0; i < bytes.size(); ++i) {
        switch (static_cast<unsigned char>(bytes.at(i))) {
        case 0x81: case 0x8D: case 0x8F: case 0x90: case 0x9D:
            return i;
        default:
            break;
        }
    }
    return -1;
}

// Splits `text` into rows of fields. `endsMidRow` tells whether the text stops
// inside a row that no line end has closed (a row cut short by an undefined byte).
QVector<QStringList> splitRows(const QString &text, bool *endsMidRow)
{
    QVector<QStringList> rows;
    QStringList row;
    QString field;
    bool inRow = false;    // something of the current row has been seen
    bool quoted = false;   // inside a quoted part of the field
    bool fieldStart = true;

    const int length = int(text.size());
    for (int i = 0; i < length; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < length && text.at(i + 1) == u'"') {
                    field.append(u'"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field.append(c);
            }
            continue;
        }
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < length && text.at(i + 1) == u'\n')
                ++i;
            if (inRow)
                row.append(field);
            rows.append(row);
            row.clear();
            field.clear();
            inRow = false;
            fieldStart = true;
            continue;
        }
        inRow = true;
        if (c == u';') {
            row.append(field);
            field.clear();
            fieldStart = true;
        } else if (c == u'"' && fieldStart) {
            quoted = true;
            fieldStart = false;
        } else {
            // A quote inside an unquoted field, or text after a closing quote, is
            // literal. The plain characters up to the next special one go in at once:
            // character by character, 20,000 lines took a noticeable part of the start.
            int end = i + 1;
            while (end < length) {
                const QChar next = text.at(end);
                if (next == u';' || next == u'"' || next == u'\r' || next == u'\n')
                    break;
                ++end;
            }
            field.append(QStringView(text).mid(i, end - i));
            i = end - 1;
            fieldStart = false;
        }
    }
    *endsMidRow = inRow || quoted;
    if (inRow || quoted) {
        row.append(field);
        rows.append(row);
    }
    return rows;
}

} // namespace

ListRows readSemicolonList(const QByteArray &bytes)
{
    ListRows result;
    const int bad = firstUndefinedByte(bytes);
    QStringDecoder decode("windows-1252");
    const QString text = decode(bad < 0 ? bytes : bytes.left(bad));
    bool endsMidRow = false;
    result.rows = splitRows(text, &endsMidRow);
    if (bad >= 0) {
        if (endsMidRow)
            result.rows.removeLast();
        const auto byte = static_cast<unsigned char>(bytes.at(bad));
        const qsizetype line = bytes.left(bad).count('\n') + 1;
        result.error = QStringLiteral("Zeile %1: das Byte 0x%2 ist in Windows-1252 nicht definiert")
                           .arg(line)
                           .arg(QString::number(byte, 16).toUpper());
    }
    return result;
}

void DistrictTable::insert(const QString &code, const ExchangeEntry &entry)
{
    if (!m_entries.contains(code))
        m_codes.append(code);
    m_entries.insert(code, entry);
}

bool DistrictTable::remove(const QString &code)
{
    if (!m_entries.remove(code))
        return false;
    m_codes.removeOne(code);
    return true;
}

void DistrictTable::clear()
{
    m_codes.clear();
    m_entries.clear();
}

ExchangeListResult parseExchangeList(const QByteArray &bytes)
{
    ExchangeListResult result;
    const ListRows list = readSemicolonList(bytes);
    bool stopped = false;
    for (int i = 0; i < list.rows.size(); ++i) {
        const QStringList &row = list.rows.at(i);
        if (row.size() < 4) {
            result.problems.append(
                QStringLiteral("Eintrag %1 hat %2 statt 4 Felder").arg(i + 1).arg(row.size()));
            stopped = true;
            break;
        }
        result.table.insert(row.at(1).toUpper(), {row.at(2).toUpper(), row.at(3).toUpper()});
    }
    if (!stopped && !list.error.isEmpty()) {
        result.problems.append(list.error);
        stopped = true;
    }
    const QString header = QStringLiteral("CODE");
    if (!result.table.remove(header) && !stopped)
        result.problems.append(QStringLiteral("keine Kopfzeile mit \"CODE\" in der zweiten Spalte"));
    return result;
}

ExchangeListResult loadExchangeList(const QString &path)
{
    ExchangeListResult result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        result.problems.append(QStringLiteral("nicht lesbar: %1").arg(file.errorString()));
    else
        result = parseExchangeList(file.readAll());
    for (const QString &problem : std::as_const(result.problems))
        LOG_CRITICAL("Error loading Exchange definition file {}: {}", path, problem);
    return result;
}

} // namespace contest
