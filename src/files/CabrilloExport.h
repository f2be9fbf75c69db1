#pragma once

#include "contest/ConfigDict.h"
#include "log/QsoLog.h"

#include <QString>
#include <QStringList>

// The organiser's Cabrillo 3.0 file: header, one line per contact, closing line.
namespace cabrillo {

// The program's name in "CREATED-BY:" and its version.
inline constexpr const char *programVersion = "1.12";

// The operating system as the header names it: "WIN32", "LINUX", "DARWIN", ...
QString platformName();

// Stationcall in capitals with "-" turned into "/".
QString ownCall(const ConfigDict &config);
// The distinct non-empty operator fields of the log, in order of first occurrence.
QStringList operators(const QsoLog &log);

// "80" -> "3500", "13cm" -> "2.3G", other bands unchanged.
QString frequencyField(const QString &band);
// "SSB"/"AM"/"DV" -> "PH", other modes unchanged.
QString modeField(const QString &mode);
// "1" for 00..09 UTC, "2" otherwise; always "1" in the contest "TIRQ 2023 QO-100".
QString periodDigit(const QString &timestamp, const QString &contestName);
// One "QSO: " line.
QString qsoLine(const QsoRecord &record, const QString &ownCall, const QString &ownExchange,
                const QString &contestName);

// The header lines, from "START-OF-LOG: 3.0" to the last "SOAPBOX: ".
QStringList headerLines(const ConfigDict &config, const QsoLog &log, const QString &contestName,
                        qint64 claimedScore, const QString &platform = platformName());
// The QSO lines, ordered by time stamp followed by id as text ("10" before "9").
QStringList qsoLines(const ConfigDict &config, const QsoLog &log, const QString &contestName);
// The whole file: header, QSO lines, "END-OF-LOG:".
QStringList fileLines(const ConfigDict &config, const QsoLog &log, const QString &contestName,
                      qint64 claimedScore, const QString &platform = platformName());

// A file name picked in the dialog gets ".log" appended when it does not end with it.
QString logFileName(const QString &name);

// The information box after an export: "Exportiert {n} QSO in: {file} \n \n CALLSIGN: ...".
QString exportedMessage(int qsoCount, const QString &file, const ConfigDict &config);
// The warning box when the file cannot be written.
QString failureMessage(const QString &file, const ConfigDict &config, const QString &error);

} // namespace cabrillo
