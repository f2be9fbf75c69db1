/*
 * Converts between the program's log and configuration and the bytes of its log files, and works
 * out the names and folders those files get. Writing builds the complete bytes in memory before
 * handing them to the atomic file writer; reading passes the bytes to a parse function that
 * returns either filled content or an error text. The remaining functions handle save targets,
 * autosave paths, the age of a contest and the reduction of definition names to a bare file name.
 * No state is shared, so the functions can be called in any order.
 */
#include "files/NativeLogFile.h"

#include "files/JsonLayout.h"
#include "base/SafeFile.h"

#include <QDir>
#include <QFileInfo>

namespace nativelog {

namespace {

const QString tirqExtension = QStringLiteral(".TIRQ");

// Starts from fresh content, so a failed read hands back an empty configuration and log beside the
// error. Both texts are filled in by one arg() call, which keeps a "%2" in the file name from
// being replaced by the reason.
LogFileContent invalidNativeFile(const QString &fileName, const QString &reason)
{
    LogFileContent content;
    content.error = QStringLiteral("Die Datei %1 ist kein gültiges Logfile: %2").arg(fileName, reason);
    return content;
}

LogFileContent invalidAutosave(const QString &fileName, const QString &reason)
{
    LogFileContent content;
    content.error = QStringLiteral("Die Datei %1 enthält kein gültiges Log: %2").arg(fileName, reason);
    return content;
}

} // namespace

QByteArray nativeFileBytes(const ConfigDict &config, const QsoLog &log)
{
    // Binding the returned temporary to a const reference keeps it alive until the function ends.
    const QByteArray &nl = jsonlayout::lineBreak();
    QByteArray out;
    out += '[';
    out += nl;
    // The indent is written here because configText leaves its opening bracket unindented; level 1
    // tells it how deep the lines after that bracket lie. The log below follows the same pattern.
    out += "  ";
    out += jsonlayout::configText(config, 1);
    out += ',';
    out += nl;
    out += "  ";
    out += jsonlayout::logText(log, 1);
    out += nl;
    out += ']';
    return out;
}

QByteArray autosaveBytes(const QsoLog &log)
{
    return jsonlayout::logText(log, 0);
}

LogFileContent parseNativeFile(const QByteArray &bytes, const QString &fileName)
{
    using Kind = jsonlayout::JsonValue::Kind;
    jsonlayout::JsonValue document;
    QString reason;
    if (!jsonlayout::parse(bytes, &document, &reason))
        return invalidNativeFile(fileName, reason);
    // The kind must be checked before the size, since an object keeps its member values in the
    // same vector: {"a":{},"b":{}} would also count two values.
    if (document.kind != Kind::Array)
        return invalidNativeFile(fileName, QStringLiteral("erwartet wird eine JSON-Liste aus Stationseinstellungen und Log"));
    // Past this check the indexes 0 and 1 used below are valid.
    if (document.values.size() != 2) {
        return invalidNativeFile(fileName,
                                 QStringLiteral("die Liste hat %1 statt 2 Elemente").arg(document.values.size()));
    }
    if (document.values[0].kind != Kind::Object)
        return invalidNativeFile(fileName, QStringLiteral("das erste Element (Stationseinstellungen) ist kein JSON-Objekt"));
    if (document.values[1].kind != Kind::Object)
        return invalidNativeFile(fileName, QStringLiteral("das zweite Element (Log) ist kein JSON-Objekt"));

    // Filled step by step, but a failure in either conversion returns separate error content, so a
    // configuration already read never leaves this function with a broken log.
    LogFileContent content;
    if (!jsonlayout::configFromJson(document.values[0], &content.config, &reason))
        return invalidNativeFile(fileName, reason);
    if (!jsonlayout::logFromJson(document.values[1], &content.log, &reason))
        return invalidNativeFile(fileName, reason);
    return content;
}

LogFileContent readNativeFile(const QString &path)
{
    // The native separators are only for the error text; the file is opened with the path as
    // given.
    return safefile::readAndParse<LogFileContent>(
        path, [&path](const QByteArray &bytes) { return parseNativeFile(bytes, QDir::toNativeSeparators(path)); });
}

LogFileContent parseAutosave(const QByteArray &bytes, const QString &fileName)
{
    QString reason;
    LogFileContent content;
    // Only the log is filled, and the configuration keeps its default state. A failed parse
    // discards this content and returns a new one with the reason.
    if (!jsonlayout::parseLog(bytes, &content.log, &reason))
        return invalidAutosave(fileName, reason);
    return content;
}

LogFileContent readAutosave(const QString &path)
{
    return safefile::readAndParse<LogFileContent>(
        path, [&path](const QByteArray &bytes) { return parseAutosave(bytes, QDir::toNativeSeparators(path)); });
}

QString writeNativeFile(const QString &path, const ConfigDict &config, const QsoLog &log)
{
    return safefile::writeFileAtomically(path, nativeFileBytes(config, log));
}

QString writeAutosave(const QString &path, const QsoLog &log)
{
    return safefile::writeFileAtomically(path, autosaveBytes(log));
}

QString tirqFileName(const QString &name)
{
    // Upper case matters: "x.tirq" becomes "x.tirq.TIRQ".
    if (name.endsWith(tirqExtension))
        return name;
    return name + tirqExtension;
}

SaveTarget resolveSaveTarget(const QString &target, const QString &saveFolder,
                             const QString &contestFile, const QDateTime &nowUtc)
{
    SaveTarget result;
    // Only the exact word "Autosave" selects the copy; "autosave" is taken as a path and becomes
    // "autosave.TIRQ". The folder, contest file and time are used in the copy branch alone.
    if (target.isEmpty()) {
        result.kind = SaveTargetKind::Dialog;
    } else if (target == QLatin1String("Autosave")) {
        result.kind = SaveTargetKind::AutosaveCopy;
        result.path = autosaveCopyPath(saveFolder, contestFile, nowUtc);
    } else {
        result.kind = SaveTargetKind::Path;
        result.path = tirqFileName(target);
    }
    return result;
}

QString contestStem(const QString &contestFile)
{
    // only the file name: a leading "./" or a folder with a dot must not cut the stem short
    const QString fileName = definitionBaseName(contestFile);
    // A name without a dot is returned whole and an empty one stays empty. "logs.old/a.b.contest"
    // is first reduced to "a.b.contest" and then gives "a".
    return fileName.section(QLatin1Char('.'), 0, 0);
}

QString autosaveFolder(const QString &saveFolder)
{
    QString folder = saveFolder;
    // An empty save folder gets no slash, so the result is the relative "autosave/" and not
    // "/autosave/" at the root of the file system.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("autosave/");
}

QString autosaveCopyPath(const QString &saveFolder, const QString &contestFile, const QDateTime &nowUtc)
{
    // Hyphens separate the time parts because Windows does not allow colons in file names. Year
    // first and UTC make the names sort by time.
    const QString stamp = nowUtc.toUTC().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    return autosaveFolder(saveFolder) + stamp + QLatin1Char('-') + contestStem(contestFile)
        + QStringLiteral("-autosave.TIRQ");
}

QString writeAutosaveCopy(const QString &saveFolder, const QString &contestFile, const QDateTime &nowUtc,
                          const ConfigDict &config, const QsoLog &log, QString *writtenPath)
{
    const QString folder = autosaveFolder(saveFolder);
    // mkpath also succeeds when the folder already exists, so later copies pass through here as
    // well.
    if (!QDir().mkpath(folder))
        return QStringLiteral("Der Ordner %1 konnte nicht angelegt werden").arg(QDir::toNativeSeparators(folder));
    const QString path = autosaveCopyPath(saveFolder, contestFile, nowUtc);
    // Set before the write, so it names the intended file even when writing fails; the returned
    // text tells whether the copy exists.
    if (writtenPath)
        *writtenPath = path;
    return writeNativeFile(path, config, log);
}

std::optional<qint64> contestAgeDays(const QString &contestDate, const QDateTime &nowLocal)
{
    // The length check turns away an empty text and a date followed by a time. "2024-02-30" passes
    // it and is stopped by isValid().
    if (contestDate.size() != 10)
        return std::nullopt;
    const QDate date = QDate::fromString(contestDate, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return std::nullopt;
    // from midnight, a time of day never reaches a whole day: the date difference is the floor
    return date.daysTo(nowLocal.date());
}

bool isRecentContest(const QString &contestDate, const QDateTime &nowLocal)
{
    const std::optional<qint64> age = contestAgeDays(contestDate, nowLocal);
    // The value is tested before it is read. From 2024-05-01 to 2024-05-31 is 30 days and recent,
    // one day later is 31 and not; future dates give negative numbers and pass.
    return age.has_value() && *age < 31;
}

QString definitionBaseName(const QString &name)
{
    // every separator of any platform, including a drive letter's colon
    qsizetype start = 0;
    // Keeps the position after the last separator. In "C:\a\b.contest" start moves to 2, 3 and 5,
    // leaving "b.contest"; a trailing separator puts it at the end and leaves nothing.
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            start = i + 1;
    }
    // Trimming comes before the comparison, so " .. " is rejected just like "..".
    const QString base = name.mid(start).trimmed();
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String(".."))
        return QString();
    return base;
}

} // namespace nativelog
