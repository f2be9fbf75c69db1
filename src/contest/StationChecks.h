#pragma once

#include "contest/ExchangeList.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>


// Checks and text rules of the station settings, kept free of widgets so the
// dialog only wires them to its fields.
namespace station {

// A newcomer's licence may be at most this many days old (three years).
inline constexpr int NewcomerMaxLicenceDays = 1095;

// True when a call sign ([a-zA-Z0-9]{1,3}[0-9][a-zA-Z0-9]{0,3}[a-zA-Z], any
// letter case) occurs anywhere in `text`: "xx OE1ABC xx" passes.
bool containsCallSign(const QString &text);

// What the call-sign field shows while typing: capitals, "-" as "/".
QString callSignAsTyped(const QString &text);

// The stored call sign: capitals, "-" as "/", no blanks at all.
QString storedCallSign(const QString &text);

// True when the text begins with two letters, two digits and two letters.
bool locatorValid(const QString &text);

// The stored locator: no blanks, letter case as typed.
QString storedLocator(const QString &text);

// True when the licence is at most 1095 days older than `today`; a licence date
// in the future passes, an invalid date fails.
bool licenceDateValid(const QDate &licence, const QDate &today);

// Drops every double and single quotation mark (they break the exported files).
QString withoutQuotes(const QString &text);

// The stored address: no quotation marks, every "ß" as "ss".
QString storedAddress(const QString &text);

// The code of a "{code}-{label}" choice: the text up to the first "-".
QString codeOfChoice(const QString &choice);

// "{code}-{name}" for every district-table entry, in table order.
QStringList exchangeChoices(const contest::DistrictTable &table);

// "{code}-{label}" for every gender code, in order.
QStringList genderChoices(const QList<std::pair<QString, QString>> &genders);
// The operator selectors' entries: the configured operators in capitals, empty ones left out.
QStringList operatorChoices(const QStringList &operators);
// The gender codes of the station dialog with their labels.
QList<std::pair<QString, QString>> genders();

// The stored operator list: the entries in order, or, when there are none, the
// station call sign up to its first "/" (in capitals) as the only operator.
QStringList storedOperators(const QStringList &operators, const QString &stationCall);

// True when `call` is in `operators`, letter case ignored.
bool hasOperator(const QStringList &operators, const QString &call);

// "True" / "False", the stored form of a flag.
QString flagText(bool on);

// What the own-exchange label shows: the locator in the KORVA contests, the own
// exchange elsewhere and in the KORVA postal-code contest, which also has no
// state or multiplier-call table.
struct OwnExchangeDisplay {
    QString configKey;          // "QTH" or "Mydistrict"
    bool showStateTables = true;
};
OwnExchangeDisplay ownExchangeDisplay(const QString &contestName, const QString &exchangeName);

} // namespace station
