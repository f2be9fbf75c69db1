#pragma once

#include "contest/ConfigDict.h"
#include "log/QsoLog.h"

#include <QString>
#include <QStringList>

// The ADIF exporter (ADIF 3.0.6, tagged ".adi" form). It only builds the text;
// the caller chooses the file and writes it.
class Loggenerator {
public:
    // The lines of the file: four header lines, then one line per QSO in log
    // order (duplicates included). Join them with the platform's line breaks.
    QStringList exportadif(const ConfigDict &configdict, const QsoLog &QSOdict) const;

    // "<NAME:length>value"; the length counts characters, not bytes.
    static QString field(const QString &name, const QString &value);
    // One QSO line; `satellite` adds SAT_NAME and PROP_MODE for QO-100 contests.
    static QString qsoLine(const QsoRecord &record, const ConfigDict &configdict, bool satellite);
    // The satellite variant is used when Contestdefinitionfile contains "QO100".
    static bool isSatelliteContest(const ConfigDict &configdict);
    // "80" -> "80m", "2m" and "70cm" unchanged.
    static QString adifBand(const QString &band);

    // A file name picked in the dialog gets ".adi" appended when it does not end with it.
    static QString adifFileName(const QString &name);
    // The information box after an export: "{n} QSO exportiert in: {file}".
    static QString exportedMessage(int qsoCount, const QString &file);
};
