#include "log/SearchBuffer.h"

void SearchBuffer::append(const QString &text)
{
    if (text.contains(QChar(kSeparator)))
        m_hasSeparator = true;
    m_starts.append(int(m_buffer.size()));
    m_buffer += text;
    m_buffer += QChar(kSeparator);
}

void SearchBuffer::clear()
{
    m_buffer.clear();
    m_starts.clear();
    m_hasSeparator = false;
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
    QVector<int> found;
    if (pattern.isEmpty() || m_hasSeparator || pattern.contains(QChar(kSeparator))) {
        for (int i = 0; i < size(); ++i) {
            if (at(i).contains(pattern))
                found.append(i);
        }
        return found;
    }
    const QStringView buffer(m_buffer);
    qsizetype from = 0;
    while (from < buffer.size()) {
        const qsizetype hit = buffer.indexOf(pattern, from);
        if (hit < 0)
            break;
        const int index = indexOfOffset(hit);
        found.append(index);
        // one hit per text is enough: go on in the next text
        if (index + 1 >= size())
            break;
        from = m_starts.at(index + 1);
    }
    return found;
}
