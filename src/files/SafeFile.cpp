/*
 * Writes and reads whole files and encodes text lines for the platform. Failures come back as
 * German messages for display: writeFileAtomically returns the message itself, with an empty text
 * meaning success, while the two other functions return false and fill an optional error text.
 * Their output argument is required, and its content counts only after a true return.
 */
#include "files/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringEncoder>

namespace safefile {

QString writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    if (path.isEmpty())
        return QStringLiteral("Kein Dateiname angegeben");
    const QFileInfo target(path);
    const QFileInfo folder(target.absolutePath());
    // The folder is checked before anything is opened, so a wrong folder gets its own message
    // instead of the general write failure.
    if (!folder.exists())
        return QStringLiteral("Der Ordner %1 existiert nicht").arg(QDir::toNativeSeparators(folder.filePath()));
    if (!folder.isDir())
        return QStringLiteral("%1 ist kein Ordner").arg(QDir::toNativeSeparators(folder.filePath()));
    if (target.isDir())
        return QStringLiteral("%1 ist ein Ordner").arg(QDir::toNativeSeparators(path));

    const auto failure = [&path](const QString &reason) {
        return QStringLiteral("Die Datei %1 konnte nicht geschrieben werden: %2")
            .arg(QDir::toNativeSeparators(path), reason);
    };
    // the temporary file lies beside the target, so the final rename never crosses file systems
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failure(file.errorString());
    // A short write counts as a failure too, because write() returns the number of bytes it
    // accepted.
    if (file.write(bytes) != bytes.size()) {
        // The reason is copied first, since cancelWriting() sets an error of its own.
        const QString reason = file.errorString();
        file.cancelWriting();
        return failure(reason);
    }
    // Until commit() succeeds, an existing file at the path keeps its old content.
    if (!file.commit())
        return failure(file.errorString());
    return QString();
}

bool readFile(const QString &path, QByteArray *bytes, QString *error)
{
    QFile file(path);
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
    // readAll() has no way to report an error in its result: an empty array may be an empty file
    // or a failed read, so the file's error state decides.
    if (file.error() != QFileDevice::NoError) {
        if (error) {
            *error = QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2")
                         .arg(QDir::toNativeSeparators(path), file.errorString());
        }
        return false;
    }
    return true;
}

bool platformTextBytes(const QStringList &lines, QByteArray *bytes, QString *error)
{
#ifdef Q_OS_WIN
    const QString text = lines.join(QStringLiteral("\r\n"));
#else
    const QString text = lines.join(QLatin1Char('\n'));
#endif
    QStringEncoder encoder(QStringConverter::System);
    // The conversion runs when the result is turned into a QByteArray. Keeping it in an auto
    // variable would make hasError() answer before anything was encoded.
    QByteArray encoded = encoder.encode(text);
    if (encoder.hasError()) {
        if (error)
            *error = QStringLiteral("Der Text enthält Zeichen, die die Zeichenkodierung des Systems nicht darstellen kann");
        return false;
    }
    *bytes = std::move(encoded);
    return true;
}

} // namespace safefile
