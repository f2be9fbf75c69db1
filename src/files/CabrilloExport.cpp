/*
 * Builds the lines of a Cabrillo contest log from the station configuration and the logged
 * contacts, plus the messages that report an export's outcome. fileLines sets the order:
 * headerLines, then qsoLines, then the closing tag. The header takes its operators from the
 * contacts, not from the configuration, and both parts get the station's call through ownCall, so
 * they agree. The functions return text and leave writing the file to the caller.
 */
#include "files/CabrilloExport.h"

#include "base/Logging.h"

#include <QSysInfo>

#include <algorithm>
#include <utility>

namespace cabrillo {

namespace {

QString configText(const ConfigDict &config, const char *key)
{
    return config.value(QString::fromLatin1(key));
}

// Cuts by characters, not UTF-16 units: a character beyond U+FFFF is never split.
QString leftCharacters(const QString &text, int count)
{
    const QList<uint> codePoints = text.toUcs4();
    if (codePoints.size() <= count)
        return text;
    // uint and char32_t are both 32 bits wide here, so the code points are read in place. The
    // count is below the list's size at this point, which keeps the read inside it.
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(codePoints.constData()), count);
}

// A text of 130 characters at length 60 gives pieces of 60, 60 and 10; an empty text gives none.
// The length must be positive, or the loop would not advance.
QStringList piecesOf(const QString &text, int length)
{
    const QList<uint> codePoints = text.toUcs4();
    const auto *data = reinterpret_cast<const char32_t *>(codePoints.constData());
    QStringList pieces;
    for (qsizetype start = 0; start < codePoints.size(); start += length)
        pieces.append(QString::fromUcs4(data + start, std::min<qsizetype>(length, codePoints.size() - start)));
    return pieces;
}

// "LOW" for "Low-Power bis 100 W", "HIGH" for "High-Power über 100 W".
QString powerWord(const QString &power)
{
    // Four characters are enough for both words: "Low-" loses its hyphen and becomes "LOW", "High"
    // becomes "HIGH".
    return power.left(4).toUpper().remove(QLatin1Char('-'));
}

// "LOW-POWER" or "HIGH-POWER".
QString powerText(const QString &power)
{
    // "High-Power" fills the ten characters exactly; "Low-Power " has a blank at the end, which
    // trimmed() removes.
    return power.left(10).toUpper().trimmed();
}

// Codes are compared in capitals as they stand. Others from the gender list, such as "OF" and
// "KA", leave the tag without a value.
QString overlayLine(const QString &gender)
{
    // "DI" is what older configurations wrote for "divers", which the gender list now calls "DV"
    static const QStringList ylOverlay = {QStringLiteral("YL"), QStringLiteral("IN"), QStringLiteral("DI"),
                                          QStringLiteral("DV")};
    if (ylOverlay.contains(gender))
        return QStringLiteral("CATEGORY-OVERLAY: YL");
    if (gender == QLatin1String("OM"))
        return QStringLiteral("CATEGORY-OVERLAY: OM");
    return QStringLiteral("CATEGORY-OVERLAY:");
}

} // namespace

QString platformName()
{
    const QString kernel = QSysInfo::kernelType();
    if (kernel == QLatin1String("winnt"))
        return QStringLiteral("WIN32");
    // Other kernels appear under their own name, for instance "linux" as "LINUX".
    return kernel.toUpper();
}

QString ownCall(const ConfigDict &config)
{
    // A configured "oe1abc-p" comes out as "OE1ABC/P".
    return configText(config, "Stationcall").replace(QLatin1Char('-'), QLatin1Char('/')).toUpper();
}

QStringList operators(const QsoLog &log)
{
    QStringList result;
    // Collects each operator once, in the order of first appearance in the log. The comparison is
    // case-sensitive, and the size of the result decides between single and multi operator in
    // headerLines.
    for (const QString &id : log.ids()) {
        const QString op = log.value(id).value(qso::Operator);
        if (!op.isEmpty() && !result.contains(op))
            result.append(op);
    }
    return result;
}

QString frequencyField(const QString &band)
{
    static const QHash<QString, QString> frequencies = {
        {QStringLiteral("80"), QStringLiteral("3500")}, {QStringLiteral("40"), QStringLiteral("7000")},
        {QStringLiteral("2m"), QStringLiteral("144")},  {QStringLiteral("70cm"), QStringLiteral("432")},
        {QStringLiteral("13cm"), QStringLiteral("2.3G")},
    };
    // A band that is not in the table is written as it stands.
    return frequencies.value(band, band);
}

QString modeField(const QString &mode)
{
    // The voice modes share one code; others, such as "CW", pass through unchanged.
    if (mode == QLatin1String("SSB") || mode == QLatin1String("AM") || mode == QLatin1String("DV"))
        return QStringLiteral("PH");
    return mode;
}

QString periodDigit(const QString &timestamp, const QString &contestName)
{
    // This contest has a single period, so the time of the contact is not looked at.
    if (contestName == QLatin1String("TIRQ 2023 QO-100"))
        return QStringLiteral("1");
    // Behind a ten-character date and a separator, index 11 is the tens digit of the hour: 00 to
    // 09 gives period 1, 10 to 23 gives period 2. A time stamp too short to have that character
    // also gives 2.
    return timestamp.mid(11, 1) == QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("2");
}

QString qsoLine(const QsoRecord &record, const QString &ownCall, const QString &ownExchange,
                const QString &contestName)
{
    const QString timestamp = record.value(qso::Time);
    // Padding aligns the columns but never shortens: "144" becomes two blanks and "144", while an
    // overlong call pushes the rest of the line to the right. The max() matters because left()
    // with a negative count would return the whole text instead of nothing.
    const QStringList fields = {
        frequencyField(record.value(qso::Band)).rightJustified(5, QLatin1Char(' ')),
        modeField(record.value(qso::Mode)),
        timestamp.left(std::max<qsizetype>(0, timestamp.size() - 2)), // without the seconds
        periodDigit(timestamp, contestName),
        ownCall.leftJustified(14, QLatin1Char(' ')),
        record.value(qso::RstSent).leftJustified(3, QLatin1Char(' ')),
        ownExchange,
        record.value(qso::Callsign).leftJustified(14, QLatin1Char(' ')),
        record.value(qso::RstReceived).leftJustified(3, QLatin1Char(' ')),
        record.value(qso::Exchange),
    };
    return QStringLiteral("QSO: ") + fields.join(QLatin1Char(' '));
}

QStringList headerLines(const ConfigDict &config, const QsoLog &log, const QString &contestName,
                        qint64 claimedScore, const QString &platform)
{
    const QString call = ownCall(config);
    const QStringList ops = operators(log);
    const QString power = configText(config, "Power");
    const QString category = configText(config, "Category");

    QStringList lines;
    lines << QStringLiteral("START-OF-LOG: 3.0") << QStringLiteral("CALLSIGN: ") + call;

    // The checklog flag wins over the number of operators. After that, only exactly one distinct
    // operator in the log gives SINGLE-OP.
    if (configText(config, "ChecklogTrue") == QLatin1String("True"))
        lines << QStringLiteral("CATEGORY-OPERATOR: CHECKLOG");
    else if (ops.size() == 1)
        lines << QStringLiteral("CATEGORY-OPERATOR: SINGLE-OP");
    else
        lines << QStringLiteral("CATEGORY-OPERATOR: MULTI-OP");

    lines << overlayLine(configText(config, "Gender"));
    lines << (configText(config, "OffgridTrue") == QLatin1String("True") ? QStringLiteral("CATEGORY-STATION: 2")
                                                                         : QStringLiteral("CATEGORY-STATION: 0"));
    lines << QStringLiteral("CATEGORY-POWER: ") + powerWord(power);

    // The first two categories are matched exactly and written as fixed texts without umlauts or
    // power. A newcomer is recognised in any letter case and gets the licence date as an extra
    // line. Any other category follows the power in capitals.
    if (category == QStringLiteral("Staatsfunkstelle")) {
        lines << QStringLiteral("CATEGORY: STAATSFUNKSTELLEN");
    } else if (category == QStringLiteral("Org.öffentl.Interesse")) {
        lines << QStringLiteral("CATEGORY: ORGANISATION OEFFENT. INTERESSE");
    } else if (category.toUpper() == QLatin1String("NEWCOMER")) {
        lines << QStringLiteral("CATEGORY: ") + powerText(power) + QStringLiteral(" NEWCOMER");
        lines << QStringLiteral("LICENSE-DATE: ") + configText(config, "Licencedate");
    } else {
        lines << QStringLiteral("CATEGORY: ") + powerText(power) + QLatin1Char(' ') + category.toUpper();
    }

    lines << QStringLiteral("CLAIMED-SCORE: ") + QString::number(claimedScore);
    lines << QStringLiteral("CONTEST: ") + contestName;
    lines << QStringLiteral("CREATED-BY: Quillontrabeck ") + QString::fromLatin1(programVersion)
            + QStringLiteral(" for ") + platform + QStringLiteral(" by Vornhal");
    // The same configuration value is sent as the own exchange in every contact line, see
    // qsoLines.
    lines << QStringLiteral("LOCATION: ") + configText(config, "Mydistrict");

    // contact data only when given; a key missing altogether is worth a note in the error log
    const auto contactLine = [&](const char *key, const char *tag, int maxLength, const char *missing) {
        if (!config.contains(QString::fromLatin1(key))) {
            LOG_INFO("{}", missing);
            return;
        }
        const QString text = configText(config, key);
        // A negative maxLength switches cutting off, which keeps an e-mail address whole.
        if (!text.isEmpty())
            lines << QString::fromLatin1(tag) + (maxLength < 0 ? text : leftCharacters(text, maxLength));
    };
    contactLine("Name", "NAME: ", 75, ".log Export : No Name set");
    contactLine("Adresse", "ADDRESS: ", 45, ".log Export : No Adress set");
    contactLine("Email", "EMAIL: ", -1, ".log Export : No Email set");

    lines << QStringLiteral("OPERATORS: ") + ops.join(QLatin1Char(' '));

    // a carriage return inside a header line would break the file
    QString description = configText(config, "Stationdescription");
    // The pair has to go first; replaced one by one, its two characters would leave two blanks.
    description.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    description.replace(QLatin1Char('\r'), QLatin1Char(' '));
    description.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // An empty description gives no SOAPBOX line at all.
    for (const QString &piece : piecesOf(description, 60))
        lines << QStringLiteral("SOAPBOX: ") + piece;
    return lines;
}

QStringList qsoLines(const ConfigDict &config, const QsoLog &log, const QString &contestName)
{
    // Each contact is paired with its sort key, so the key is built once and not again in every
    // comparison. The time comes first in it, and the id settles the order of contacts with the
    // same time stamp.
    QVector<std::pair<QString, QsoRecord>> ordered;
    ordered.reserve(log.size());
    for (const QString &id : log.ids()) {
        const QsoRecord record = log.value(id);
        ordered.append({record.value(qso::Time) + id, record});
    }
    // time stamp followed by the id, compared as text: "10" sorts before "9"
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });

    // Own call and exchange come from the configuration, not from the records, so all lines carry
    // the settings in force at export.
    const QString call = ownCall(config);
    const QString exchange = configText(config, "Mydistrict");
    QStringList lines;
    lines.reserve(ordered.size());
    for (const auto &entry : ordered)
        lines << qsoLine(entry.second, call, exchange, contestName);
    return lines;
}

QStringList fileLines(const ConfigDict &config, const QsoLog &log, const QString &contestName,
                      qint64 claimedScore, const QString &platform)
{
    QStringList lines = headerLines(config, log, contestName, claimedScore, platform);
    // Appends the contact lines one by one behind the header; the closing tag must stay last.
    lines << qsoLines(config, log, contestName);
    lines << QStringLiteral("END-OF-LOG:");
    return lines;
}

QString logFileName(const QString &name)
{
    // Case-sensitive: "a.LOG" becomes "a.LOG.log".
    if (name.endsWith(QLatin1String(".log")))
        return name;
    return name + QStringLiteral(".log");
}

QString exportedMessage(int qsoCount, const QString &file, const ConfigDict &config)
{
    // One arg() call fills all places in a single pass, so a "%1" inside the file name is not
    // replaced by a later value.
    return QStringLiteral("Exportiert %1 QSO in: %2 \n \n CALLSIGN: %3 als %4")
        .arg(QString::number(qsoCount), file, ownCall(config), configText(config, "Category"));
}

QString failureMessage(const QString &file, const ConfigDict &config, const QString &error)
{
    // The run of 45 blanks is used twice, to set the file name and the error text apart from the
    // words before them.
    const QString gap(45, QLatin1Char(' '));
    return QStringLiteral("Fehler beim Erstellen von :") + gap + file + QStringLiteral(" \n \n CALLSIGN: ")
        + ownCall(config) + QStringLiteral(" als ") + configText(config, "Category") + gap
        + QStringLiteral("Fehler: ") + error;
}

} // namespace cabrillo
