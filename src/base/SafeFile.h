#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Writing and reading whole files. Every write goes to a temporary file in the
// target's folder that is renamed into place only when all bytes are on disk,
// so a crash, a power cut or a full disk never costs the previous version.
namespace safefile {

// Writes `bytes` to `path`, replacing the file. Returns an empty text on
// success, otherwise a German description naming the file ("Der Ordner ...
// existiert nicht", "... konnte nicht geschrieben werden: ..."); nothing throws.
QString writeFileAtomically(const QString &path, const QByteArray &bytes);

// Reads the whole file. On failure returns false and a German description.
bool readFile(const QString &path, QByteArray *bytes, QString *error);

// Text files (exports) in the platform's default text encoding and line breaks
// (CR LF on Windows, LF elsewhere), no line break after the last line. Returns
// false and a German description when a character cannot be represented.
bool platformTextBytes(const QStringList &lines, QByteArray *bytes, QString *error);

// Reads the file at `path` and hands its bytes to `parse`; a file that cannot be
// read gives a default result whose `error` says why.
template <typename Result, typename Parse>
Result readAndParse(const QString &path, Parse parse)
{
    QByteArray bytes;
    QString reason;
    if (!readFile(path, &bytes, &reason)) {
        Result result;
        result.error = reason;
        return result;
    }
    return parse(bytes);
}

} // namespace safefile
