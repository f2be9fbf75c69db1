#pragma once

#include "contest/ExchangeList.h"
#include "log/QsoLog.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

class LogIndex;

namespace stats {

// Bands are grouped for the tables and the map: "80" (80, 160, 2m, 13cm) and
// "40" (40, 70cm). Any other band belongs to neither.
enum class BandGroup { None, Group80, Group40 };
BandGroup bandGroup(const QString &band);

// The call sign up to its first "/", in capitals: the station behind OE3ABC/P.
QString baseCall(const QString &call);
// The state code of an exchange with every space removed ("OE 3" counts as "OE3").
QString stateCode(const contest::DistrictTable &districts, const QString &exchange);

// Cells of a table filled row by row from the top left. `cells` holds the filled
// cells only; the cells after them stay empty.
struct TableLayout {
    int rows = 0;
    int columns = 0;
    QStringList cells;

    int rowOf(int cell) const { return columns > 0 ? cell / columns : 0; }
    int columnOf(int cell) const { return columns > 0 ? cell % columns : 0; }
};

// A width below 1 (a broken preference) is taken as 1, so no table divides by zero.
// The district grid: every code in table order, one row more than the codes fill.
TableLayout districtGridLayout(const QStringList &codes, int gridWidth);
// The state table: one row per band of the contest, "OE1" to "OE9" in each.
TableLayout stateTableLayout(const QStringList &bands);
// The multiplier-call table: the calls in ascending order, half the grid width
// (fractions dropped) as columns, one row more than the calls fill.
TableLayout multiCallLayout(const QStringList &multiCalls, int gridWidth);
// The multiplier calls in the order the table shows them.
QStringList sortedMultiCalls(const QStringList &multiCalls);

// What the tables are coloured from, gathered contact by contact in log order from
// the contacts whose exchange is a code of the district table.
struct WorkedTally {
    // Districts and base calls per band group, each once, in order of first contact.
    QStringList districts80;
    QStringList districts40;
    QStringList calls80;
    QStringList calls40;
    QSet<QString> districtSet80;
    QSet<QString> districtSet40;
    QSet<QString> callSet80;
    QSet<QString> callSet40;
    // Worked on any band.
    QSet<QString> exchanges;
    QSet<QString> states;
    QSet<QString> baseCalls;
    // States for the first row (80, 160, 13cm) and the second row (40) of the state table.
    QSet<QString> statesFirstRow;
    QSet<QString> statesSecondRow;

    // One contact with a valid exchange; `base` from baseCall(), `state` from stateCode().
    void add(const QString &exchange, const QString &band, const QString &base, const QString &state);
};

// What a refresh does to one cell's background.
enum class CellPaint {
    Keep,      // leave it as it is
    White,     // not worked
    Colour80,  // colour 1 of the band colour list
    Colour40,  // colour 2
    ColourBoth // colour 3
};
// The entry of the band colour list for a colour paint, or -1 for Keep and White.
int colourIndex(CellPaint paint);

struct StatsColouring {
    QStringList districts80;
    QStringList districts40;
    QStringList calls80;
    QStringList calls40;
    // One paint per filled cell of each layout, in the layouts' cell order.
    QVector<CellPaint> grid;
    QVector<CellPaint> states;
    QVector<CellPaint> multiCalls;

    // The worked districts per band group as the score and the map read them.
    QHash<QString, QStringList> workedDistricts() const;
};

// The colouring of the three tables after a refresh. Grid and multiplier-call cells
// take the colour of the band groups they were worked in and keep their background
// when worked outside both; a state is coloured in the first row for 80, 160 and
// 13cm and in the second row for 40; everything not worked at all turns white.
StatsColouring paintTables(const WorkedTally &worked, const TableLayout &grid, const TableLayout &states,
                           const TableLayout &multiCalls);

// The same from a walk over the whole log.
StatsColouring colourStatistics(const QsoLog &log, const contest::DistrictTable &districts,
                                const TableLayout &grid, const TableLayout &states,
                                const TableLayout &multiCalls);
// The same from the index kept beside the log (its district table applies).
StatsColouring colourStatistics(const LogIndex &index, const TableLayout &grid, const TableLayout &states,
                                const TableLayout &multiCalls);

} // namespace stats
