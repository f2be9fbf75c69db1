#include "files/AutosaveRescue.h"

#include "files/JsonLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace nativelog {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

void skipSpace(const char *&p, const char *end)
{
    while (p != end && isSpace(*p))
        ++p;
}

// Moves past the string literal whose quotation mark is at `p`; false when the
// input ends inside it.
bool skipString(const char *&p, const char *end)
{
    ++p;
    while (p != end) {
        const char c = *p++;
        if (c == '"')
            return true;
        if (c == '\\') {
            if (p == end)
                return false;
            ++p;
        }
    }
    return false;
}

// Moves past one member value, following only quotation marks and brackets: the
// strict reader judges it afterwards. No recursion, so deep nesting in garbage
// cannot exhaust the stack. `recordShaped` tells whether the value is a flat
// array of twelve elements; anything else cannot be a record and is not worth
// building a tree for. False when the input ends inside the value or no value
// starts at `p`.
bool skipValue(const char *&p, const char *end, bool *recordShaped)
{
    *recordShaped = false;
    if (p == end)
        return false;
    const char first = *p;
    if (first == '"')
        return skipString(p, end);
    if (first != '[' && first != '{') {
        const char *start = p;
        while (p != end && !isSpace(*p) && *p != ',' && *p != '}' && *p != ']')
            ++p;
        return p != start;
    }
    qsizetype depth = 0;
    qsizetype separators = 0;
    bool nested = false;
    while (p != end) {
        const char c = *p;
        if (c == '"') {
            if (!skipString(p, end))
                return false;
            continue;
        }
        ++p;
        if (c == '[' || c == '{') {
            if (++depth > 1)
                nested = true;
        } else if (c == ']' || c == '}') {
            if (--depth == 0) {
                *recordShaped = first == '[' && !nested && separators == qso::FieldCount - 1;
                return true;
            }
        } else if (c == ',' && depth == 1) {
            ++separators;
        }
    }
    return false;
}

// Reads the member `"key": value` between `begin` and `end` with the normal
// reader and appends its record unless the id is already taken.
void takeRecord(const char *begin, const char *end, QsoLog *log)
{
    QByteArray object;
    object.reserve(end - begin + 2);
    object += '{';
    object.append(begin, end - begin);
    object += '}';
    jsonlayout::JsonValue value;
    QsoLog single;
    if (!jsonlayout::parse(object, &value, nullptr) || !jsonlayout::logFromJson(value, &single, nullptr))
        return;
    const QsoRecord &record = single.records().constFirst();
    if (!log->contains(record.at(qso::Id)))
        log->insert(record);
}

// A dangling link counts as taken as well: renaming onto it would replace it.
bool isTaken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Renames without ever replacing the target and without QFile::rename's
// fallback, which copies the bytes and truncates a target that appeared meanwhile.
bool renameNoReplace(const QString &from, const QString &to, QString *reason)
{
#ifdef Q_OS_WIN
    const QString nativeFrom = QDir::toNativeSeparators(from);
    const QString nativeTo = QDir::toNativeSeparators(to);
    // without MOVEFILE_REPLACE_EXISTING and MOVEFILE_COPY_ALLOWED: fails on an existing target, never copies
    if (MoveFileExW(reinterpret_cast<const wchar_t *>(nativeFrom.utf16()),
                    reinterpret_cast<const wchar_t *>(nativeTo.utf16()), MOVEFILE_WRITE_THROUGH))
        return true;
    *reason = qt_error_string(int(GetLastError()));
    return false;
#else
    const QByteArray nativeFrom = QFile::encodeName(from);
    const QByteArray nativeTo = QFile::encodeName(to);
#ifdef RENAME_NOREPLACE
    if (renameat2(AT_FDCWD, nativeFrom.constData(), AT_FDCWD, nativeTo.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        *reason = qt_error_string(errno);
        return false;
    }
#endif
    // a second hard link fails on an existing target; then the old name goes
    if (::link(nativeFrom.constData(), nativeTo.constData()) != 0) {
        *reason = qt_error_string(errno);
        return false;
    }
    if (::unlink(nativeFrom.constData()) != 0) {
        const int unlinkError = errno;
        ::unlink(nativeTo.constData());
        *reason = qt_error_string(unlinkError);
        return false;
    }
    return true;
#endif
}

} // namespace

QsoLog rescueRecords(const QByteArray &bytes)
{
    QsoLog log;
    const char *p = bytes.constData();
    const char *const end = p + bytes.size();
    if (end - p >= 3 && std::memcmp(p, "\xef\xbb\xbf", 3) == 0)
        p += 3;
    skipSpace(p, end);
    if (p == end || *p != '{')
        return log;
    ++p;
    // every byte is looked at once here and at most once more by the strict reader
    while (true) {
        skipSpace(p, end);
        if (p == end || *p != '"')
            break;
        const char *member = p;
        if (!skipString(p, end))
            break;
        skipSpace(p, end);
        if (p == end || *p != ':')
            break;
        ++p;
        skipSpace(p, end);
        bool recordShaped = false;
        if (!skipValue(p, end, &recordShaped))
            break;
        if (recordShaped)
            takeRecord(member, p, &log);
        skipSpace(p, end);
        if (p == end || *p != ',')
            break;
        ++p;
    }
    return log;
}

QString unreadableAutosavePath(const QString &autosavePath, const QDateTime &nowUtc)
{
    // the folder exactly as the caller wrote it, separator included
    const QString folder = autosavePath.left(autosavePath.size() - QFileInfo(autosavePath).fileName().size());
    const QString stem = folder + QStringLiteral("autosave-unlesbar-")
        + nowUtc.toUTC().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    const QString extension = QStringLiteral(".json");
    QString candidate = stem + extension;
    for (int n = 2; isTaken(candidate); ++n)
        candidate = stem + QLatin1Char('-') + QString::number(n) + extension;
    return candidate;
}

bool keepUnreadableAutosave(const QString &autosavePath, const QDateTime &nowUtc, QString *keptPath,
                            QString *error)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    const QString shownPath = QDir::toNativeSeparators(autosavePath);
    const QFileInfo info(autosavePath);
    if (!info.exists())
        return fail(QStringLiteral("Die Datei %1 existiert nicht").arg(shownPath));
    if (info.isDir())
        return fail(QStringLiteral("%1 ist ein Ordner").arg(shownPath));
    const QString target = unreadableAutosavePath(autosavePath, nowUtc);
    QString reason;
    if (!renameNoReplace(autosavePath, target, &reason)) {
        return fail(QStringLiteral("Die unlesbare Datei %1 konnte nicht in %2 umbenannt werden: %3")
                        .arg(shownPath, QDir::toNativeSeparators(target), reason));
    }
    if (keptPath)
        *keptPath = target;
    return true;
}

} // namespace nativelog
