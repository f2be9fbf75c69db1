#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// The rules behind the new-contest dialog, free of widgets: which definitions
// count as current, the date a definition presets, the wrapped info text, the
// proposed log file name and whether a chosen file already holds a log.
namespace newcontest {

// The definition files an operator can choose: every "*.contest" in
// `appDir`contestsettings/, sorted by full path in descending order, as base names.
QStringList definitionFiles(const QString &appDir);

// Whether a definition file's bytes describe a current contest: a usable
// definition whose ValidDate begins with "XXXX" (any case) or whose year is at
// least `currentYear`. A file that cannot be used, has no ValidDate or no
// numeric year is not current.
bool isCurrentDefinition(const QByteArray &bytes, int currentYear);

// The names of `names` whose files in `appDir`contestsettings/ are current, in order.
QStringList currentDefinitions(const QString &appDir, const QStringList &names, int currentYear);

// The date a definition presets: "XXXX-MM-DD" gives that day in `today`'s year,
// "YYYY-MM-DD" that date; a missing or unreadable ValidDate gives `today`.
QDate presetDate(const std::optional<QString> &validDate, const QDate &today);

// The info text in lines of at most `width` characters: every white-space
// character counts as one blank, lines are filled word by word and may also end
// after a hyphen inside a word, blanks at either end of a line are dropped and
// a word longer than a line is cut.
QString wrapInfoText(const QString &text, int width = 40);

// The contest name as it goes into a file name: every "/" becomes "_".
QString fileNamePart(const QString &contestName);

// save folder + "YYYY-MM-DD" + "-" + name part + ".TIRQ".
QString defaultFileName(const QString &saveFolder, const QDate &date, const QString &contestNamePart);

// A chosen file name with ".TIRQ" appended when it does not end so, the name
// the log is written under.
QString withLogExtension(const QString &path);

// Whether `path` names an existing file (a folder does not count).
bool logFileExists(const QString &path);

// The last `count` characters of a long path, as the dialog's label shows it.
QString shownTail(const QString &path, int count = 250);

} // namespace newcontest
