#pragma once

#include <QString>
#include <QStringList>

// The stored CW messages and how one becomes the text that is keyed.
namespace cw {

// Entries 1-7 RUN F1-F7, 8-14 SnP F1-F7, 15 the Insert key.
constexpr int MessageCount = 15;
constexpr int InsertEntry = 15;

// What the placeholders stand for at the moment of sending.
struct MessageValues {
    QString myCall;       // $MYCALL
    QString report;       // $RST, and $RSTCUT with every 9 as N
    QString myExchange;   // $MYEXCH
    QString yourExchange; // $UREXCH
    QString otherCall;    // $OTHERCALL
};

// The message part of `entry` in upper case with its placeholders filled.
QString Utils_CW_Prepare_message(const QString &entry, const MessageValues &values);

// The report in cut numbers: 599 becomes 5NN.
QString cutNumbers(const QString &report);

// The button label (before the first ";") and the message (between the first and
// a second ";"), both as stored; an entry without ";" is both.
QString labelPart(const QString &entry);
QString messagePart(const QString &entry);

// The 1-based entry that key Fn (1..7) sends in RUN or SnP.
int entryForKey(int n, bool run);

} // namespace cw
