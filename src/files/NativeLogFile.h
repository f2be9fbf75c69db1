#pragma once

#include "contest/ConfigDict.h"
#include "log/QsoLog.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// The native log file (".TIRQ": a JSON array of the station configuration and
// the log), autosave.json (the log alone) and the time-stamped autosave copies.
namespace nativelog {

// What a native log file or autosave.json held, or why it cannot be used.
// Nothing in memory should be replaced unless ok().
struct LogFileContent {
    ConfigDict config; // empty for autosave.json
    QsoLog log;
    QString error;     // German, names the file; empty when the file is usable
    bool ok() const { return error.isEmpty(); }
};

// Bytes of a native log file: [configuration, log] in the program's JSON layout.
QByteArray nativeFileBytes(const ConfigDict &config, const QsoLog &log);
// Bytes of autosave.json: the log object alone.
QByteArray autosaveBytes(const QsoLog &log);

// Reads a native log file's bytes and checks them completely: a JSON array of
// exactly two elements, an object, and an object of records of twelve texts whose
// first text is the record's key. Old files with "True"/"False" marks are valid.
// `fileName` only goes into the error text ("Die Datei {fileName} ist kein
// gültiges Logfile: ...").
LogFileContent parseNativeFile(const QByteArray &bytes, const QString &fileName);
LogFileContent readNativeFile(const QString &path);

// The same for autosave.json: an object of records.
LogFileContent parseAutosave(const QByteArray &bytes, const QString &fileName);
LogFileContent readAutosave(const QString &path);

// Writes the files whole (temporary file, then rename); empty text on success,
// otherwise a German description naming the file.
QString writeNativeFile(const QString &path, const ConfigDict &config, const QsoLog &log);
QString writeAutosave(const QString &path, const QsoLog &log);

// Save targets: a name that does not end in ".TIRQ" gets it appended
// ("x" -> "x.TIRQ", "submittirq.tmp" -> "submittirq.tmp.TIRQ").
QString tirqFileName(const QString &name);

enum class SaveTargetKind {
    Dialog,       // no target: the operator picks the file (it becomes the current log file)
    AutosaveCopy, // "Autosave": a new time-stamped copy in the autosave folder
    Path          // a given path, ".TIRQ" appended when missing
};
struct SaveTarget {
    SaveTargetKind kind = SaveTargetKind::Dialog;
    QString path; // empty for Dialog
};
// What menu_savelogstofile's target means. `saveFolder` and `contestFile` are
// needed for the autosave copy's path, `nowUtc` for its time stamp.
SaveTarget resolveSaveTarget(const QString &target, const QString &saveFolder,
                             const QString &contestFile, const QDateTime &nowUtc);

// "TIRQ_40m_80m.contest" -> "TIRQ_40m_80m": the file name up to its first ".".
QString contestStem(const QString &contestFile);
// The autosave folder: save folder + "autosave/".
QString autosaveFolder(const QString &saveFolder);
// save folder + "autosave/" + "YYYY-MM-DD HH-MM-SS" (UTC) + "-" + stem + "-autosave.TIRQ".
QString autosaveCopyPath(const QString &saveFolder, const QString &contestFile, const QDateTime &nowUtc);
// Creates the autosave folder (with missing parents) and writes the copy there.
// Returns the path written through `writtenPath`; empty text on success.
QString writeAutosaveCopy(const QString &saveFolder, const QString &contestFile, const QDateTime &nowUtc,
                          const ConfigDict &config, const QsoLog &log, QString *writtenPath = nullptr);

// Whole days, rounded down, from the contest date's midnight to `nowLocal`;
// negative for a date in the future. No value for a missing or invalid date.
std::optional<qint64> contestAgeDays(const QString &contestDate, const QDateTime &nowLocal);
// The log of the last contest is continued when its date lies less than 31 days
// back (or in the future); a missing or invalid date is never recent.
bool isRecentContest(const QString &contestDate, const QDateTime &nowLocal);

// A definition file name taken from an opened log or config.json, reduced to
// its last path component so that it can only name a file inside
// contestsettings/: "../../etc/x.contest" -> "x.contest", "C:\\a\\b.contest" ->
// "b.contest". Empty when nothing usable is left ("", "..", "dir/").
QString definitionBaseName(const QString &name);

} // namespace nativelog
