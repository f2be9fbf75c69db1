#include "files/JsonLayout.h"

#include <QHash>
#include <QMetaType>
#include <QSet>

#include <algorithm>
#include <cstring>

using nlohmann::ordered_json;

namespace jsonlayout {

namespace {

const QString operatorListKey = QStringLiteral("Operatorlist");

// Makes room for `extra` bytes at the end and returns where they start; the
// caller truncates to what it wrote. The capacity doubles, so many small
// strings cost few reallocations.
char *grow(QByteArray &out, qsizetype extra)
{
    const qsizetype used = out.size();
    if (out.capacity() < used + extra)
        out.reserve(std::max(out.capacity() * 2, used + extra));
    out.resize(used + extra);
    return out.data() + used;
}

void finish(QByteArray &out, const char *end)
{
    out.resize(end - out.constData());
}

char *writeUnitEscape(char *p, char16_t unit)
{
    static const char hexDigits[] = "0123456789abcdef";
    *p++ = '\\';
    *p++ = 'u';
    *p++ = hexDigits[(unit >> 12) & 0xf];
    *p++ = hexDigits[(unit >> 8) & 0xf];
    *p++ = hexDigits[(unit >> 4) & 0xf];
    *p++ = hexDigits[unit & 0xf];
    return p;
}

// At most six bytes per UTF-16 unit, and the two quotation marks.
qsizetype maxStringBytes(const QString &text)
{
    return text.size() * 6 + 2;
}

// Writes a JSON string literal at `p` and returns the end; the caller has made room.
char *writeString(char *p, const QString &text)
{
    const QChar *chars = text.constData();
    const qsizetype size = text.size();
    *p++ = '"';
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = chars[i].unicode();
        if (unit >= 0x20 && unit < 0x7f) {
            if (unit == u'"' || unit == u'\\')
                *p++ = '\\';
            *p++ = char(unit);
            continue;
        }
        switch (unit) {
        case u'\b': *p++ = '\\'; *p++ = 'b'; break;
        case u'\f': *p++ = '\\'; *p++ = 'f'; break;
        case u'\n': *p++ = '\\'; *p++ = 'n'; break;
        case u'\r': *p++ = '\\'; *p++ = 'r'; break;
        case u'\t': *p++ = '\\'; *p++ = 't'; break;
        default:
            if (QChar::isHighSurrogate(unit) && i + 1 < size && chars[i + 1].isLowSurrogate()) {
                p = writeUnitEscape(p, unit);
                p = writeUnitEscape(p, chars[++i].unicode());
            } else if (QChar::isSurrogate(unit)) {
                // a lone surrogate would make the file unreadable for every JSON reader
                p = writeUnitEscape(p, 0xfffd);
            } else {
                // other control characters, DEL (escaping it keeps the file printable) and all non-ASCII
                p = writeUnitEscape(p, unit);
            }
        }
    }
    *p++ = '"';
    return p;
}

char *writeIndent(char *p, int level)
{
    std::memset(p, ' ', std::size_t(level) * 2);
    return p + qsizetype(level) * 2;
}

char *writeBytes(char *p, const QByteArray &bytes)
{
    std::memcpy(p, bytes.constData(), std::size_t(bytes.size()));
    return p + bytes.size();
}

void appendIndent(QByteArray &out, int level)
{
    out.append(qsizetype(level) * 2, ' ');
}

void appendStringList(QByteArray &out, const QStringList &texts, int level)
{
    if (texts.isEmpty()) {
        out += "[]";
        return;
    }
    const QByteArray nl = lineBreak();
    out += '[';
    out += nl;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        appendIndent(out, level + 1);
        appendString(out, texts.at(i));
        if (i + 1 < texts.size())
            out += ',';
        out += nl;
    }
    appendIndent(out, level);
    out += ']';
}

bool isListVariant(const QVariant &value)
{
    const int type = value.metaType().id();
    return type == QMetaType::QStringList || type == QMetaType::QVariantList;
}

void appendValue(QByteArray &out, const ordered_json &value, int level)
{
    const QByteArray nl = lineBreak();
    switch (value.type()) {
    case ordered_json::value_t::object: {
        const auto &members = value.get_ref<const ordered_json::object_t &>();
        if (members.empty()) {
            out += "{}";
            return;
        }
        out += '{';
        out += nl;
        std::size_t index = 0;
        for (const auto &member : members) {
            appendIndent(out, level + 1);
            appendString(out, QString::fromStdString(member.first));
            out += ": ";
            appendValue(out, member.second, level + 1);
            if (++index < members.size())
                out += ',';
            out += nl;
        }
        appendIndent(out, level);
        out += '}';
        return;
    }
    case ordered_json::value_t::array: {
        const auto &elements = value.get_ref<const ordered_json::array_t &>();
        if (elements.empty()) {
            out += "[]";
            return;
        }
        out += '[';
        out += nl;
        for (std::size_t i = 0; i < elements.size(); ++i) {
            appendIndent(out, level + 1);
            appendValue(out, elements[i], level + 1);
            if (i + 1 < elements.size())
                out += ',';
            out += nl;
        }
        appendIndent(out, level);
        out += ']';
        return;
    }
    case ordered_json::value_t::string:
        appendString(out, QString::fromStdString(value.get_ref<const std::string &>()));
        return;
    case ordered_json::value_t::boolean:
    case ordered_json::value_t::number_integer:
    case ordered_json::value_t::number_unsigned:
    case ordered_json::value_t::number_float:
        out += QByteArray::fromStdString(value.dump());
        return;
    case ordered_json::value_t::null:
    case ordered_json::value_t::binary:
    case ordered_json::value_t::discarded:
        out += "null";
        return;
    }
}

// Band, mode, reports, exchange, operator and the flags take a handful of values
// in thousands of records: each record read from a file shares one text per value
// instead of holding its own copy, a few hundred bytes less per contact.
class SharedFieldTexts {
public:
    QString operator()(qsizetype field, const QString &text)
    {
        if (text.isEmpty() || field == qso::Id || field == qso::Time || field == qso::Callsign
            || field == qso::Comment)
            return text;
        auto known = m_texts.constFind(text);
        if (known == m_texts.constEnd())
            known = m_texts.insert(text);
        return *known;
    }

private:
    QSet<QString> m_texts;
};

// A strict reader for RFC 8259 JSON. Written for the log files: plain ASCII
// texts (nearly every field) become QStrings in one step, and objects of many
// thousand members are read in linear time.
class Reader {
public:
    explicit Reader(const QByteArray &bytes)
        : m_begin(bytes.constData()), m_p(bytes.constData()), m_end(bytes.constData() + bytes.size())
    {
    }

    bool document(JsonValue &out)
    {
        if (m_end - m_p >= 3 && std::memcmp(m_p, "\xef\xbb\xbf", 3) == 0)
            m_p += 3;
        skipSpace();
        if (m_p == m_end) {
            m_error = QStringLiteral("die Datei ist leer");
            return false;
        }
        if (!value(out, 0))
            return false;
        skipSpace();
        if (m_p != m_end)
            return fail();
        return true;
    }

    // A log document read straight into records, without a tree: an object whose
    // members are arrays of twelve texts, each array's first text equal to its key,
    // no key twice. False for anything else, which the caller then reads as a tree
    // to name what is wrong. A tree of a long log costs several times the log's own
    // memory, and its freed pieces would stay with the program for the contest.
    bool logDocument(QsoLog &log)
    {
        if (m_end - m_p >= 3 && std::memcmp(m_p, "\xef\xbb\xbf", 3) == 0)
            m_p += 3;
        skipSpace();
        if (!take('{'))
            return false;
        SharedFieldTexts shared;
        QsoLog result;
        skipSpace();
        if (!take('}')) {
            do {
                skipSpace();
                QString key;
                if (m_p == m_end || *m_p != '"' || !string(key))
                    return false;
                skipSpace();
                if (!take(':'))
                    return false;
                skipSpace();
                if (!take('['))
                    return false;
                QsoRecord record;
                record.reserve(qso::FieldCount);
                for (qsizetype field = 0; field < qso::FieldCount; ++field) {
                    skipSpace();
                    if (field > 0 && !take(','))
                        return false;
                    skipSpace();
                    QString text;
                    if (m_p == m_end || *m_p != '"' || !string(text))
                        return false;
                    record.append(shared(field, text));
                }
                skipSpace();
                if (!take(']') || record.at(qso::Id) != key)
                    return false;
                const int before = result.size();
                result.insert(record);
                if (result.size() == before)
                    return false;
                skipSpace();
            } while (take(','));
            if (!take('}'))
                return false;
        }
        skipSpace();
        if (m_p != m_end)
            return false;
        log = std::move(result);
        return true;
    }

    QString error() const { return m_error; }

private:
    static constexpr int maxDepth = 512;

    bool take(char c)
    {
        if (m_p == m_end || *m_p != c)
            return false;
        ++m_p;
        return true;
    }

    bool fail()
    {
        m_error = QStringLiteral("kein gültiges JSON (Fehler bei Byte %1)").arg(qint64(m_p - m_begin));
        return false;
    }

    void skipSpace()
    {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
            ++m_p;
    }

    bool value(JsonValue &out, int depth)
    {
        if (m_p == m_end)
            return fail();
        switch (*m_p) {
        case '"':
            out.kind = JsonValue::Kind::String;
            return string(out.text);
        case '{':
            return object(out, depth + 1);
        case '[':
            return array(out, depth + 1);
        case 't':
            return literal(out, "true", JsonValue::Kind::Boolean);
        case 'f':
            return literal(out, "false", JsonValue::Kind::Boolean);
        case 'n':
            return literal(out, "null", JsonValue::Kind::Null);
        default:
            return number(out);
        }
    }

    bool literal(JsonValue &out, const char *word, JsonValue::Kind kind)
    {
        const std::size_t length = std::strlen(word);
        if (std::size_t(m_end - m_p) < length || std::memcmp(m_p, word, length) != 0)
            return fail();
        out.kind = kind;
        if (kind == JsonValue::Kind::Boolean)
            out.text = QString::fromLatin1(word);
        m_p += length;
        return true;
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    bool number(JsonValue &out)
    {
        const char *start = m_p;
        if (m_p != m_end && *m_p == '-')
            ++m_p;
        if (m_p == m_end || !isDigit(*m_p))
            return fail();
        if (*m_p == '0')
            ++m_p;
        else
            while (m_p != m_end && isDigit(*m_p))
                ++m_p;
        if (m_p != m_end && *m_p == '.') {
            ++m_p;
            if (m_p == m_end || !isDigit(*m_p))
                return fail();
            while (m_p != m_end && isDigit(*m_p))
                ++m_p;
        }
        if (m_p != m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (m_p != m_end && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            if (m_p == m_end || !isDigit(*m_p))
                return fail();
            while (m_p != m_end && isDigit(*m_p))
                ++m_p;
        }
        out.kind = JsonValue::Kind::Number;
        out.text = QString::fromLatin1(start, m_p - start);
        return true;
    }

    bool array(JsonValue &out, int depth)
    {
        if (depth > maxDepth)
            return fail();
        out.kind = JsonValue::Kind::Array;
        ++m_p;
        skipSpace();
        if (m_p != m_end && *m_p == ']') {
            ++m_p;
            return true;
        }
        out.values.reserve(16); // room for a whole QSO record at once
        while (true) {
            skipSpace();
            out.values.emplace_back();
            if (!value(out.values.back(), depth))
                return false;
            skipSpace();
            if (m_p == m_end)
                return fail();
            if (*m_p == ']') {
                ++m_p;
                return true;
            }
            if (*m_p != ',')
                return fail();
            ++m_p;
        }
    }

    bool object(JsonValue &out, int depth)
    {
        if (depth > maxDepth)
            return fail();
        out.kind = JsonValue::Kind::Object;
        ++m_p;
        skipSpace();
        if (m_p != m_end && *m_p == '}') {
            ++m_p;
            return true;
        }
        while (true) {
            skipSpace();
            if (m_p == m_end || *m_p != '"')
                return fail();
            QString key;
            if (!string(key))
                return false;
            skipSpace();
            if (m_p == m_end || *m_p != ':')
                return fail();
            ++m_p;
            skipSpace();
            out.keys.append(key);
            out.values.emplace_back();
            if (!value(out.values.back(), depth))
                return false;
            skipSpace();
            if (m_p == m_end)
                return fail();
            if (*m_p == '}') {
                ++m_p;
                return true;
            }
            if (*m_p != ',')
                return fail();
            ++m_p;
        }
    }

    bool hexUnit(char16_t &unit)
    {
        if (m_end - m_p < 4)
            return fail();
        unit = 0;
        for (int i = 0; i < 4; ++i, ++m_p) {
            const char c = *m_p;
            unit <<= 4;
            if (c >= '0' && c <= '9')
                unit |= char16_t(c - '0');
            else if (c >= 'a' && c <= 'f')
                unit |= char16_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                unit |= char16_t(c - 'A' + 10);
            else
                return fail();
        }
        return true;
    }

    // One character written as UTF-8; overlong forms and surrogates are refused.
    bool utf8Character(QString &out)
    {
        const auto byte = [this](qsizetype i) { return uchar(m_p[i]); };
        const uchar lead = byte(0);
        int length = 0;
        char32_t codePoint = 0;
        uchar low = 0x80, high = 0xbf; // allowed range of the second byte
        if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
            codePoint = lead & 0x1f;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            codePoint = lead & 0x0f;
            if (lead == 0xe0)
                low = 0xa0;
            if (lead == 0xed)
                high = 0x9f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            codePoint = lead & 0x07;
            if (lead == 0xf0)
                low = 0x90;
            if (lead == 0xf4)
                high = 0x8f;
        } else {
            return fail();
        }
        if (m_end - m_p < length)
            return fail();
        for (int i = 1; i < length; ++i) {
            const uchar next = byte(i);
            if (i == 1 ? (next < low || next > high) : (next < 0x80 || next > 0xbf))
                return fail();
            codePoint = (codePoint << 6) | (next & 0x3f);
        }
        m_p += length;
        if (QChar::requiresSurrogates(codePoint)) {
            out.append(QChar(QChar::highSurrogate(codePoint)));
            out.append(QChar(QChar::lowSurrogate(codePoint)));
        } else {
            out.append(QChar(char16_t(codePoint)));
        }
        return true;
    }

    bool string(QString &out)
    {
        ++m_p; // the opening quotation mark
        const char *start = m_p;
        while (m_p != m_end) {
            const uchar c = uchar(*m_p);
            if (c == '"') {
                out = QString::fromLatin1(start, m_p - start);
                ++m_p;
                return true;
            }
            if (c == '\\' || c < 0x20 || c >= 0x80)
                break;
            ++m_p;
        }
        QString text = QString::fromLatin1(start, m_p - start);
        while (true) {
            if (m_p == m_end)
                return fail();
            const uchar c = uchar(*m_p);
            if (c == '"') {
                ++m_p;
                out = std::move(text);
                return true;
            }
            if (c < 0x20)
                return fail();
            if (c >= 0x80) {
                if (!utf8Character(text))
                    return false;
                continue;
            }
            ++m_p;
            if (c != '\\') {
                text.append(QChar(char16_t(c)));
                continue;
            }
            if (m_p == m_end)
                return fail();
            const char escape = *m_p++;
            switch (escape) {
            case '"': text.append(QLatin1Char('"')); break;
            case '\\': text.append(QLatin1Char('\\')); break;
            case '/': text.append(QLatin1Char('/')); break;
            case 'b': text.append(QLatin1Char('\b')); break;
            case 'f': text.append(QLatin1Char('\f')); break;
            case 'n': text.append(QLatin1Char('\n')); break;
            case 'r': text.append(QLatin1Char('\r')); break;
            case 't': text.append(QLatin1Char('\t')); break;
            case 'u': {
                char16_t unit = 0;
                if (!hexUnit(unit))
                    return false;
                if (QChar::isLowSurrogate(unit))
                    return fail();
                if (QChar::isHighSurrogate(unit)) {
                    // a character beyond U+FFFF: the second half must follow at once
                    char16_t second = 0;
                    if (m_end - m_p < 2 || m_p[0] != '\\' || m_p[1] != 'u')
                        return fail();
                    m_p += 2;
                    if (!hexUnit(second))
                        return false;
                    if (!QChar::isLowSurrogate(second))
                        return fail();
                    text.append(QChar(unit));
                    text.append(QChar(second));
                } else {
                    text.append(QChar(unit));
                }
                break;
            }
            default:
                --m_p;
                return fail();
            }
        }
    }

    const char *m_begin;
    const char *m_p;
    const char *m_end;
    QString m_error;
};

} // namespace

QByteArray lineBreak()
{
#ifdef Q_OS_WIN
    return QByteArrayLiteral("\r\n");
#else
    return QByteArrayLiteral("\n");
#endif
}

void appendString(QByteArray &out, const QString &text)
{
    char *p = grow(out, maxStringBytes(text));
    finish(out, writeString(p, text));
}

QByteArray toText(const ordered_json &value)
{
    QByteArray out;
    appendValue(out, value, 0);
    return out;
}

namespace {

// Room for one member "id": [twelve texts] of the log at `level` + 1, without separator.
qsizetype maxMemberBytes(const QString &id, const QsoRecord &record, int level, qsizetype nlSize)
{
    qsizetype room = maxStringBytes(id) + 2 * (qsizetype(level + 1) * 2 + nlSize) + 8;
    for (const QString &field : record)
        room += maxStringBytes(field) + qsizetype(level + 2) * 2 + nlSize + 1;
    return room;
}

// One member of the log object, its indent included, without a separator.
char *writeMember(char *p, const QString &id, const QsoRecord &record, int level, const QByteArray &nl)
{
    p = writeIndent(p, level + 1);
    p = writeString(p, id);
    *p++ = ':';
    *p++ = ' ';
    if (record.isEmpty()) {
        *p++ = '[';
        *p++ = ']';
        return p;
    }
    *p++ = '[';
    p = writeBytes(p, nl);
    for (qsizetype f = 0; f < record.size(); ++f) {
        p = writeIndent(p, level + 2);
        p = writeString(p, record.at(f));
        if (f + 1 < record.size())
            *p++ = ',';
        p = writeBytes(p, nl);
    }
    p = writeIndent(p, level + 1);
    *p++ = ']';
    return p;
}

} // namespace

QByteArray logText(const QsoLog &log, int level)
{
    if (log.isEmpty())
        return QByteArrayLiteral("{}");
    const QByteArray nl = lineBreak();
    const QVector<QsoRecord> &records = log.records();
    const QVector<QString> &ids = log.ids();

    // room for the worst case first, then one pass with a plain pointer
    qsizetype room = 4 + 2 * nl.size() + qsizetype(level) * 2;
    for (qsizetype i = 0; i < records.size(); ++i)
        room += maxMemberBytes(ids.at(i), records.at(i), level, nl.size()) + 1 + nl.size();
    QByteArray out;
    out.resize(room);
    char *p = out.data();
    *p++ = '{';
    p = writeBytes(p, nl);
    for (qsizetype i = 0; i < records.size(); ++i) {
        p = writeMember(p, ids.at(i), records.at(i), level, nl);
        if (i + 1 < records.size())
            *p++ = ',';
        p = writeBytes(p, nl);
    }
    p = writeIndent(p, level);
    *p++ = '}';
    finish(out, p);
    return out;
}

LogText::LogText(int level)
    : m_level(level)
    , m_text(QByteArrayLiteral("{}"))
{
}

qsizetype LogText::closingSize() const
{
    return lineBreak().size() + qsizetype(m_level) * 2 + 1;
}

const QByteArray &LogText::text(const QsoLog &log)
{
    const bool onlyAppended = m_stamp != 0 && log.stamp() == m_stamp && log.size() >= m_ids.size();
    if (onlyAppended)
        appendFrom(log, m_ids.size());
    else
        rebuild(log);
    m_stamp = log.stamp();
    return m_text;
}

void LogText::appendFrom(const QsoLog &log, qsizetype first)
{
    const qsizetype count = log.size();
    if (first == count)
        return;
    const QByteArray nl = lineBreak();
    const QVector<QsoRecord> &records = log.records();
    const QVector<QString> &ids = log.ids();
    qsizetype room = closingSize() + 2;
    for (qsizetype i = first; i < count; ++i)
        room += maxMemberBytes(ids.at(i), records.at(i), m_level, nl.size()) + 1 + nl.size();

    // the closing bracket goes and comes back after the new members: the text
    // before it stays where it is, so a contact costs its own bytes only
    qsizetype used = first == 0 ? 1 : m_text.size() - closingSize();
    if (m_text.capacity() < used + room)
        m_text.reserve(std::max(m_text.capacity() * 2, used + room));
    m_text.resize(used + room);
    char *begin = m_text.data();
    char *p = begin + used;
    for (qsizetype i = first; i < count; ++i) {
        if (i > 0)
            *p++ = ',';
        p = writeBytes(p, nl);
        m_starts.append(p - begin);
        p = writeMember(p, ids.at(i), records.at(i), m_level, nl);
        m_ids.append(ids.at(i));
        m_records.append(records.at(i));
    }
    p = writeBytes(p, nl);
    p = writeIndent(p, m_level);
    *p++ = '}';
    finish(m_text, p);
}

void LogText::rebuild(const QsoLog &log)
{
    // members whose record is unchanged are copied as they are; only edited or
    // new records are escaped again
    QHash<QString, qsizetype> known;
    known.reserve(m_ids.size());
    for (qsizetype i = 0; i < m_ids.size(); ++i)
        known.insert(m_ids.at(i), i);

    const QByteArray nl = lineBreak();
    const QVector<QsoRecord> &records = log.records();
    const QVector<QString> &ids = log.ids();
    QByteArray text;
    QVector<qsizetype> starts;
    starts.reserve(ids.size());
    if (ids.isEmpty()) {
        text = QByteArrayLiteral("{}");
    } else {
        qsizetype room = 4 + 2 * nl.size() + qsizetype(m_level) * 2;
        QVector<qsizetype> reused(ids.size(), -1);
        for (qsizetype i = 0; i < ids.size(); ++i) {
            const auto old = known.constFind(ids.at(i));
            if (old != known.constEnd() && m_records.at(*old) == records.at(i)) {
                reused[i] = *old;
                room += memberSize(*old) + 1 + nl.size();
            } else {
                room += maxMemberBytes(ids.at(i), records.at(i), m_level, nl.size()) + 1 + nl.size();
            }
        }
        text.resize(room);
        char *begin = text.data();
        char *p = begin;
        *p++ = '{';
        for (qsizetype i = 0; i < ids.size(); ++i) {
            if (i > 0)
                *p++ = ',';
            p = writeBytes(p, nl);
            starts.append(p - begin);
            if (reused.at(i) >= 0) {
                const qsizetype size = memberSize(reused.at(i));
                std::memcpy(p, m_text.constData() + m_starts.at(reused.at(i)), std::size_t(size));
                p += size;
            } else {
                p = writeMember(p, ids.at(i), records.at(i), m_level, nl);
            }
        }
        p = writeBytes(p, nl);
        p = writeIndent(p, m_level);
        *p++ = '}';
        finish(text, p);
    }
    m_text = std::move(text);
    m_starts = std::move(starts);
    m_ids = ids;
    m_records = records;
}

qsizetype LogText::memberSize(qsizetype i) const
{
    const qsizetype separator = 1 + lineBreak().size();
    const qsizetype end = i + 1 < m_starts.size() ? m_starts.at(i + 1) - separator : m_text.size() - closingSize();
    return end - m_starts.at(i);
}

QByteArray configText(const ConfigDict &config, int level)
{
    if (config.isEmpty())
        return QByteArrayLiteral("{}");
    const QByteArray nl = lineBreak();
    QByteArray out;
    out += '{';
    out += nl;
    const QStringList &keys = config.keys();
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QString &key = keys.at(i);
        const QVariant value = config.raw(key);
        appendIndent(out, level + 1);
        appendString(out, key);
        out += ": ";
        if (key == operatorListKey || isListVariant(value))
            appendStringList(out, value.toStringList(), level + 1);
        else
            appendString(out, value.toString());
        if (i + 1 < keys.size())
            out += ',';
        out += nl;
    }
    appendIndent(out, level);
    out += '}';
    return out;
}

ordered_json logToJson(const QsoLog &log)
{
    ordered_json object(ordered_json::value_t::object);
    // appended directly: ordered_json's own insert compares every earlier key
    auto &members = static_cast<ordered_json::object_t::Container &>(object.get_ref<ordered_json::object_t &>());
    members.reserve(std::size_t(log.size()));
    for (const QString &id : log.ids()) {
        ordered_json record(ordered_json::value_t::array);
        for (const QString &field : log.value(id))
            record.push_back(field.toStdString());
        members.emplace_back(id.toStdString(), std::move(record));
    }
    return object;
}

ordered_json configToJson(const ConfigDict &config)
{
    ordered_json object(ordered_json::value_t::object);
    for (const QString &key : config.keys()) {
        const QVariant value = config.raw(key);
        if (key == operatorListKey || isListVariant(value)) {
            ordered_json list(ordered_json::value_t::array);
            for (const QString &text : value.toStringList())
                list.push_back(text.toStdString());
            object[key.toStdString()] = std::move(list);
        } else {
            object[key.toStdString()] = value.toString().toStdString();
        }
    }
    return object;
}

bool parse(const QByteArray &bytes, JsonValue *out, QString *error)
{
    Reader reader(bytes);
    JsonValue root;
    if (!reader.document(root)) {
        if (error)
            *error = reader.error();
        return false;
    }
    *out = std::move(root);
    return true;
}

bool parseLog(const QByteArray &bytes, QsoLog *log, QString *error)
{
    if (Reader(bytes).logDocument(*log))
        return true;
    JsonValue document;
    return parse(bytes, &document, error) && logFromJson(document, log, error);
}

bool logFromJson(const JsonValue &object, QsoLog *log, QString *error)
{
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (object.kind != JsonValue::Kind::Object)
        return fail(QStringLiteral("das Log ist kein JSON-Objekt"));
    QsoLog result;
    SharedFieldTexts shared;
    for (std::size_t m = 0; m < object.values.size(); ++m) {
        const QString &key = object.keys.at(qsizetype(m));
        const JsonValue &value = object.values[m];
        if (value.kind != JsonValue::Kind::Array)
            return fail(QStringLiteral("QSO %1 ist keine Liste von Texten").arg(key));
        if (value.values.size() != std::size_t(qso::FieldCount)) {
            return fail(QStringLiteral("QSO %1 hat %2 statt %3 Felder")
                            .arg(key).arg(value.values.size()).arg(int(qso::FieldCount)));
        }
        QsoRecord record;
        record.reserve(qso::FieldCount);
        for (std::size_t i = 0; i < value.values.size(); ++i) {
            if (value.values[i].kind != JsonValue::Kind::String)
                return fail(QStringLiteral("Feld %1 von QSO %2 ist kein Text").arg(i + 1).arg(key));
            record.append(shared(qsizetype(i), value.values[i].text));
        }
        // the QSO list finds a record through its id: key and first field must agree
        if (record.at(qso::Id) != key)
            return fail(QStringLiteral("QSO %1 trägt im ersten Feld die Nummer \"%2\"").arg(key, record.at(qso::Id)));
        const int before = result.size();
        result.insert(record);
        if (result.size() == before)
            return fail(QStringLiteral("die QSO-Nummer %1 kommt mehrfach vor").arg(key));
    }
    *log = std::move(result);
    return true;
}

bool configFromJson(const JsonValue &object, ConfigDict *config, QString *error)
{
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (object.kind != JsonValue::Kind::Object)
        return fail(QStringLiteral("die Stationseinstellungen sind kein JSON-Objekt"));
    ConfigDict result;
    for (std::size_t m = 0; m < object.values.size(); ++m) {
        const QString &key = object.keys.at(qsizetype(m));
        const JsonValue &value = object.values[m];
        switch (value.kind) {
        case JsonValue::Kind::String:
        case JsonValue::Kind::Number:
        case JsonValue::Kind::Boolean:
            result.set(key, value.text);
            break;
        case JsonValue::Kind::Null:
            result.set(key, QString());
            break;
        case JsonValue::Kind::Array: {
            QStringList texts;
            for (const JsonValue &element : value.values) {
                if (element.kind != JsonValue::Kind::String)
                    return fail(QStringLiteral("der Eintrag %1 der Stationseinstellungen enthält etwas anderes als Texte").arg(key));
                texts.append(element.text);
            }
            result.set(key, texts);
            break;
        }
        case JsonValue::Kind::Object:
            return fail(QStringLiteral("der Eintrag %1 der Stationseinstellungen ist weder Text noch Liste von Texten").arg(key));
        }
    }
    *config = std::move(result);
    return true;
}

} // namespace jsonlayout
