#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace contest {

// Known call signs with their names, and the multiplier calls among them.
struct CallList {
    QStringList calls;            // call signs in capitals, in order of first occurrence
    QHash<QString, QString> names; // call sign -> name exactly as in the file (the last row wins)
    // Call signs (in capitals, in file order, repeats kept) whose name, in capitals
    // and without trailing white space, ends in "(MULTI)".
    QStringList multiCalls;

    bool contains(const QString &call) const { return names.contains(call); }
    QString name(const QString &call) const { return names.value(call); }

    // Stores one row: the name under the call sign in capitals, and the call sign
    // in the multiplier calls when the name marks it as one.
    void add(const QString &call, const QString &name);
    void clear();
};

// Whether a call-list name marks a station of an organisation in the public interest.
bool isMultiplierName(const QString &name);

// Which call list to read: "OeCallList.tmp" in the save folder when it exists,
// otherwise "OeCallList.txt" in the application directory. Both folder paths may
// end in "/" or not.
struct CallListChoice {
    QString path;
    bool downloaded = false; // true: the downloaded copy in the save folder
};
CallListChoice chooseCallListFile(const QString &saveFolder, const QString &appDirectory);

struct CallListResult {
    CallList list;
    QStringList problems; // empty when the whole file was read
};

// Builds the call list from the bytes of a call-list file (no header row; column 1
// call sign, column 2 name). A row of fewer than two fields (an empty line too)
// or an undefined byte stops reading there; after a problem the empty call sign
// with an empty name is added. Does not log.
CallListResult parseCallList(const QByteArray &bytes);

// Reads the call list at `path`; a missing file is a problem and leaves only the
// empty call sign. Each problem is logged as a warning "Error loading OeCallList ...".
CallListResult loadCallList(const QString &path);

// Chooses the file, logs which one ("Loading OeCallList from tmp file" or
// "... from default file") and reads it.
CallListResult loadCallList(const QString &saveFolder, const QString &appDirectory);

} // namespace contest
