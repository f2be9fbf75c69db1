#pragma once

#include "base/ContestPeriods.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Everything a ".contest" file says about one contest. Paths stay as written in
// the file (relative to the application directory); the caller puts the
// application directory in front.
struct ContestDefinition {
    QString contestName;                  // Contestname
    QString contestInfo;                  // Contestinfo
    std::optional<QString> validDate;     // ValidDate: "YYYY-MM-DD" or "XXXX-MM-DD"; only the new-contest dialog reads it
    QStringList bands;                    // Bands, in selector order
    QStringList modes;                    // Modes, in selector order
    QStringList categories;               // ContestCategory
    int minRst = 0;                       // RSTRangemin
    int maxRst = 0;                       // RSTRangemax
    QString rstSentLabel;                 // RSTsLabel
    QString rstReceivedLabel;             // RSTrLabel
    QString exchangeName;                 // EXEXName
    QString exchangeFileName;             // EXEXFilename
    std::optional<QString> exchangeRegex; // EXEXRegex; none: only codes of the exchange list are valid
    QString mapFileName;                  // MAPFilename
    double aspectRatio = 0.0;             // MAPFilenameAspectratio (height / width)
    ContestTimes contestTimes;            // TimeON/TimeOFF paired; the longer list's extra entries are dropped
    QString uploadUrl;                    // UploadURL
    QString showUrl;                      // ShowURL

    // The definition built into the program; it stands for standardFileName().
    static ContestDefinition standard();
    static QString standardFileName(); // "TIRQ_40m_80m.contest"

    bool operator==(const ContestDefinition &other) const;
    bool operator!=(const ContestDefinition &other) const { return !(*this == other); }
};

namespace contest {

// A parsed definition, or the reason why the file cannot be used.
struct DefinitionResult {
    bool ok = false;
    QString error;                 // empty when ok
    ContestDefinition definition;  // meaningful only when ok
};

// Reads a definition from the bytes of a ".contest" file (UTF-8 JSON, a leading
// byte-order mark is tolerated). Fails on text that is not JSON, a document that
// is not an object, a missing required key, a value of the wrong kind, and a
// value that is not a number where one belongs; numbers may also be written as
// numeric text ("599"); RSTRangemin/max must be whole. ValidDate and EXEXRegex
// may be missing (or null); a ValidDate that is not a text counts as missing.
DefinitionResult parseDefinition(const QByteArray &bytes);

// The same for a file on disk; a file that cannot be opened is an error too.
DefinitionResult loadDefinition(const QString &path);

} // namespace contest
