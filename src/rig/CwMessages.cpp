/*
 * Turns a stored entry into the text to key: cuts out the message part, then fills its
 * placeholders from the given values.
 */
#include "rig/CwMessages.h"

namespace cw {

QString cutNumbers(const QString &report)
{
    QString cut = report;
    return cut.replace(QLatin1Char('9'), QLatin1Char('N'));
}

QString labelPart(const QString &entry)
{
    const qsizetype semicolon = entry.indexOf(QLatin1Char(';'));
    return semicolon < 0 ? entry : entry.left(semicolon);
}

QString messagePart(const QString &entry)
{
    if (!entry.contains(QLatin1Char(';')))
        return entry;
    // Text after a second semicolon is dropped: "CQ;TEST;X" gives "TEST".
    return entry.section(QLatin1Char(';'), 1, 1);
}

QString Utils_CW_Prepare_message(const QString &entry, const MessageValues &values)
{
    // Upper-casing first lets "$mycall" match too; the filled-in values keep their own case.
    QString message = messagePart(entry.toUpper());
    while (!message.isEmpty() && message.back().isSpace())
        message.chop(1);
    // $RSTCUT before $RST, whose name it begins with
    message.replace(QStringLiteral("$MYCALL"), values.myCall);
    message.replace(QStringLiteral("$RSTCUT"), cutNumbers(values.report));
    message.replace(QStringLiteral("$RST"), values.report);
    message.replace(QStringLiteral("$MYEXCH"), values.myExchange);
    message.replace(QStringLiteral("$UREXCH"), values.yourExchange);
    message.replace(QStringLiteral("$OTHERCALL"), values.otherCall);
    // Trims again because an empty value can leave a space at either end.
    return message.trimmed();
}

int entryForKey(int n, bool run)
{
    // In SnP, F1 gives 8 and F7 gives 14.
    return run ? n : 7 + n;
}

} // namespace cw
