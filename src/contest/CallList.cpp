/*
 * Picks a call-list file, reads its semicolon-separated rows and collects them in a CallList.
 * Control runs from the choice of the file through opening it to parsing the bytes, and each
 * parsed row goes through add(), which keeps the three containers in step. Problems gather in the
 * result next to the rows read so far, and are logged once the file has been handled.
 */
#include "contest/CallList.h"

#include "base/Logging.h"
#include "contest/ExchangeList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace contest {

// "Club (Multi)  " is cut to "Club (Multi)", capitalised and accepted; "Club (Multi) x" stops at
// the "x" and is refused, as is an empty or blank name.
bool isMultiplierName(const QString &name)
{
    // Capitals keep the trailing white space, and only ")" gives ")": a name that
    // does not end in ")" is settled without a capitalised copy (20,000 names at
    // every start).
    qsizetype end = name.size();
    while (end > 0 && name.at(end - 1).isSpace())
        --end;
    if (end == 0 || name.at(end - 1) != QLatin1Char(')'))
        return false;
    return name.left(end).toUpper().endsWith(QLatin1String("(MULTI)"));
}

void CallList::add(const QString &call, const QString &name)
{
    const QString key = call.toUpper();
    // Has to be asked before the insert below, which makes the key known. Lookups through
    // contains() and name() do not capitalise, so callers must pass the call sign in capitals.
    if (!names.contains(key))
        calls.append(key);
    names.insert(key, name);
    if (isMultiplierName(name))
        multiCalls.append(key);
}

void CallList::clear()
{
    calls.clear();
    names.clear();
    multiCalls.clear();
}

CallListChoice chooseCallListFile(const QString &saveFolder, const QString &appDirectory)
{
    CallListChoice choice;
    const QString downloaded = QDir(saveFolder).filePath(QStringLiteral("OeCallList.tmp"));
    if (QFileInfo(downloaded).isFile()) {
        choice.path = downloaded;
        choice.downloaded = true;
    } else {
        // The default file is not checked for existence here; if it is missing, opening it reports
        // the problem.
        choice.path = QDir(appDirectory).filePath(QStringLiteral("OeCallList.txt"));
    }
    return choice;
}

CallListResult parseCallList(const QByteArray &bytes)
{
    CallListResult result;
    const ListRows list = readSemicolonList(bytes);
    for (int i = 0; i < list.rows.size(); ++i) {
        const QStringList &row = list.rows.at(i);
        // A fifth row with one field gives "row 5 has 1 fields, 2 are needed"; the four rows
        // before it stay in the list.
        if (row.size() < 2) {
            result.problems.append(
                QStringLiteral("row %1 has %2 fields, 2 are needed").arg(i + 1).arg(row.size()));
            break;
        }
        result.list.add(row.at(0), row.at(1));
    }
    // The rows end before an undefined byte, so a short row lies earlier in the file and is
    // reported alone.
    if (result.problems.isEmpty() && !list.error.isEmpty())
        result.problems.append(list.error);
    // As a result contains() is true for an empty call sign after a problem.
    if (!result.problems.isEmpty())
        result.list.add(QString(), QString());
    return result;
}

CallListResult loadCallList(const QString &path)
{
    CallListResult result;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        result = parseCallList(file.readAll());
    } else {
        result.problems.append(QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
        result.list.add(QString(), QString());
    }
    for (const QString &problem : std::as_const(result.problems))
        LOG_WARNING("Error loading OeCallList {}: {}", path, problem);
    return result;
}

CallListResult loadCallList(const QString &saveFolder, const QString &appDirectory)
{
    const CallListChoice choice = chooseCallListFile(saveFolder, appDirectory);
    if (choice.downloaded)
        LOG_INFO("Loading OeCallList from tmp file");
    else
        LOG_INFO("Loading OeCallList from default file");
    return loadCallList(choice.path);
}

} // namespace contest
