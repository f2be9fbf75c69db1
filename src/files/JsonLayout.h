#pragma once

#include "contest/ConfigDict.h"
#include "log/QsoLog.h"

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <vector>

// The one text layout of every JSON file the program writes (native log file,
// autosave.json, config.json): two spaces of indentation per level, one element
// or member per line, ": " between key and value, "{}" and "[]" for empty
// containers, pure ASCII (everything else as lower-case \uXXXX escapes, surrogate
// pairs beyond U+FFFF), no line break at the end, the platform's line breaks.
namespace jsonlayout {

// "\r\n" on Windows, "\n" elsewhere.
QByteArray lineBreak();

// Any JSON value in the layout.
QByteArray toText(const nlohmann::ordered_json &value);

// The log as an object {id: [twelve texts]} in log order, and the station
// configuration as an object in its key order, written straight from the
// program's types (no intermediate tree: autosave runs after every contact).
// `level` is the indentation level of the opening bracket's line; the first
// bracket itself is not indented, so the result can follow a key or an indent.
QByteArray logText(const QsoLog &log, int level = 0);
QByteArray configText(const ConfigDict &config, int level = 0);

// The log's text kept from one write to the next, always equal to
// logText(log, level): autosave runs after every contact, and rebuilding the
// whole text each time would make a contact cost more the longer the log is.
// Contacts appended to the same log (see QsoLog::stamp) are escaped and added on
// their own; after any other change the unchanged records' text is copied over
// and only edited or new records are escaped again.
class LogText {
public:
    explicit LogText(int level = 0);
    const QByteArray &text(const QsoLog &log);

private:
    qsizetype closingSize() const;
    qsizetype memberSize(qsizetype i) const;
    void appendFrom(const QsoLog &log, qsizetype first);
    void rebuild(const QsoLog &log);

    int m_level;
    quint64 m_stamp = 0;
    QByteArray m_text;
    QVector<qsizetype> m_starts;  // where each member begins in m_text
    QVector<QString> m_ids;       // the records the text was written from,
    QVector<QsoRecord> m_records; // shared with the log while unchanged
};

// A JSON string literal with its quotation marks, escaped as above.
void appendString(QByteArray &out, const QString &text);

// Conversions between the program's types and JSON trees.
nlohmann::ordered_json logToJson(const QsoLog &log);
nlohmann::ordered_json configToJson(const ConfigDict &config);

// A parsed JSON value. Objects keep their members in file order (keys and
// values side by side), duplicates included; numbers and flags keep the
// literal as written.
struct JsonValue {
    enum class Kind { Null, Boolean, Number, String, Array, Object };
    Kind kind = Kind::Null;
    QString text;                   // String: the text; Number, Boolean: the literal
    std::vector<JsonValue> values;  // Array: the elements; Object: the member values
    QStringList keys;               // Object: the member keys, one per value
};

// Parses JSON text (UTF-8, a leading byte-order mark is skipped) strictly and in
// linear time. Returns false and a German reason ("kein gültiges JSON (Fehler
// bei Byte 12)") for text that is not JSON.
bool parse(const QByteArray &bytes, JsonValue *out, QString *error);

// The log from a JSON object of records: each member's key is the QSO id and its
// value an array of twelve texts whose first text is that id. Returns false and
// a German reason naming the first record that does not fit.
bool logFromJson(const JsonValue &object, QsoLog *log, QString *error);

// The log from JSON text: what parse() and logFromJson() give together, with
// their reasons, but a well-formed log is read without building the tree.
bool parseLog(const QByteArray &bytes, QsoLog *log, QString *error);

// The station configuration from a JSON object, keeping the key order. Texts stay
// texts, arrays of texts become lists; numbers and flags written as JSON literals
// are taken as their text, null as an empty text. Returns false and a German
// reason for a value that is an object or an array holding something else.
bool configFromJson(const JsonValue &object, ConfigDict *config, QString *error);

} // namespace jsonlayout
