/*
 * Supplies contest definitions from two sources: one built in, the other parsed from JSON. Parsing
 * runs from the file's bytes to a JSON object, whose members a small reader fetches one by one
 * into a ContestDefinition. The reader remembers its first error and answers later reads with
 * empty values, so the fields can be read in a row and the error checked once. The result carries
 * either the finished definition or that error text.
 */
#include "contest/ContestDefinition.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <climits>
#include <cmath>

// `exchangeRegex` stays unset here, so the built-in contest accepts only codes from its exchange
// list.
ContestDefinition ContestDefinition::standard()
{
    ContestDefinition d;
    d.contestName = QStringLiteral("TIRQ 80/40m");
    d.contestInfo = QStringLiteral(
        "Notfunkübung TIRQ auf 80 m und 40 m in SSB und CW. Ausgetauscht werden "
        "Rapport und Bezirkskennung. Zwei Durchgänge: 05:00 bis 08:00 und 14:00 bis 17:00 UTC.");
    d.validDate = QStringLiteral("XXXX-04-27");
    d.bands = {QStringLiteral("80"), QStringLiteral("40")};
    d.modes = {QStringLiteral("SSB"), QStringLiteral("CW")};
    d.categories = {QStringLiteral("SSB"), QStringLiteral("CW"), QStringLiteral("MIX"),
                    QStringLiteral("Newcomer"),
                    QStringLiteral("Station Org. öffentl. Interesse")};
    d.minRst = 111;
    d.maxRst = 599;
    d.rstSentLabel = QStringLiteral("RST-geg.");
    d.rstReceivedLabel = QStringLiteral("RST-erh.");
    d.exchangeName = QStringLiteral("Bezirk");
    d.exchangeFileName = QStringLiteral("contestsettings/TIRQ_40_80.csv");
    d.mapFileName = QStringLiteral("map/TIRQmap_template_alldist.svg");
    // Height divided by width: a map 1000 units wide is 524.36 units high.
    d.aspectRatio = 0.52436;
    d.contestTimes = {{QStringLiteral("0500"), QStringLiteral("0800")},
                      {QStringLiteral("1400"), QStringLiteral("1700")}};
    d.uploadUrl = QStringLiteral("http://tirq.example.org/cgi-bin/upload.cgi");
    d.showUrl = QStringLiteral("http://tirq.example.org/cgi-bin/show.cgi");
    return d;
}

QString ContestDefinition::standardFileName()
{
    return QStringLiteral("TIRQ_40m_80m.contest");
}

// A new field must be added here as well, or definitions that differ only in it count as equal. An
// unset optional differs from one holding an empty text, and the aspect ratio is compared exactly.
bool ContestDefinition::operator==(const ContestDefinition &o) const
{
    return contestName == o.contestName && contestInfo == o.contestInfo
        && validDate == o.validDate && bands == o.bands && modes == o.modes
        && categories == o.categories && minRst == o.minRst && maxRst == o.maxRst
        && rstSentLabel == o.rstSentLabel && rstReceivedLabel == o.rstReceivedLabel
        && exchangeName == o.exchangeName && exchangeFileName == o.exchangeFileName
        && exchangeRegex == o.exchangeRegex && mapFileName == o.mapFileName
        && aspectRatio == o.aspectRatio && contestTimes == o.contestTimes
        && uploadUrl == o.uploadUrl && showUrl == o.showUrl;
}

namespace contest {
namespace {

// Reads the members of one JSON object; the first problem met is kept and
// every later read is skipped, so the caller checks once at the end.
class Reader {
public:
    explicit Reader(const QJsonObject &object) : m_object(object) {}

    // The error text doubles as the failure flag, so no message may be empty.
    bool failed() const { return !m_error.isEmpty(); }
    QString error() const { return m_error; }

    // An empty text is accepted. A null value counts as present and fails as "is not a text", not
    // as a missing key.
    QString text(const char *key)
    {
        const QJsonValue value = required(key);
        if (failed())
            return {};
        if (!value.isString()) {
            fail(key, QStringLiteral("is not a text"));
            return {};
        }
        return value.toString();
    }

    // A missing or null key gives none. Anything else must be a text, unless
    // `lenient`: then a value of another kind counts as missing.
    std::optional<QString> optionalText(const char *key, bool lenient = false)
    {
        if (failed())
            return std::nullopt;
        const QJsonValue value = m_object.value(QLatin1String(key));
        // With the value 5, a lenient read gives none, while a strict one goes on to fail as "is
        // not a text".
        if (value.isUndefined() || value.isNull() || (lenient && !value.isString()))
            return std::nullopt;
        if (!value.isString()) {
            fail(key, QStringLiteral("is not a text"));
            return std::nullopt;
        }
        return value.toString();
    }

    // An empty list is accepted; a single entry that is not a text discards the whole list.
    QStringList textList(const char *key)
    {
        const QJsonValue value = required(key);
        if (failed())
            return {};
        if (!value.isArray()) {
            fail(key, QStringLiteral("is not a list of texts"));
            return {};
        }
        QStringList result;
        for (const QJsonValue &entry : value.toArray()) {
            if (!entry.isString()) {
                fail(key, QStringLiteral("is not a list of texts"));
                return {};
            }
            result.append(entry.toString());
        }
        return result;
    }

    double number(const char *key)
    {
        const QJsonValue value = required(key);
        if (failed())
            return 0.0;
        double result = 0.0;
        bool isNumber = false;
        if (value.isDouble()) {
            result = value.toDouble();
            isNumber = true;
        } else if (value.isString()) {
            // White space around the digits is tolerated, so " 599 " gives 599.
            result = value.toString().trimmed().toDouble(&isNumber);
        }
        if (!isNumber || !std::isfinite(result)) {
            fail(key, QStringLiteral("is not a number"));
            return 0.0;
        }
        return result;
    }

    int wholeNumber(const char *key)
    {
        const double value = number(key);
        if (failed())
            return 0;
        // 599.0 passes, while 59.5 fails because its floor is 59. The range has to be checked
        // before the cast, since converting a double that does not fit into an int is undefined
        // behaviour.
        if (std::floor(value) != value || value < INT_MIN || value > INT_MAX) {
            fail(key, QStringLiteral("is not a whole number"));
            return 0;
        }
        return static_cast<int>(value);
    }

private:
    // Callers must check failed() before they use the value: after an earlier error it is an empty
    // placeholder, not the member asked for.
    QJsonValue required(const char *key)
    {
        if (failed())
            return {};
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined())
            m_error = QStringLiteral("Missing key \"%1\"").arg(QLatin1String(key));
        return value;
    }

    // Overwrites any earlier error, so it may be called only while failed() is false; that is what
    // keeps the first problem.
    void fail(const char *key, const QString &what)
    {
        m_error = QStringLiteral("Key \"%1\" %2").arg(QLatin1String(key), what);
    }

    // Held by value, so the reader may outlive the temporary object it is built from.
    QJsonObject m_object;
    QString m_error;
};

DefinitionResult failure(const QString &error)
{
    DefinitionResult result;
    result.error = error;
    return result;
}

} // namespace

DefinitionResult parseDefinition(const QByteArray &bytes)
{
    QByteArray json = bytes;
    // The mark is three bytes long. Error offsets below count from after it, so in a file with the
    // mark they are 3 lower than the position in the file.
    if (json.startsWith("\xEF\xBB\xBF"))
        json.remove(0, 3);

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return failure(QStringLiteral("Not valid JSON at offset %1: %2")
                           .arg(parseError.offset)
                           .arg(parseError.errorString()));
    // An array is valid JSON at the top level too, but has no named members to read.
    if (!document.isObject())
        return failure(QStringLiteral("The contest definition is not a JSON object"));

    Reader read(document.object());
    ContestDefinition d;
    // The order of the reads decides which problem is reported when there are several.
    d.contestName = read.text("Contestname");
    d.contestInfo = read.text("Contestinfo");
    // Only the new-contest dialog reads the date, and it copes with one it cannot
    // use; a malformed date must not stop a contest switch.
    d.validDate = read.optionalText("ValidDate", true);
    d.bands = read.textList("Bands");
    d.modes = read.textList("Modes");
    d.categories = read.textList("ContestCategory");
    d.minRst = read.wholeNumber("RSTRangemin");
    d.maxRst = read.wholeNumber("RSTRangemax");
    d.rstSentLabel = read.text("RSTsLabel");
    d.rstReceivedLabel = read.text("RSTrLabel");
    d.exchangeName = read.text("EXEXName");
    d.exchangeFileName = read.text("EXEXFilename");
    d.exchangeRegex = read.optionalText("EXEXRegex");
    d.mapFileName = read.text("MAPFilename");
    d.aspectRatio = read.number("MAPFilenameAspectratio");
    const QStringList timeOn = read.textList("TimeON");
    const QStringList timeOff = read.textList("TimeOFF");
    d.uploadUrl = read.text("UploadURL");
    d.showUrl = read.text("ShowURL");
    // Must come before `d` is used: after a failure its remaining fields hold only empty texts,
    // empty lists or zeros.
    if (read.failed())
        return failure(read.error());

    // "0500" and "1400" in TimeON with only "0800" in TimeOFF give the single period 0500 to 0800.
    // The texts are taken over without a check that they are times.
    for (int i = 0; i < timeOn.size() && i < timeOff.size(); ++i)
        d.contestTimes.append({timeOn.at(i), timeOff.at(i)});

    DefinitionResult result;
    result.ok = true;
    result.definition = d;
    return result;
}

// Opens `path` as given, so a relative one is resolved against the current working directory.
DefinitionResult loadDefinition(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    return parseDefinition(file.readAll());
}

} // namespace contest
