#pragma once

#include <QString>
#include <QStringView>
#include <QVector>

#include <algorithm>
#include <array>
#include <vector>

// Short texts laid end to end in one block of memory, so that finding every text
// that contains a pattern is one sequential search instead of a walk over
// thousands of separately allocated strings. Texts are only appended or all
// cleared, which lets a plain search remember its result: a search keeps a memo,
// so one buffer is never searched from two threads at once.
class SearchBuffer {
public:
    void append(const QString &text);
    void clear();
    void reserve(int texts, int characters);

    int size() const { return int(m_starts.size()); }
    QStringView at(int index) const;
    // How often `c` occurs in all texts together; 0 for characters beyond ASCII.
    qint64 occurrences(QChar c) const { return c.unicode() < m_counts.size() ? m_counts[c.unicode()] : 0; }

    // Positions of the texts that contain `pattern` (exact, case-sensitive), in
    // order. An empty pattern is found in every text. A few patterns' results are
    // remembered: every contact begins with the same few characters, and searched
    // again such a pattern only looks at the texts appended since; a pattern that
    // holds a remembered one ("OE3A" after "OE3") only looks at that one's hits.
    QVector<int> containing(QStringView pattern) const;

    // Positions of the texts from `firstText` on, in order, that hold a stretch of
    // `length` characters for which `fits(stretch)` is true, where every such
    // stretch holds `anchor` (not empty) at `anchorOffset`. The anchor is searched
    // for; `fits` decides.
    template<typename Fits>
    QVector<int> containingWhere(QStringView anchor, qsizetype anchorOffset, qsizetype length, Fits fits,
                                 int firstText = 0) const;

private:
    static constexpr char16_t kSeparator = 0; // never part of a call sign
    static constexpr std::size_t kRemembered = 8;

    struct Remembered {
        QString pattern;
        QVector<int> hits;
        int searched = 0; // texts the hits cover
    };

    QVector<int> containingFrom(QStringView pattern, int firstText) const;

    int indexOfOffset(qsizetype offset) const
    {
        return int(std::upper_bound(m_starts.cbegin(), m_starts.cend(), offset) - m_starts.cbegin()) - 1;
    }
    qsizetype endOf(int index) const { return (index + 1 < size() ? m_starts.at(index + 1) : m_buffer.size()) - 1; }

    QString m_buffer;            // every text followed by the separator
    QVector<int> m_starts;       // where each text begins
    bool m_hasSeparator = false; // some text holds the separator itself: search text by text
    std::array<qint64, 128> m_counts{}; // how often each ASCII character occurs
    mutable std::vector<Remembered> m_memo;
};

template<typename Fits>
QVector<int> SearchBuffer::containingWhere(QStringView anchor, qsizetype anchorOffset, qsizetype length,
                                           Fits fits, int firstText) const
{
    QVector<int> found;
    if (firstText >= size())
        return found;
    if (m_hasSeparator || anchor.isEmpty() || anchor.contains(QChar(kSeparator))) {
        for (int i = firstText; i < size(); ++i) {
            const QStringView text = at(i);
            for (qsizetype start = 0; start + length <= text.size(); ++start) {
                if (fits(text.mid(start, length))) {
                    found.append(i);
                    break;
                }
            }
        }
        return found;
    }
    const QStringView buffer(m_buffer);
    qsizetype from = m_starts.at(firstText) + anchorOffset;
    int index = firstText; // hits come in order, so the text of a hit is found by walking on
    while (from < buffer.size()) {
        const qsizetype hit = buffer.indexOf(anchor, from);
        if (hit < 0)
            break;
        while (index + 1 < size() && m_starts.at(index + 1) <= hit)
            ++index;
        const qsizetype start = hit - anchorOffset;
        if (start >= m_starts.at(index) && start + length <= endOf(index) && fits(buffer.mid(start, length))) {
            found.append(index);
            // one hit per text is enough: go on in the next text
            if (index + 1 >= size())
                break;
            from = m_starts.at(index + 1) + anchorOffset;
        } else {
            from = hit + 1;
        }
    }
    return found;
}
