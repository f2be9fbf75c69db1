/*
 * Cleans what is typed into the entry fields and builds the report lists. Both field cleaners
 * share clean(), which capitalises first and filters afterwards, so the filters need to know
 * capitals only. The result also says whether a space asked for the other field.
 */
#include "log/EntryRules.h"

namespace entry {

namespace {
// Capitals without every character `allowed` rejects; a space where it is not
// allowed is dropped and asks for the other field.
CleanedText clean(const QString &typed, bool spaceAllowed, bool (*allowed)(QChar))
{
    CleanedText result;
    // Capitalising can lengthen the text, as "ß" becomes "SS", so the result may be longer than
    // the input.
    const QString upper = typed.toUpper();
    result.text.reserve(upper.size());
    for (const QChar c : upper) {
        if (c == QLatin1Char(' ') && !spaceAllowed) {
            result.moveFocus = true;
            continue;
        }
        if (allowed(c))
            result.text.append(c);
    }
    return result;
}

bool isCapital(QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); }
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
} // namespace

CleanedText cleanCallsign(const QString &typed, int cursor)
{
    CleanedText result = clean(typed, false, [](QChar c) {
        return isCapital(c) || isDigit(c) || c == QLatin1Char('/') || c == QLatin1Char('-')
               || c == QLatin1Char('?');
    });
    result.text.replace(QLatin1Char('-'), QLatin1Char('/'));
    // The cursor is applied to the cleaned text: "oe?3" with the cursor at 2 becomes "OE?3" and
    // then "OE3". A negative cursor or one at the end removes nothing.
    if (cursor >= 0 && cursor < result.text.size() && result.text.at(cursor) == QLatin1Char('?'))
        result.text.remove(cursor, 1);
    return result;
}

CleanedText cleanExchange(const QString &typed, bool allowDigitsDashSpace)
{
    if (allowDigitsDashSpace)
        return clean(typed, true, [](QChar c) {
            return isCapital(c) || isDigit(c) || c == QLatin1Char('-') || c == QLatin1Char(' ');
        });
    // Digits vanish silently here, while a space also sets moveFocus: "am1 " gives "AM" and the
    // wish to move on.
    return clean(typed, false, isCapital);
}

bool exchangeAllowsDigits(const QString &contestName)
{
    return contestName.startsWith(QLatin1String("KORVA")) || contestName.startsWith(QLatin1String("PELM"));
}

bool isTwoDigitMode(const QString &mode)
{
    static const QStringList twoDigit{"SSB", "FM", "AM", "DV"};
    return twoDigit.contains(mode);
}

QStringList reportList(int minRst, int maxRst, const QString &mode)
{
    const bool twoDigit = isTwoDigitMode(mode);
    // Integer division drops the last digit, so 111 to 599 becomes 11 to 59.
    const int low = twoDigit ? minRst / 10 : minRst;
    const int high = twoDigit ? maxRst / 10 : maxRst;
    const int width = twoDigit ? 2 : 3;
    QStringList reports;
    // Every number in between is listed, including 50 or 500. A minimum above the maximum gives an
    // empty list.
    for (int value = high; value >= low; --value)
        reports.append(QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')));
    return reports;
}

QString baseCall(const QString &callsign)
{
    // A call sign without a slash comes back whole.
    return callsign.section(QLatin1Char('/'), 0, 0);
}

QString cleanComment(const QString &comment)
{
    QString cleaned = comment;
    cleaned.remove(QLatin1Char('"'));
    cleaned.remove(QLatin1Char('\''));
    return cleaned;
}

} // namespace entry
