#pragma once

#include "log/QsoLog.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// An autosave.json that cannot be read (cut short by a crash or a full disk,
// empty, garbage) still holds the contacts written before the damage: they are
// read out, and the file is kept aside instead of being overwritten by the next
// contact.
namespace nativelog {

// The records of a damaged autosave.json that are complete and valid, in file
// order: each must be a member of the top-level object whose value is an array
// of twelve texts with the key as its first text, as the normal reader demands.
// A record that is cut off or does not fit is dropped, the records after it are
// still read; reading ends where the object's structure breaks (the cut, zeros
// left by a crash). Of two records with the same id the first is kept. Empty
// input or garbage gives an empty log. Linear in the size of the input; never
// fails on any input.
QsoLog rescueRecords(const QByteArray &bytes);

// The name an unreadable autosave.json is kept under, in its folder:
// "autosave-unlesbar-YYYY-MM-DD HH-MM-SS.json" (UTC), with "-2", "-3", ...
// before ".json" while the name is taken by a file, folder or link.
QString unreadableAutosavePath(const QString &autosavePath, const QDateTime &nowUtc);

// Renames the file at `autosavePath` to unreadableAutosavePath(); never copies,
// never replaces an existing file. Returns the new path through `keptPath`; on
// failure false and a German text naming the file through `error`.
bool keepUnreadableAutosave(const QString &autosavePath, const QDateTime &nowUtc, QString *keptPath,
                            QString *error);

} // namespace nativelog
