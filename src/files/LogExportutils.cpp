/*
 * Turns a contest log into ADIF text without touching any file or keeping state between calls. The
 * export decides once from the configuration whether the contest runs over the satellite, then
 * builds one line per log id from the record and the station settings. Every tagged value in such
 * a line goes through the same helper, which measures the value itself, so tag length and text
 * cannot drift apart.
 */
#include "files/LogExportutils.h"

namespace {

// Skips a low surrogate only when a high one stands directly before it, so an unpaired half still
// counts as one. "A" followed by one emoji has three units; the unit at index 2 is skipped and the
// result is 2.
qsizetype characterCount(const QString &text)
{
    // a character beyond U+FFFF is one character, not two UTF-16 units
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!(text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate()))
            ++count;
    }
    return count;
}

} // namespace

QString Loggenerator::field(const QString &name, const QString &value)
{
    // An empty value still yields a tag, "<NAME:0>", so fields stay present on the line even when
    // the record has nothing for them.
    return QLatin1Char('<') + name + QLatin1Char(':') + QString::number(characterCount(value)) + QLatin1Char('>')
        + value;
}

bool Loggenerator::isSatelliteContest(const ConfigDict &configdict)
{
    return configdict.value(QStringLiteral("Contestdefinitionfile")).contains(QLatin1String("QO100"));
}

QString Loggenerator::adifBand(const QString &band)
{
    // an empty band stays empty rather than turning into a bare "m"
    if (band.isEmpty() || band.endsWith(QLatin1Char('m')))
        return band;
    return band + QLatin1Char('m');
}

QString Loggenerator::qsoLine(const QsoRecord &record, const ConfigDict &configdict, bool satellite)
{
    // The time text is cut by position: the first ten characters are the date, index 10 is passed
    // over and four characters from index 11 are the time. "2024-05-01 1830" gives 20240501 and
    // 1830.
    const QString timestamp = record.value(qso::Time);
    const QString exchange = record.value(qso::Exchange).toUpper();
    const QString ownExchange = configdict.value(QStringLiteral("Mydistrict")).toUpper();

    // NOTES has to stay the last entry here, because the satellite branch below appends its blank
    // to whatever field is last.
    QStringList fields = {
        field(QStringLiteral("STATION_CALLSIGN"), configdict.value(QStringLiteral("Stationcall")).remove(QLatin1Char('-'))),
        field(QStringLiteral("MY_GRIDSQUARE"), configdict.value(QStringLiteral("QTH"))),
        field(QStringLiteral("CALL"), record.value(qso::Callsign)),
        field(QStringLiteral("QSO_DATE"), timestamp.left(10).remove(QLatin1Char('-'))),
        field(QStringLiteral("TIME_ON"), timestamp.mid(11, 4)),
        field(QStringLiteral("BAND"), adifBand(record.value(qso::Band))),
        field(QStringLiteral("MODE"), record.value(qso::Mode)),
        field(QStringLiteral("RST_SENT"), record.value(qso::RstSent)),
        field(QStringLiteral("RST_RCVD"), record.value(qso::RstReceived)),
        field(QStringLiteral("OPERATOR"), record.value(qso::Operator)),
        field(QStringLiteral("COMMENT"), record.value(qso::Comment)),
        field(QStringLiteral("NOTES"), exchange + QLatin1Char(' ') + ownExchange),
    };
    const QString qslSent = field(QStringLiteral("QSL_SENT"),
                                  qso::isQslMark(record.value(qso::QslRequest)) ? QStringLiteral("R")
                                                                                : QStringLiteral("N"));
    // The extra blank lands behind the counted value, so the length in the NOTES tag stays right;
    // join() then adds the second blank. This must happen before QSL_SENT is appended.
    if (satellite) {
        // the satellite lines carry two blanks before QSL_SENT
        fields.last() += QLatin1Char(' ');
        fields << qslSent << field(QStringLiteral("SAT_NAME"), QStringLiteral("QO-100"))
               << field(QStringLiteral("PROP_MODE"), QStringLiteral("SAT"));
    } else {
        fields << qslSent;
    }
    fields << field(QStringLiteral("SRX_STRING"), exchange) << field(QStringLiteral("STX_STRING"), ownExchange)
           << QStringLiteral("<EOR>");
    return fields.join(QLatin1Char(' '));
}

QStringList Loggenerator::exportadif(const ConfigDict &configdict, const QsoLog &QSOdict) const
{
    // The lengths in these header tags are written by hand, 14 for the program name and 5 for
    // "3.0.6", so they must change together with the texts.
    QStringList lines = {
        QStringLiteral("ADIF Export Quillontrabeck"),
        QStringLiteral("<PROGRAMID:14>Quillontrabeck"),
        QStringLiteral("<ADIF_VER:5>3.0.6"),
        QStringLiteral("<EOH>"),
    };
    const bool satellite = isSatelliteContest(configdict);
    for (const QString &id : QSOdict.ids())
        lines << qsoLine(QSOdict.value(id), configdict, satellite);
    return lines;
}

QString Loggenerator::adifFileName(const QString &name)
{
    // The comparison is case-sensitive: "log.ADI" becomes "log.ADI.adi".
    if (name.endsWith(QLatin1String(".adi")))
        return name;
    return name + QStringLiteral(".adi");
}

QString Loggenerator::exportedMessage(int qsoCount, const QString &file)
{
    // The number is filled in first and the file name last, so a "%1" inside the file name is left
    // as it is.
    return QStringLiteral("%1 QSO exportiert in: %2").arg(qsoCount).arg(file);
}
