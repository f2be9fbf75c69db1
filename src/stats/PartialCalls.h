#pragma once

#include "log/QsoLog.h"

#include <QString>
#include <QVector>

class KnownCallIndex;
class LogIndex;

// The lines of the partial-call dock, from the log index and the call list.
namespace partialcalls {

struct PartialCallLine {
    enum Colour {
        Plain,  // the list's own colours
        Green,  // black text on green
        Yellow, // black text on yellow
    };
    // A known call sign, or a worked station's contact (a shared copy of the
    // log's record). A short typed text lists thousands of contacts and the dock
    // shows a few dozen, so a contact's line is built only when asked for.
    QString call;
    QsoRecord worked;
    Colour colour = Plain;

    // The line as the dock shows it: the call sign, or
    // "WORKED: {call} [{exchange} {HH}:{MM} auf {band} {mode}]".
    QString text() const;

    bool operator==(const PartialCallLine &o) const { return text() == o.text() && colour == o.colour; }
};

// The lines of the partial-call dock for the call-sign field's text: nothing for 2
// characters or fewer; otherwise first the worked stations whose call sign holds
// the text literally ("WORKED: {call} [{exchange} {HH}:{MM} auf {band} {mode}]"),
// then the known call signs that hold it or fit its "?" pattern. Worked lines end
// yellow whenever any line holds the text, known call signs keep the plain colours.
QVector<PartialCallLine> partialCallLines(const QString &typed, const LogIndex &log,
                                          const KnownCallIndex &known);

} // namespace partialcalls
