#include "base/AppDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace appdir {

QString installedDataFolder(const QString &executablePath)
{
    const QDir binFolder = QFileInfo(executablePath).absoluteDir();
    const QString data = QDir::cleanPath(binFolder.absoluteFilePath(QStringLiteral("../share/quillontrabeck")));
    return holdsDataFiles(data) ? data : QString();
}

QString userFolder()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(base + QStringLiteral("/quillontrabeck"));
}

bool holdsDataFiles(const QString &folder)
{
    return !folder.isEmpty() && QFileInfo(folder + QStringLiteral("/contestsettings")).isDir();
}

namespace {
// Links every entry of `from` that `to` lacks. The folders of the data
// (contestsettings/, map/) become real folders of links, so the operator can
// add definitions of his own beside the installed ones.
QString linkEntries(const QDir &from, const QString &to, bool descend)
{
    if (!QDir().mkpath(to))
        return QStringLiteral("Ordner %1 kann nicht angelegt werden").arg(to);
    const QFileInfoList entries = from.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        const QFileInfo existing(target);
        if (existing.isSymLink() && !existing.exists())
            QFile::remove(target); // a link into an older installation
        if (entry.isDir() && descend && !existing.isSymLink()) {
            const QString error = linkEntries(QDir(entry.absoluteFilePath()), target, false);
            if (!error.isEmpty())
                return error;
            continue;
        }
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            continue; // the user's own file or an existing link stays
        if (!QFile::link(entry.absoluteFilePath(), target))
            return QStringLiteral("Verknüpfung %1 kann nicht angelegt werden").arg(target);
    }
    return QString();
}
} // namespace

QString linkDataFiles(const QString &dataFolder, const QString &userFolder)
{
    return linkEntries(QDir(dataFolder), userFolder, true);
}

QString chooseAndEnter(const QString &executablePath, QString *error)
{
    const QString current = QDir::currentPath();
    if (holdsDataFiles(current))
        return current;
    const QString data = installedDataFolder(executablePath);
    if (data.isEmpty())
        return current; // neither: the program reports the missing files itself
    const QString user = userFolder();
    const QString failure = linkDataFiles(data, user);
    if (!failure.isEmpty() || !QDir::setCurrent(user)) {
        if (error)
            *error = failure.isEmpty() ? QStringLiteral("%1 kann nicht betreten werden").arg(user) : failure;
        return current;
    }
    return user;
}

} // namespace appdir
