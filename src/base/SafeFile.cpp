/*
 * Replaces whole files through a temporary file, reads whole files, and turns lines into bytes for
 * text exports. Problems come back as German texts instead of exceptions: the writer returns the
 * text itself, while the two other functions return false and fill an optional error pointer.
 * Writing checks the target first, then writes, flushes, syncs and compares the size, and renames
 * only after that.
 */
#include "base/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringEncoder>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <unistd.h>
#endif

namespace safefile {

QString writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    if (path.isEmpty())
        return QStringLiteral("Kein Dateiname angegeben");
    const QFileInfo target(path);
    const QFileInfo folder(target.absolutePath());
    if (!folder.exists())
        return QStringLiteral("Der Ordner %1 existiert nicht").arg(QDir::toNativeSeparators(folder.filePath()));
    if (!folder.isDir())
        return QStringLiteral("%1 ist kein Ordner").arg(QDir::toNativeSeparators(folder.filePath()));
    if (target.isDir())
        return QStringLiteral("%1 ist ein Ordner").arg(QDir::toNativeSeparators(path));

    // Holds `path` by reference, so it is usable only inside this call.
    const auto failure = [&path](const QString &reason) {
        return QStringLiteral("Die Datei %1 konnte nicht geschrieben werden: %2")
            .arg(QDir::toNativeSeparators(path), reason);
    };
    // the temporary file lies beside the target, so the final rename never crosses file systems
    QSaveFile file(path);
    // unbuffered: a buffered payload meets a full disk only in commit(), which then
    // renames the cut-off file into place all the same (Qt 6.4)
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failure(file.errorString());
    // For every failure between open() and commit(): the temporary file is given up and the target
    // keeps its old content.
    const auto cancel = [&file, &failure](const QString &reason) {
        file.cancelWriting();
        return failure(reason);
    };
    // a short write carries no error; writing the rest again reports why it stopped
    for (qint64 written = 0; written < bytes.size();) {
        // If 6 of 10 bytes go out, the next turn starts at byte 6 with 4 left. A count of 0 is
        // treated as a failure too, otherwise the loop could spin without end.
        const qint64 count = file.write(bytes.constData() + written, bytes.size() - written);
        if (count <= 0)
            return cancel(file.errorString());
        written += count;
    }
    if (!file.flush())
        return cancel(file.errorString());
#ifdef Q_OS_UNIX
    // some file systems report a lack of space only when the data goes to disk
    if (file.handle() >= 0 && ::fsync(file.handle()) != 0 && errno != EINVAL && errno != EROFS)
        return cancel(QString::fromLocal8Bit(std::strerror(errno)));
#endif
    // Last check before the rename; once commit() has succeeded, the previous version is gone.
    if (file.size() != bytes.size()) {
        return cancel(QStringLiteral("Die Datei ist %1 statt %2 Bytes groß")
                          .arg(file.size())
                          .arg(bytes.size()));
    }
    if (!file.commit())
        return failure(file.errorString());
    return QString();
}

// `error` may be null, `bytes` may not. Use `*bytes` only after a true result: a read that fails
// midway has already stored what it got.
bool readFile(const QString &path, QByteArray *bytes, QString *error)
{
    QFile file(path);
    // Also turns away folders, which get the same "existiert nicht" text as a missing file.
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("Die Datei %1 existiert nicht").arg(QDir::toNativeSeparators(path));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) {
            *error = QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2")
                         .arg(QDir::toNativeSeparators(path), file.errorString());
        }
        return false;
    }
    *bytes = file.readAll();
    // readAll() has no failure result of its own; only error() tells an empty file from one that
    // could not be read.
    if (file.error() != QFileDevice::NoError) {
        if (error) {
            *error = QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2")
                         .arg(QDir::toNativeSeparators(path), file.errorString());
        }
        return false;
    }
    return true;
}

// Line breaks go between the lines only: "a" and "b" give "a\nb" outside Windows, and an empty
// list gives no bytes. `*bytes` is left untouched on failure.
bool platformTextBytes(const QStringList &lines, QByteArray *bytes, QString *error)
{
#ifdef Q_OS_WIN
    const QString text = lines.join(QStringLiteral("\r\n"));
#else
    const QString text = lines.join(QLatin1Char('\n'));
#endif
    QStringEncoder encoder(QStringConverter::System);
    QByteArray encoded = encoder.encode(text);
    // The encoder records errors while it encodes, so this can be asked only after encode().
    if (encoder.hasError()) {
        if (error)
            *error = QStringLiteral("Der Text enthält Zeichen, die die Zeichenkodierung des Systems nicht darstellen kann");
        return false;
    }
    *bytes = std::move(encoded);
    return true;
}

} // namespace safefile
