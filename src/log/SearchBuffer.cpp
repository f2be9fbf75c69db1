#include "log/SearchBuffer.h"

#include <algorithm>

void SearchBuffer::append(const QString &text)
{
    if (text.contains(QChar(kSeparator)))
        m_hasSeparator = true;
    m_starts.append(int(m_buffer.size()));
    m_buffer += text;
    m_buffer += QChar(kSeparator);
    for (QChar c : text)
        if (c.unicode() < m_counts.size())
            ++m_counts[c.unicode()];
}

void SearchBuffer::clear()
{
    m_buffer.clear();
    m_starts.clear();
    m_hasSeparator = false;
    m_counts.fill(0);
    m_memo.clear();
}

void SearchBuffer::reserve(int texts, int characters)
{
    m_starts.reserve(texts);
    m_buffer.reserve(characters);
}

QStringView SearchBuffer::at(int index) const
{
    const int start = m_starts.at(index);
    return QStringView(m_buffer).mid(start, endOf(index) - start);
}

QVector<int> SearchBuffer::containing(QStringView pattern) const
{
    auto known = std::find_if(m_memo.begin(), m_memo.end(),
                              [pattern](const Remembered &entry) { return entry.pattern == pattern; });
    if (known != m_memo.end()) {
        if (known->searched < size()) {
            known->hits += containingFrom(pattern, known->searched);
            known->searched = size();
        }
        return known->hits;
    }

    // A text that holds the pattern holds every part of it: up to where a remembered
    // part ("OE3" for "OE3A") was searched, only the texts it found need a look.
    const Remembered *part = nullptr;
    for (const Remembered &entry : m_memo) {
        if (!entry.pattern.isEmpty() && pattern.contains(entry.pattern)
            && (!part || entry.hits.size() < part->hits.size()))
            part = &entry;
    }
    QVector<int> hits;
    int searched = 0;
    if (part) {
        for (int i : part->hits) {
            if (at(i).contains(pattern))
                hits.append(i);
        }
        searched = part->searched;
    }
    hits += containingFrom(pattern, searched);

    // The pattern with the fewest hits makes room: it is the quickest to find again,
    // from a remembered part of it. The short patterns every call sign begins with
    // ("OE3") list thousands of texts and stay.
    if (m_memo.size() == kRemembered) {
        m_memo.erase(std::min_element(m_memo.begin(), m_memo.end(), [](const Remembered &a, const Remembered &b) {
            return a.hits.size() < b.hits.size();
        }));
    }
    m_memo.push_back(Remembered{pattern.toString(), hits, size()});
    return hits;
}

QVector<int> SearchBuffer::containingFrom(QStringView pattern, int firstText) const
{
    QVector<int> found;
    if (pattern.isEmpty() || m_hasSeparator || pattern.contains(QChar(kSeparator))) {
        for (int i = firstText; i < size(); ++i) {
            if (at(i).contains(pattern))
                found.append(i);
        }
        return found;
    }
    // Look for the pattern's rarest character, then compare the whole pattern
    // around it: finding one character is a fast vectorised scan, and a rare one
    // stops it seldom. ("OE3" would stop at every "O" of 20,000 call signs.)
    qsizetype anchor = 0;
    for (qsizetype i = 1; i < pattern.size(); ++i)
        if (occurrences(pattern[i]) < occurrences(pattern[anchor]))
            anchor = i;
    return containingWhere(
        pattern.mid(anchor, 1), anchor, pattern.size(), [pattern](QStringView window) { return window == pattern; },
        firstText);
}
