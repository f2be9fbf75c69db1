/*
 * Checks the texts of the station settings, converts them to their stored form and builds the
 * entries of the selection lists. The conversions build on each other: storedCallSign extends
 * callSignAsTyped, and storedAddress extends withoutQuotes. The choice builders put a hyphen
 * behind the code and codeOfChoice cuts there, so both sides must keep the same separator.
 */
#include "contest/StationChecks.h"


#include <QRegularExpression>

namespace station {

bool containsCallSign(const QString &text)
{
    // "OE1ABC" matches as "OE", "1", "AB", "C". Without anchors, surrounding text does not matter.
    static const QRegularExpression pattern(
        QStringLiteral("[a-zA-Z0-9]{1,3}[0-9][a-zA-Z0-9]{0,3}[a-zA-Z]"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(text).hasMatch();
}

QString callSignAsTyped(const QString &text)
{
    return text.toUpper().replace(QLatin1Char('-'), QLatin1Char('/'));
}

static QString withoutBlanks(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace())
            result.append(c);
    }
    return result;
}

QString storedCallSign(const QString &text)
{
    return withoutBlanks(callSignAsTyped(text));
}

bool locatorValid(const QString &text)
{
    // Only the start is anchored, so anything may follow the six characters.
    static const QRegularExpression pattern(QStringLiteral("^[a-z]{2}[0-9]{2}[a-z]{2}"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(text).hasMatch();
}

QString storedLocator(const QString &text)
{
    return withoutBlanks(text);
}

bool licenceDateValid(const QDate &licence, const QDate &today)
{
    // daysTo returns 0 for an invalid date, which would pass the limit below.
    if (!licence.isValid() || !today.isValid())
        return false;
    return licence.daysTo(today) <= NewcomerMaxLicenceDays;
}

QString withoutQuotes(const QString &text)
{
    QString result = text;
    result.remove(QLatin1Char('"'));
    result.remove(QLatin1Char('\''));
    return result;
}

QString storedAddress(const QString &text)
{
    return withoutQuotes(text).replace(QStringLiteral("ß"), QStringLiteral("ss"));
}

QString codeOfChoice(const QString &choice)
{
    // A code must not contain a hyphen itself, or it would be cut short. A text without a hyphen
    // comes back whole.
    return choice.section(QLatin1Char('-'), 0, 0);
}

QStringList exchangeChoices(const contest::DistrictTable &table)
{
    QStringList choices;
    choices.reserve(table.size());
    for (const QString &code : table.codes())
        choices.append(code + QLatin1Char('-') + table.value(code).name);
    return choices;
}

QStringList operatorChoices(const QStringList &operators)
{
    QStringList choices;
    for (const QString &call : operators) {
        if (!call.isEmpty())
            choices.append(call.toUpper());
    }
    return choices;
}

QList<std::pair<QString, QString>> genders()
{
    return {{"OM", "männlich"}, {"YL", "weiblich"}, {"IN", "inter"},
            {"DV", "divers"},   {"OF", "offen"},    {"KA", "keine Angabe"}};
}

QStringList genderChoices(const QList<std::pair<QString, QString>> &genders)
{
    QStringList choices;
    choices.reserve(genders.size());
    for (const auto &[code, label] : genders)
        choices.append(code + QLatin1Char('-') + label);
    return choices;
}

QStringList storedOperators(const QStringList &operators, const QString &stationCall)
{
    if (!operators.isEmpty())
        return operators;
    // "oe1abc/p" gives "OE1ABC".
    return {stationCall.section(QLatin1Char('/'), 0, 0).toUpper()};
}

bool hasOperator(const QStringList &operators, const QString &call)
{
    return operators.contains(call, Qt::CaseInsensitive);
}

QString flagText(bool on)
{
    // The Cabrillo header compares flags with exactly "True", so the spelling must stay.
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

OwnExchangeDisplay ownExchangeDisplay(const QString &contestName, const QString &exchangeName)
{
    const bool korva = contestName.startsWith(QLatin1String("KORVA"));
    // Outside KORVA this is false whatever the exchange is called, so the state tables stay
    // visible there.
    const bool postalCodes = korva && exchangeName == QLatin1String("Postleitzahl");
    return {korva && !postalCodes ? QStringLiteral("QTH") : QStringLiteral("Mydistrict"), !postalCodes};
}

} // namespace station
