#include "stats/PartialCalls.h"

#include "log/KnownCallIndex.h"
#include "stats/LogIndex.h"

#include <QStringBuilder>

namespace partialcalls {

QString PartialCallLine::text() const
{
    if (worked.isEmpty())
        return call;
    const QStringView time(qso::field(worked, qso::Time));
    const QString &band = qso::field(worked, qso::Band);
    const QLatin1String metre(band.endsWith(QLatin1Char('m')) ? "" : "m");
    return QStringLiteral("WORKED: ") % qso::field(worked, qso::Callsign) % QStringLiteral(" [")
           % qso::field(worked, qso::Exchange) % QLatin1Char(' ') % time.mid(11, 2) % QLatin1Char(':')
           % time.mid(13, 2) % QStringLiteral(" auf ") % band % metre % QLatin1Char(' ')
           % qso::field(worked, qso::Mode) % QLatin1Char(']');
}

QVector<PartialCallLine> partialCallLines(const QString &typed, const LogIndex &log,
                                          const KnownCallIndex &known)
{
    QVector<PartialCallLine> lines;
    if (typed.size() <= 2)
        return lines;

    const QVector<int> worked = log.contactsWithCallContaining(typed);
    bool knownHoldsTyped = false;
    const QVector<int> knownCalls = known.find(typed, &knownHoldsTyped);
    lines.reserve(worked.size() + knownCalls.size());

    // Two passes: lines holding "WORKED" green, then, as soon as any line holds the
    // typed text, those lines yellow. A worked line holds both by construction; the
    // known call signs keep the list's own colours.
    const bool anyHoldsTyped = !worked.isEmpty() || knownHoldsTyped;
    for (int position : worked)
        lines.append({QString(), log.records().at(position), PartialCallLine::Green});
    for (int position : knownCalls)
        lines.append({known.call(position), {},
                      known.holdsWorked(position) ? PartialCallLine::Green : PartialCallLine::Plain});
    if (anyHoldsTyped) {
        for (PartialCallLine &line : lines) {
            if (line.colour == PartialCallLine::Green)
                line.colour = PartialCallLine::Yellow;
        }
    }
    return lines;
}

} // namespace partialcalls
