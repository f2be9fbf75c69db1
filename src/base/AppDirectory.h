#pragma once

#include <QString>

// The program works in its application directory: the working directory, which
// holds the data files (contestsettings/, map/, the call list, the icon) and
// receives config.json, autosave.json, the error logs and the default save folder.
// Run from the build tree or a folder of its own, that is where it was started.
// An installed program finds its data files in the installed data folder and
// works in a per-user folder that links to them, so nothing is written next to
// the installed binary.
namespace appdir {

// The data folder of an installed program: <prefix>/share/quillontrabeck beside
// <prefix>/bin of the executable; empty when that folder holds no definitions.
QString installedDataFolder(const QString &executablePath);

// The per-user folder: $XDG_DATA_HOME/quillontrabeck, or ~/.local/share/quillontrabeck.
QString userFolder();

// True when `folder` holds the contest definitions (contestsettings/).
bool holdsDataFiles(const QString &folder);

// Fills `userFolder` with links to every entry of `dataFolder` it does not have
// yet (and renews links that point nowhere); the user's own files, such as a
// downloaded call list or own definitions, stay. Returns an error text or "".
QString linkDataFiles(const QString &dataFolder, const QString &userFolder);

// Chooses the application directory at start and makes it the working directory:
// the working directory when it holds the data files, otherwise the per-user
// folder of an installed program. Returns the chosen folder; `error` tells why
// the per-user folder could not be prepared (the working directory stays then).
QString chooseAndEnter(const QString &executablePath, QString *error);

} // namespace appdir
