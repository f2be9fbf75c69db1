/*
 * Decides which cells the district, state and multiplier-call tables hold and how a refresh
 * colours them. Contacts with a valid exchange are gathered into a WorkedTally, either by walking
 * the log here or by taking the tally an index holds, and paintTables() turns that tally into
 * paints. Paints are matched to cells by position alone, so the layouts passed in must be the ones
 * the tables were filled from.
 */
#include "stats/Statistics.h"

#include "stats/LogIndex.h"

#include <algorithm>

namespace stats {
namespace {

// Ten cells in 4 columns give 10 / 4 + 1 = 3 rows; eight cells also give 3, the last one empty,
// and no cells give 1.
TableLayout rowByRow(const QStringList &cells, int columns)
{
    TableLayout layout;
    layout.columns = std::max(1, columns);
    // always one row more, so a full last row is followed by an empty one
    layout.rows = int(cells.size() / layout.columns) + 1;
    layout.cells = cells;
    return layout;
}

// Appends `text` once, keeping the order of first occurrence.
void addOnce(QStringList &list, QSet<QString> &seen, const QString &text)
{
    // The set's growth tells whether the text was new, so one insert does both the test and the
    // entry.
    const qsizetype before = seen.size();
    seen.insert(text);
    if (seen.size() != before)
        list.append(text);
}

// Callers have already ruled out unworked cells, so neither flag set means worked only on bands
// outside both groups.
CellPaint groupPaint(bool in80, bool in40)
{
    if (in80 && in40)
        return CellPaint::ColourBoth;
    if (in80)
        return CellPaint::Colour80;
    if (in40)
        return CellPaint::Colour40;
    return CellPaint::Keep;
}

} // namespace

// Bands are compared as exact text, so "80m" or "2M" falls into no group.
BandGroup bandGroup(const QString &band)
{
    if (band == QLatin1String("80") || band == QLatin1String("160") || band == QLatin1String("2m")
        || band == QLatin1String("13cm"))
        return BandGroup::Group80;
    if (band == QLatin1String("40") || band == QLatin1String("70cm"))
        return BandGroup::Group40;
    return BandGroup::None;
}

QString baseCall(const QString &call)
{
    const qsizetype slash = call.indexOf(QLatin1Char('/'));
    return (slash < 0 ? call : call.left(slash)).toUpper();
}

QString stateCode(const contest::DistrictTable &districts, const QString &exchange)
{
    QString state = districts.value(exchange).stateCode;
    state.remove(QLatin1Char(' '));
    return state;
}

TableLayout districtGridLayout(const QStringList &codes, int gridWidth)
{
    return rowByRow(codes, gridWidth);
}

TableLayout stateTableLayout(const QStringList &bands)
{
    TableLayout layout;
    layout.rows = int(bands.size());
    // paintTables() gets a cell's row by dividing by this number, so it must equal the states
    // appended per row: cell 9 is "OE1" of the second row.
    layout.columns = 9;
    for (int row = 0; row < layout.rows; ++row) {
        for (int state = 1; state <= 9; ++state)
            layout.cells.append(QStringLiteral("OE%1").arg(state));
    }
    return layout;
}

QStringList sortedMultiCalls(const QStringList &multiCalls)
{
    QStringList sorted = multiCalls;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

TableLayout multiCallLayout(const QStringList &multiCalls, int gridWidth)
{
    // A width of 5 gives 2 columns; a width of 1 halves to 0, which rowByRow() raises to 1.
    return rowByRow(sortedMultiCalls(multiCalls), std::max(1, gridWidth) / 2);
}

void WorkedTally::add(const QString &exchange, const QString &band, const QString &base, const QString &state)
{
    switch (bandGroup(band)) {
    case BandGroup::Group80:
        addOnce(districts80, districtSet80, exchange);
        addOnce(calls80, callSet80, base);
        break;
    case BandGroup::Group40:
        addOnce(districts40, districtSet40, exchange);
        addOnce(calls40, callSet40, base);
        break;
    case BandGroup::None:
        break;
    }
    // Filled whatever the band, so a contact on a band of neither group still keeps its cells from
    // turning white.
    exchanges.insert(exchange);
    baseCalls.insert(base);
    states.insert(state);
    // 2m and 70cm colour districts but no state cell
    if (band == QLatin1String("80") || band == QLatin1String("160") || band == QLatin1String("13cm"))
        statesFirstRow.insert(state);
    else if (band == QLatin1String("40"))
        statesSecondRow.insert(state);
}

int colourIndex(CellPaint paint)
{
    switch (paint) {
    case CellPaint::Colour80:
        return 0;
    case CellPaint::Colour40:
        return 1;
    case CellPaint::ColourBoth:
        return 2;
    case CellPaint::Keep:
    case CellPaint::White:
        break;
    }
    // Not a valid list index, so a caller has to test for it before looking up a colour.
    return -1;
}

QHash<QString, QStringList> StatsColouring::workedDistricts() const
{
    return {{QStringLiteral("80"), districts80}, {QStringLiteral("40"), districts40}};
}

StatsColouring paintTables(const WorkedTally &worked, const TableLayout &grid, const TableLayout &states,
                           const TableLayout &multiCalls)
{
    StatsColouring out;
    out.districts80 = worked.districts80;
    out.districts40 = worked.districts40;
    out.calls80 = worked.calls80;
    out.calls40 = worked.calls40;

    out.grid.reserve(grid.cells.size());
    // Empty codes are tested first, or they would count as unworked and turn white.
    for (const QString &code : grid.cells) {
        if (code.isEmpty())
            out.grid.append(CellPaint::Keep);
        else if (!worked.exchanges.contains(code))
            out.grid.append(CellPaint::White);
        else
            out.grid.append(groupPaint(worked.districtSet80.contains(code), worked.districtSet40.contains(code)));
    }

    out.states.reserve(states.cells.size());
    for (int cell = 0; cell < states.cells.size(); ++cell) {
        const QString &state = states.cells.at(cell);
        const int row = states.rowOf(cell);
        // Each row looks only at its own set. A state worked only on 40 is Colour40 in the second
        // row but Keep in the first; one worked only on 2m is Keep in both. Rows from the third on
        // get White or Keep, no colour.
        if (row == 0 && worked.statesFirstRow.contains(state))
            out.states.append(CellPaint::Colour80);
        else if (row == 1 && worked.statesSecondRow.contains(state))
            out.states.append(CellPaint::Colour40);
        else if (!worked.states.contains(state))
            out.states.append(CellPaint::White);
        else
            out.states.append(CellPaint::Keep);
    }

    // the table holds only multiplier calls, so a worked base call is a worked multiplier
    out.multiCalls.reserve(multiCalls.cells.size());
    for (const QString &call : multiCalls.cells) {
        if (!worked.baseCalls.contains(call))
            out.multiCalls.append(CellPaint::White);
        else
            out.multiCalls.append(groupPaint(worked.callSet80.contains(call), worked.callSet40.contains(call)));
    }
    return out;
}

StatsColouring colourStatistics(const QsoLog &log, const contest::DistrictTable &districts,
                                const TableLayout &grid, const TableLayout &states,
                                const TableLayout &multiCalls)
{
    WorkedTally worked;
    for (const QString &id : log.ids()) {
        const QsoRecord record = log.value(id);
        const QString exchange = record.value(qso::Exchange);
        // A contact with an unknown exchange is dropped whole, so its call does not mark a
        // multiplier cell as worked either.
        if (!districts.contains(exchange))
            continue;
        worked.add(exchange, record.value(qso::Band), baseCall(record.value(qso::Callsign)),
                   stateCode(districts, exchange));
    }
    return paintTables(worked, grid, states, multiCalls);
}

StatsColouring colourStatistics(const LogIndex &index, const TableLayout &grid, const TableLayout &states,
                                const TableLayout &multiCalls)
{
    return paintTables(index.worked(), grid, states, multiCalls);
}

} // namespace stats
