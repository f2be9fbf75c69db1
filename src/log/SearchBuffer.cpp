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
    if (known == m_memo.end()) {
        if (m_memo.size() == kRemembered)
            m_memo.erase(m_memo.begin());
        m_memo.push_back(Remembered{pattern.toString(), {}, 0});
    } else {
        std::rotate(known, known + 1, m_memo.end()); // the latest search goes last
    }
    Remembered &entry = m_memo.back();
    if (entry.searched < size()) {
        entry.hits += containingFrom(pattern, entry.searched);
        entry.searched = size();
    }
    return entry.hits;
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
