#pragma once

#include <QString>
#include <QStringList>

// Rules of the entry tab that need no widget: cleaning what the operator types,
// the report lists of a mode.
namespace entry {

struct CleanedText {
    QString text;
    bool moveFocus = false; // a space was typed where it means "next field"
};

// Capitals, only "0-9 A-Z / - ?" stay, "-" becomes "/"; a space asks for the
// exchange field. `cursor` is where the cursor stood: a "?" right there was
// overtyped and goes too.
CleanedText cleanCallsign(const QString &typed, int cursor);

// Capitals; letters only, or for contests that allow it letters, digits, "-"
// and the space. Where the space is not allowed it asks for the call-sign field.
CleanedText cleanExchange(const QString &typed, bool allowDigitsDashSpace);

// Contests whose exchange takes digits, "-" and spaces (postal codes, locators).
bool exchangeAllowsDigits(const QString &contestName);

// "SSB", "FM", "AM" and "DV" take two-digit reports, every other mode three.
bool isTwoDigitMode(const QString &mode);

// Every report from the range, highest first: 59 … 11 or 599 … 111 for 111..599.
QStringList reportList(int minRst, int maxRst, const QString &mode);

// The call sign up to its first "/".
QString baseCall(const QString &callsign);

// Record comments never hold quotation marks or apostrophes.
QString cleanComment(const QString &comment);

} // namespace entry
