/*
 * Decides which contest definitions can be offered, which date they preset and what the log file
 * is called, using free functions that share no state. definitionFiles returns base names;
 * currentDefinitions joins such names to the contestsettings folder again, reads each file and
 * keeps those that pass isCurrentDefinition. Folder arguments are joined by plain concatenation,
 * so they must end in a separator. wrapInfoText stands apart: splitPieces cuts the text into
 * breakable pieces, which it then packs into lines.
 */
#include "contest/NewContestRules.h"

#include "contest/ContestDefinition.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace newcontest {

namespace {

// Used by isCurrentDefinition and presetDate alike, so both recognise the same spelling of a
// yearly date.
bool isAnnual(const QString &validDate)
{
    return validDate.left(4).compare(QLatin1String("XXXX"), Qt::CaseInsensitive) == 0;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One piece of the info text: a word or the part of a word up to a hyphen, with
// the number of blanks in front of it.
struct Piece {
    int blanksBefore = 0;
    QString text;
};

QVector<Piece> splitPieces(const QString &text)
{
    QVector<Piece> pieces;
    int blanks = 0;
    QString word;
    auto flushWord = [&] {
        // a word may break after a hyphen that has a letter before it and text after it
        int start = 0;
        // "QSO-Party-2024" yields "QSO-", "Party-" and "2024". The loop bounds leave out a hyphen
        // at either end of the word, and a run such as "--" is not split.
        for (int i = 1; i + 1 < word.size(); ++i) {
            if (word.at(i) == QLatin1Char('-') && word.at(i - 1) != QLatin1Char('-')
                && word.at(i + 1) != QLatin1Char('-')) {
                // Only the first part carries the blanks; later parts get 0 so that they join
                // again without a gap when they share a line.
                pieces.append({start == 0 ? blanks : 0, word.mid(start, i + 1 - start)});
                start = i + 1;
            }
        }
        pieces.append({start == 0 ? blanks : 0, word.mid(start)});
        word.clear();
        blanks = 0;
    };
    for (const QChar c : text) {
        if (c.isSpace()) {
            if (!word.isEmpty())
                flushWord();
            // Counted after the flush has reset the counter, so this blank belongs to the next
            // word. Blanks at the end of the text are never flushed and vanish.
            ++blanks;
        } else {
            word += c;
        }
    }
    if (!word.isEmpty())
        flushWord();
    return pieces;
}

} // namespace

QStringList definitionFiles(const QString &appDir)
{
    const QDir folder(appDir + QStringLiteral("contestsettings"));
    QStringList paths;
    for (const QFileInfo &info : folder.entryInfoList({QStringLiteral("*.contest")}, QDir::Files))
        paths << QDir::fromNativeSeparators(info.absoluteFilePath());
    // plain character-code order of the full paths, descending
    std::sort(paths.begin(), paths.end(), [](const QString &a, const QString &b) { return b < a; });
    QStringList names;
    for (const QString &path : paths)
        names << path.section(QLatin1Char('/'), -1);
    return names;
}

bool isCurrentDefinition(const QByteArray &bytes, int currentYear)
{
    const contest::DefinitionResult parsed = contest::parseDefinition(bytes);
    if (!parsed.ok || !parsed.definition.validDate)
        return false;
    const QString &validDate = *parsed.definition.validDate;
    if (isAnnual(validDate))
        return true;
    // A failed conversion returns 0, so the flag is what tells it from a real year. Only the year
    // counts: "2024-03-01" stays current throughout 2024.
    bool numeric = false;
    const int year = validDate.left(4).toInt(&numeric);
    return numeric && year >= currentYear;
}

QStringList currentDefinitions(const QString &appDir, const QStringList &names, int currentYear)
{
    QStringList current;
    for (const QString &name : names) {
        if (isCurrentDefinition(readAll(appDir + QStringLiteral("contestsettings/") + name), currentYear))
            current << name;
    }
    return current;
}

QDate presetDate(const std::optional<QString> &validDate, const QDate &today)
{
    if (!validDate)
        return today;
    QString text = *validDate;
    // With today in 2025, "XXXX-05-01" becomes "2025-05-01". "XXXX-02-29" gives no valid date in
    // that year and falls back to today.
    if (isAnnual(text))
        text = QString::number(today.year()).rightJustified(4, QLatin1Char('0')) + text.mid(4);
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    return date.isValid() ? date : today;
}

QString wrapInfoText(const QString &text, int width)
{
    // A width of 0 would cut nothing off a long word below, and the loop would not end.
    width = std::max(width, 1);
    QStringList lines;
    QString line;
    for (Piece piece : splitPieces(text)) {
        while (true) {
            const int blanks = line.isEmpty() ? 0 : piece.blanksBefore;
            if (line.size() + blanks + piece.text.size() <= width) {
                line += QString(blanks, QLatin1Char(' ')) + piece.text;
                break;
            }
            if (!line.isEmpty()) {
                lines << line;
                line.clear();
                // Tries the same piece again on the empty line, where its leading blanks no longer
                // count.
                continue;
            }
            // a word longer than a whole line is cut
            lines << piece.text.left(width);
            // At width 4, "abcdefghij" leaves "abcd" and "efgh" as full lines, and "ij" starts the
            // next one.
            piece.text = piece.text.mid(width);
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines.join(QLatin1Char('\n'));
}

QString fileNamePart(const QString &contestName)
{
    QString part = contestName;
    return part.replace(QLatin1Char('/'), QLatin1Char('_'));
}

QString defaultFileName(const QString &saveFolder, const QDate &date, const QString &contestNamePart)
{
    return saveFolder + date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('-') + contestNamePart
           + QStringLiteral(".TIRQ");
}

QString withLogExtension(const QString &path)
{
    // The comparison is case-sensitive: "a.tirq" becomes "a.tirq.TIRQ".
    return path.endsWith(QStringLiteral(".TIRQ")) ? path : path + QStringLiteral(".TIRQ");
}

bool logFileExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QString shownTail(const QString &path, int count)
{
    return path.right(count);
}

} // namespace newcontest
