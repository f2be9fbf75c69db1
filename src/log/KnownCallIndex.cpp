#include "log/KnownCallIndex.h"

#include <QSet>

#include <algorithm>
#include <iterator>
#include <limits>

namespace {

// Simple (one to one) case folding, so positions stay those of the original text.
QString folded(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        c = c.toCaseFolded();
    return out;
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Whether a stretch of a folded call sign fits the folded pattern, each "?" of it
// standing for one word character.
bool windowFits(QStringView window, QStringView pattern)
{
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar p = pattern[i];
        if (p == QLatin1Char('?') ? !isWordChar(window[i]) : p != window[i])
            return false;
    }
    return true;
}

} // namespace

void KnownCallIndex::rebuild(const QStringList &calls)
{
    m_calls.clear();
    m_holdsWorked.clear();
    m_folded.clear();
    m_calls.reserve(calls.size());
    m_holdsWorked.reserve(calls.size());
    m_folded.reserve(int(calls.size()), int(calls.size()) * 8);
    QSet<QString> seen;
    seen.reserve(calls.size());
    for (const QString &call : calls) {
        const qsizetype before = seen.size();
        seen.insert(call);
        if (seen.size() == before)
            continue;
        const QString foldedCall = folded(call);
        m_calls.append(call);
        m_holdsWorked.append(call.contains(QLatin1String("WORKED"), Qt::CaseInsensitive));
        m_folded.append(foldedCall);
    }
}

QVector<int> KnownCallIndex::find(const QString &typed, bool *holdsTyped) const
{
    const QString pattern = folded(typed);
    if (!pattern.contains(QLatin1Char('?'))) {
        const QVector<int> hits = m_folded.containing(pattern);
        if (holdsTyped)
            *holdsTyped = !hits.isEmpty();
        return hits;
    }

    // Anchor the search on the stretch without "?" that is likely to occur least
    // often ("OE" of "OE?AB" occurs in every call sign, "AB" in few of them).
    QStringView anchor;
    qsizetype anchorOffset = 0;
    qint64 anchorCount = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= pattern.size(); ++i) {
        if (i < pattern.size() && pattern[i] != QLatin1Char('?'))
            continue;
        if (i > start) {
            const QStringView stretch = QStringView(pattern).mid(start, i - start);
            qint64 count = std::numeric_limits<qint64>::max();
            for (QChar c : stretch)
                count = std::min(count, m_folded.occurrences(c));
            if (anchor.isEmpty() || count < anchorCount || (count == anchorCount && stretch.size() > anchor.size())) {
                anchor = stretch;
                anchorOffset = start;
                anchorCount = count;
            }
        }
        start = i + 1;
    }
    const QVector<int> fitting = m_folded.containingWhere(
        anchor, anchorOffset, pattern.size(), [&pattern](QStringView window) { return windowFits(window, pattern); });
    // a "?" in the list itself still matches literally
    const QVector<int> verbatim = m_folded.containing(pattern);
    if (holdsTyped)
        *holdsTyped = !verbatim.isEmpty();
    QVector<int> hits;
    hits.reserve(fitting.size());
    std::set_union(fitting.cbegin(), fitting.cend(), verbatim.cbegin(), verbatim.cend(), std::back_inserter(hits));
    return hits;
}

QStringList KnownCallIndex::matches(const QString &typed) const
{
    QStringList found;
    const QVector<int> hits = find(typed);
    found.reserve(hits.size());
    for (int i : hits)
        found.append(m_calls.at(i));
    return found;
}
