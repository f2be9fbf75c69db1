/*
 * Builds the statistics tables and colours them from the log. UI_Create_stats_table computes the
 * layouts and fills the cells; UI_Update_Statstable later colours those cells by the same layouts,
 * so tables and layouts must be renewed together. An update also refreshes the worked districts
 * and from them the map and the score, then the error marks, table heights and rate chart. After a
 * rebuild an update must follow, because the new cells carry no colours.
 */
#include "base/Logging.h"
#include "app/Quillontrabeck.h"
#include "ui_window.h"

#include <QInputDialog>
#include <QMenu>

namespace {
// Lays the cells of `layout` into `table`, read only.
void fillTable(QTableWidget *table, const stats::TableLayout &layout)
{
    table->clear();
    table->setColumnCount(layout.columns);
    table->setRowCount(layout.rows);
    QStringList headers;
    // Blank labels replace the column numbers that QTableWidget shows by default.
    for (int column = 0; column < layout.columns; ++column)
        headers << QStringLiteral("  ");
    table->setHorizontalHeaderLabels(headers);
    for (int cell = 0; cell < layout.cells.size(); ++cell) {
        auto *item = new QTableWidgetItem(layout.cells.at(cell));
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        // The table takes ownership of the item, and the layout turns the running cell number into
        // row and column.
        table->setItem(layout.rowOf(cell), layout.columnOf(cell), item);
    }
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->resizeColumnsToContents();
    table->resizeRowsToContents();
}
} // namespace

LogContext Quillontrabeck::logContext() const
{
    return LogContext{contesttimes, oedistrictsdict, multicalls, hasExecregex, execregex};
}

void Quillontrabeck::UI_Create_stats_table()
{
    gridLayout = stats::districtGridLayout(oedistrictsdict.codes(), statstable_exch_columns);
    QStringList bandRows;
    for (int i = 0; i < ui->comboBox_QSOband->count(); ++i)
        bandRows << ui->comboBox_QSOband->itemText(i);
    stateLayout = stats::stateTableLayout(bandRows);
    fillTable(ui->tableWidget_stats, gridLayout);
    fillTable(ui->tableWidget_stats_oe, stateLayout);
    // Set after fillTable, whose clear() also removes header labels.
    ui->tableWidget_stats_oe->setVerticalHeaderLabels(bandRows);
    UI_adjust_height_statstables();

    // The sorted list is stored back, so the layout and logContext() work with the same order of
    // calls.
    multicalls = stats::sortedMultiCalls(multicalls);
    multiCallLayout = stats::multiCallLayout(multicalls, statstable_exch_columns);
    ui->tableWidget_stats_callmultis->clear();
    const bool hasMultiCalls = !multicalls.isEmpty();
    if (hasMultiCalls)
        fillTable(ui->tableWidget_stats_callmultis, multiCallLayout);
    ui->tableWidget_stats_callmultis->setVisible(hasMultiCalls);
    ui->label_multicalls->setVisible(hasMultiCalls);
}

void Quillontrabeck::paintTable(QTableWidget *table, const stats::TableLayout &layout,
                                const QVector<stats::CellPaint> &paints)
{
    // The cell number links paint, layout and table item. The loop stops at the shorter list, and
    // a position without an item is skipped.
    for (int cell = 0; cell < paints.size() && cell < layout.cells.size(); ++cell) {
        QTableWidgetItem *item = table->item(layout.rowOf(cell), layout.columnOf(cell));
        const stats::CellPaint paint = paints.at(cell);
        if (!item || paint == stats::CellPaint::Keep)
            continue;
        const int colour = stats::colourIndex(paint);
        // A negative colour index stands for no entry in colourlist and paints the cell white,
        // which also wipes an earlier colour.
        item->setBackground(colour >= 0 ? QColor(colourlist.value(colour)) : QColor(Qt::white));
    }
}

void Quillontrabeck::UI_Update_Statstable()
{
    workeddistrictsdict.clear();
    logIndex.sync(QSOdict, logContext());
    const stats::StatsColouring colouring = stats::colourStatistics(logIndex, gridLayout, stateLayout, multiCallLayout);
    paintTable(ui->tableWidget_stats, gridLayout, colouring.grid);
    paintTable(ui->tableWidget_stats_oe, stateLayout, colouring.states);
    paintTable(ui->tableWidget_stats_callmultis, multiCallLayout, colouring.multiCalls);
    // Must be set before the map job and the score below, since both read workeddistrictsdict.
    workeddistrictsdict = colouring.workedDistricts();

    UI_updatemap_dock();
    UI_Helper_Treeview_MarkErrors();
    calculate_score_tirq();
    UI_adjust_height_statstables();
    // Runs from the event loop after this method has returned. With the window as context object,
    // the call is dropped if the window is destroyed first.
    QTimer::singleShot(10, this, &Quillontrabeck::UI_Helper_Create_Rate_Chart);
}

void Quillontrabeck::UI_adjust_height_statstables()
{
    const std::pair<QTableWidget *, const char *> tables[] = {
        {ui->tableWidget_stats, "Statstable fit of size failed"},
        {ui->tableWidget_stats_oe, "Statstable oe bundeslaender fit of size failed"},
        {ui->tableWidget_stats_callmultis, "Statstable multi fit of size failed"},
    };
    for (const auto &[table, failure] : tables) {
        // A table without rows or columns has no valid index here, so it is skipped with a
        // warning.
        const QModelIndex topLeft = table->indexAt(QPoint(0, 0));
        if (!topLeft.isValid()) {
            LOG_WARNING("{}", failure);
            continue;
        }
        const int rowHeight = table->visualRect(topLeft).height();
        // Limits the table to its rows plus one and a half more: 4 rows of 20 pixels give 20 * 5.5
        // = 110 pixels.
        table->setMaximumHeight(int(rowHeight * (table->rowCount() + 1.5)));
        if (table != ui->tableWidget_stats_oe)
            table->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    }
}

void Quillontrabeck::UI_Contextmenu_Stats_table(const QPoint &point)
{
    QMenu menu(this);
    menu.addAction(QStringLiteral("Setze Anzahl Spalten"), this, &Quillontrabeck::UI_Stats_table_setcolumns);
    menu.addAction(QStringLiteral("Farben ändern..."), this, &Quillontrabeck::UI_Context_Menu_ChangeColour);
    // The point is taken in viewport coordinates; mapping it from the table itself would shift the
    // menu by the headers.
    menu.exec(ui->tableWidget_stats->viewport()->mapToGlobal(point));
}

void Quillontrabeck::UI_Stats_table_setcolumns()
{
    // Cancelling returns the initial value, so the column count stays and the table is rebuilt
    // unchanged.
    statstable_exch_columns = QInputDialog::getInt(this, QStringLiteral("Anzahl Spalten wählen"),
                                                   QStringLiteral("Zwischen 5 und 25"), statstable_exch_columns, 5, 25);
    UI_Create_stats_table();
    UI_Update_Statstable();
}
