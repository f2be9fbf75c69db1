#pragma once

#include "log/QsoLog.h"

#include <QImage>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVector>

// The rate tab of the statistics dock: how long ago the last contact was logged,
// and a bar chart of the contacts per UTC hour.
namespace rates {

// The time bar's maximum: from here on the bar stays full.
inline constexpr int BarMaximum = 300;

// What the time bar and its label show `seconds` after the last logged contact.
struct RateDisplay {
    int barValue = 0;       // whole seconds
    bool moveBar = false;   // false past the maximum: the bar keeps its last value
    QString label;          // "1m  5 s"
    QString colour;         // "lightgreen" ... "red"
    QString styleSheet;     // the bar's chunk style with that colour
};
RateDisplay rateDisplay(double seconds);

// Whole minutes, "m ", the remaining whole seconds right-aligned in two places, " s".
QString elapsedLabel(double seconds);
// Green below a minute, then salmon, coral, tomato, and red from 240 s on.
QString chunkColour(double seconds);
QString chunkStyleSheet(const QString &colour);

// Contacts per hour text ("00".."23", characters 12 and 13 of the time stamp),
// over the whole log and regardless of the date.
QMap<QString, int> hourlyCounts(const QsoLog &log);

// The bars of the chart, left to right: the highest hour texts first, at most six.
QVector<QPair<QString, int>> chartBars(const QMap<QString, int> &counts);
inline constexpr int MaxBars = 6;

// The chart is a square: 90 % of the statistics tab widget's width, fractions dropped.
int chartSide(int tabWidgetWidth);

// Space between the left edges of neighbouring bars, for `barCount` bars on a chart of `side`.
int barSpacing(int side, int barCount);

// `count` centred in five characters (a spare space to the right) and " /h".
QString barText(int count);

// The chart drawn into a transparent square image of `side` pixels; an empty log
// gives the empty image.
QImage drawRateChart(const QMap<QString, int> &counts, int side);

} // namespace rates
