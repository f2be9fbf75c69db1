#include "stats/SvgSubpaths.h"

#include <QDomElement>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace svgsubpaths {

namespace {

// Reads SVG path data: command letters, and numbers separated by blanks, commas
// or nothing at all ("1-2.5.5" is 1, -2.5, .5).
class PathReader {
public:
    explicit PathReader(QStringView d)
        : m_d(d)
    {
    }

    qsizetype position() const { return m_at; }

    // Skips separators; true when data is left.
    bool more()
    {
        while (m_at < m_d.size() && (m_d.at(m_at).isSpace() || m_d.at(m_at) == QLatin1Char(',')))
            ++m_at;
        return m_at < m_d.size();
    }

    // a letter where a number or a command may start ("e" only ever inside a number)
    bool atCommand() const
    {
        const QChar c = m_d.at(m_at);
        return c.isLetter() && c != QLatin1Char('e') && c != QLatin1Char('E');
    }
    QChar command() { return m_d.at(m_at++); }

    bool number(double &value)
    {
        if (!more())
            return false;
        const qsizetype start = m_at;
        auto digits = [this] {
            const qsizetype from = m_at;
            while (m_at < m_d.size() && m_d.at(m_at).isDigit())
                ++m_at;
            return m_at > from;
        };
        if (m_d.at(m_at) == QLatin1Char('+') || m_d.at(m_at) == QLatin1Char('-'))
            ++m_at;
        bool any = digits();
        if (m_at < m_d.size() && m_d.at(m_at) == QLatin1Char('.')) {
            ++m_at;
            any = digits() || any;
        }
        if (!any)
            return false;
        if (m_at < m_d.size() && (m_d.at(m_at) == QLatin1Char('e') || m_d.at(m_at) == QLatin1Char('E'))) {
            ++m_at;
            if (m_at < m_d.size() && (m_d.at(m_at) == QLatin1Char('+') || m_d.at(m_at) == QLatin1Char('-')))
                ++m_at;
            if (!digits())
                return false;
        }
        bool ok = false;
        value = m_d.mid(start, m_at - start).toDouble(&ok);
        return ok;
    }

private:
    QStringView m_d;
    qsizetype m_at = 0;
};

// How many numbers a command takes; 0 for a command the reader does not take.
int numbersOf(QChar command)
{
    switch (command.toUpper().unicode()) {
    case 'H':
    case 'V':
        return 1;
    case 'M':
    case 'L':
    case 'T':
        return 2;
    case 'S':
    case 'Q':
        return 4;
    case 'C':
        return 6;
    default:
        return 0;
    }
}

} // namespace

bool splitAtMoves(QStringView d, QVector<Subpath> &subpaths)
{
    // The current point is followed through relative commands; every point and
    // control point widens its subpath's bounds.
    subpaths.clear();
    PathReader reader(d);
    QChar command;
    double x = 0;
    double y = 0;
    double startX = 0;
    double startY = 0;
    bool fresh = false; // the newest subpath has no point yet
    auto reach = [&](double pointX, double pointY) {
        Subpath &last = subpaths.last();
        last.left = fresh ? pointX : std::min(last.left, pointX);
        last.right = fresh ? pointX : std::max(last.right, pointX);
        last.top = fresh ? pointY : std::min(last.top, pointY);
        last.bottom = fresh ? pointY : std::max(last.bottom, pointY);
        fresh = false;
    };
    auto endLastAt = [&](qsizetype position) {
        if (subpaths.isEmpty())
            return;
        const qsizetype from = subpaths.last().text.data() - d.data();
        subpaths.last().text = d.mid(from, position - from);
    };
    while (reader.more()) {
        if (reader.atCommand()) {
            const qsizetype at = reader.position();
            command = reader.command();
            if (command == QLatin1Char('m'))
                return false; // where it starts depends on the subpath before
            if (command == QLatin1Char('M')) {
                endLastAt(at);
                subpaths.append({d.mid(at)});
                fresh = true;
            } else if (subpaths.isEmpty()) {
                return false; // the data must start with "M"
            }
            if (command == QLatin1Char('Z') || command == QLatin1Char('z')) {
                x = startX;
                y = startY;
                continue;
            }
        } else if (command.isNull() || command == QLatin1Char('Z') || command == QLatin1Char('z')) {
            return false; // numbers without a command that takes them
        }
        const int count = numbersOf(command);
        if (count == 0)
            return false; // arcs and anything unknown
        const bool relative = command.isLower();
        double values[6];
        for (int i = 0; i < count; ++i)
            if (!reader.number(values[i]))
                return false;
        if (command.toUpper() == QLatin1Char('H')) {
            x = relative ? x + values[0] : values[0];
        } else if (command.toUpper() == QLatin1Char('V')) {
            y = relative ? y + values[0] : values[0];
        } else {
            // control points are relative to the point the segment starts at
            for (int i = 0; i + 2 < count; i += 2)
                reach(relative ? x + values[i] : values[i], relative ? y + values[i + 1] : values[i + 1]);
            x = relative ? x + values[count - 2] : values[count - 2];
            y = relative ? y + values[count - 1] : values[count - 1];
        }
        reach(x, y);
        if (command == QLatin1Char('M')) {
            startX = x;
            startY = y;
            command = QLatin1Char('L'); // further pairs after "M" are lines
        }
    }
    endLastAt(d.size());
    return !subpaths.isEmpty();
}

double strokeReach(const QDomElement &element)
{
    // the nearest setting wins: the element's style, its attribute, then the parent's
    auto setting = [](const QDomElement &from, QLatin1String name) -> QString {
        const QStringList declarations = from.attribute(QStringLiteral("style")).split(QLatin1Char(';'));
        for (const QString &declaration : declarations) {
            const qsizetype colon = declaration.indexOf(QLatin1Char(':'));
            if (colon > 0 && QStringView(declaration).left(colon).trimmed() == name)
                return declaration.mid(colon + 1).trimmed();
        }
        return from.attribute(name);
    };
    auto inherited = [&](QLatin1String name, double fallback) {
        for (QDomNode node = element; node.isElement(); node = node.parentNode()) {
            QString value = setting(node.toElement(), name);
            if (value.isEmpty() || value == QLatin1String("inherit"))
                continue;
            if (value.endsWith(QLatin1String("px")))
                value.chop(2);
            bool ok = false;
            const double number = value.toDouble(&ok);
            return ok && number >= 0 ? number : -1.0;
        }
        return fallback;
    };
    const double width = inherited(QLatin1String("stroke-width"), 1);
    const double miterLimit = inherited(QLatin1String("stroke-miterlimit"), 4);
    if (width < 0 || miterLimit < 0)
        return -1;
    // round and bevel joins reach half the width, square caps 0.71 widths, miters up to the limit
    return width / 2 * std::max(miterLimit, 1.5);
}

} // namespace svgsubpaths
