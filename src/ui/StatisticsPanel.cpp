/*
 * Turns the session's results into table cells, labels, bars and a chart image. Each table has a
 * stored layout that maps a flat cell number to a row and column; UI_Create_stats_table() builds
 * layouts and cells, and paintTables() later finds the cells to colour through the same layouts,
 * so it comes second. Score, rates and chart do not depend on the tables and can be refreshed
 * separately. Resizes arrive through the event filter and lead to a new chart and, for the dock
 * itself, new table heights.
 */
#include "ui/StatisticsPanel.h"

#include "base/Logging.h"
#include "session/LogSession.h"
#include "session/Preferences.h"
#include "stats/QsoRates.h"
#include "ui/FormWidgets.h"

#include <QEvent>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

namespace {
// Lays the cells of `layout` into `table`, read only.
void fillTable(QTableWidget *table, const stats::TableLayout &layout)
{
    // clear() deletes the items and header texts but keeps the table's dimensions, so both counts
    // are set anew.
    table->clear();
    table->setColumnCount(layout.columns);
    table->setRowCount(layout.rows);
    // Two blanks per column replace the column numbers Qt would show by default.
    QStringList headers;
    for (int column = 0; column < layout.columns; ++column)
        headers << QStringLiteral("  ");
    table->setHorizontalHeaderLabels(headers);
    // A position to which no cell maps stays without an item, which is why paintTable() tests for
    // null.
    for (int cell = 0; cell < layout.cells.size(); ++cell) {
        // setItem() hands the item to the table, which deletes it at the next clear().
        auto *item = new QTableWidgetItem(layout.cells.at(cell));
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        table->setItem(layout.rowOf(cell), layout.columnOf(cell), item);
    }
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->resizeColumnsToContents();
    table->resizeRowsToContents();
}
} // namespace

// Takes its widgets from the form and wires them up, but fills nothing: the tables get their first
// cells when UI_Create_stats_table() runs, by a direct call or through contestChanged.
StatisticsPanel::StatisticsPanel(QWidget *root, LogSession &session, QObject *parent)
    : QObject(parent)
    , m_root(root)
    , m_session(session)
    , m_grid(form::widget<QTableWidget>(root, QStringLiteral("tableWidget_stats")))
    , m_states(form::widget<QTableWidget>(root, QStringLiteral("tableWidget_stats_oe")))
    , m_multiCalls(form::widget<QTableWidget>(root, QStringLiteral("tableWidget_stats_callmultis")))
    , m_multiCallsCaption(form::widget<QLabel>(root, QStringLiteral("label_multicalls")))
    , m_score(form::widget<QLabel>(root, QStringLiteral("label_score")))
    , m_details(form::widget<QLabel>(root, QStringLiteral("label_tirqresults")))
    , m_cwBar(form::widget<QProgressBar>(root, QStringLiteral("progressBar_CW_QSO")))
    , m_cwCaption(form::widget<QLabel>(root, QStringLiteral("label_mixed_status")))
    , m_tabs(form::widget<QTabWidget>(root, QStringLiteral("tabWidget_statisticsdock")))
    , m_rateBar(form::widget<QProgressBar>(root, QStringLiteral("progressBar_Rate_Min_since_lst_QSO")))
    , m_rateLabel(form::widget<QLabel>(root, QStringLiteral("label_Rate_Min_since_lst_QSO")))
    , m_chart(form::widget<QLabel>(root, QStringLiteral("label_QSO_charts")))
    , m_colours(Preferences::defaultColours())
{
    // With this policy a right click emits customContextMenuRequested, the signal connected below,
    // instead of opening a menu of the table's own.
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, &StatisticsPanel::UI_Contextmenu_Stats_table);
    // a new contest brings new districts and bands; the refresh that follows colours them
    connect(&m_session, &LogSession::contestChanged, this, &StatisticsPanel::UI_Create_stats_table);
    root->installEventFilter(this);
    // the tables sit one below the other from the top; space left over goes
    // below the last, so the multiplier stations stay in view on a low screen
    m_multiCallsCaption->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // A form without this layout is accepted and simply gets no stretch.
    if (auto *tables = root->findChild<QVBoxLayout *>(QStringLiteral("verticalLayout_stats_tables")))
        tables->addStretch(1);
    // each table asks for the height of all its rows; where the dock is lower
    // they scroll rather than push the multiplier stations out of view
    for (QTableWidget *table : {m_grid, m_states, m_multiCalls})
        table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    // the chart is drawn for the room it gets and asks for none of its own, so
    // the rate tab never makes the dock taller than the window
    m_chart->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // The picture is square while its label usually is not: it sits in the middle of the width and
    // directly at the top.
    m_chart->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    if (auto *rates = root->findChild<QVBoxLayout *>(QStringLiteral("verticalLayout_stats_rates")))
        rates->setStretchFactor(m_chart, 1);
    // The chart label is watched as well as the root, because it can change size while the dock
    // keeps its own.
    m_chart->installEventFilter(this);
}

// The new cells carry no band colours, so a caller that changes the layout has to follow up with
// paintTables(), as UI_Stats_table_setcolumns() does.
void StatisticsPanel::UI_Create_stats_table()
{
    m_gridLayout = stats::districtGridLayout(m_session.districtCodes(), m_columns);
    const QStringList &bandRows = m_session.contest().bands;
    m_stateLayout = stats::stateTableLayout(bandRows);
    fillTable(m_grid, m_gridLayout);
    fillTable(m_states, m_stateLayout);
    // Has to come after fillTable(), whose clear() would wipe the band names from the header
    // again.
    m_states->setVerticalHeaderLabels(bandRows);
    UI_adjust_height_statstables();

    m_multiCallLayout = stats::multiCallLayout(m_session.multiCalls(), m_columns);
    // Cleared even when nothing follows, so the stations of the previous contest do not linger.
    // paintTable() then finds no items here and skips the table.
    m_multiCalls->clear();
    const bool hasMultiCalls = !m_session.multiCalls().isEmpty();
    if (hasMultiCalls)
        fillTable(m_multiCalls, m_multiCallLayout);
    m_multiCalls->setVisible(hasMultiCalls);
    m_multiCallsCaption->setVisible(hasMultiCalls);
}

void StatisticsPanel::paintTable(QTableWidget *table, const stats::TableLayout &layout,
                                 const QVector<stats::CellPaint> &paints)
{
    // Stops at the shorter of the two lists, so colours that do not match the layout in number
    // never reach past its cells.
    for (int cell = 0; cell < paints.size() && cell < layout.cells.size(); ++cell) {
        QTableWidgetItem *item = table->item(layout.rowOf(cell), layout.columnOf(cell));
        const stats::CellPaint paint = paints.at(cell);
        if (!item || paint == stats::CellPaint::Keep)
            continue;
        // A negative index means no band colour and paints white, which also removes an earlier
        // colour. Index 0 takes the first entry of m_colours and index 2 the third. Keep was
        // skipped above, so such a cell retains the background it has.
        const int colour = stats::colourIndex(paint);
        item->setBackground(colour >= 0 ? QColor(m_colours.value(colour)) : QColor(Qt::white));
    }
}

void StatisticsPanel::paintTables()
{
    // One call computes the colours of all three tables from the same index, so they agree with
    // each other. Entry n of each result belongs to cell n of the matching layout.
    const stats::StatsColouring colouring =
        stats::colourStatistics(m_session.logIndex(), m_gridLayout, m_stateLayout, m_multiCallLayout);
    paintTable(m_grid, m_gridLayout, colouring.grid);
    paintTable(m_states, m_stateLayout, colouring.states);
    paintTable(m_multiCalls, m_multiCallLayout, colouring.multiCalls);
}

void StatisticsPanel::calculate_score_tirq()
{
    const score::ScoreResult &result = m_session.score();
    // Without a claimed score the status text goes out as a message for 15 seconds; an empty text
    // sends nothing, and the labels below are set in either case.
    if (!result.claimedScore && !result.statusText.isEmpty())
        emit statusMessage(result.statusText, 15000);
    m_score->setText(result.scoreLabel);
    m_details->setText(result.details);

    const score::CwShare &cw = result.cw;
    switch (cw.visibility) {
    case score::CwShare::Shown:
        // Value, style and caption are set before the widgets are shown, so they do not appear
        // with the figures of an earlier score.
        m_cwBar->setValue(cw.value);
        m_cwBar->setStyleSheet(cw.styleSheet);
        m_cwCaption->setText(cw.caption);
        m_cwBar->show();
        m_cwCaption->show();
        break;
    case score::CwShare::Hidden:
        m_cwBar->hide();
        m_cwCaption->hide();
        break;
    // Leaves the caption exactly as the previous call left it, both text and visibility.
    case score::CwShare::BarOnlyHidden:
        m_cwBar->hide();
        break;
    }
}

void StatisticsPanel::fitTablesToFont()
{
    // The widths summed below are read from the columns, so the cells have to be fitted first.
    for (QTableWidget *table : {m_grid, m_states, m_multiCalls}) {
        table->resizeColumnsToContents();
        table->resizeRowsToContents();
    }
    // the district grid asks for the width of all its columns, so none hides
    // behind the scroll bar; the state table too, with its band names beside them
    int gridWidth = 2 * m_grid->frameWidth() + m_grid->verticalScrollBar()->sizeHint().width();
    // Ten columns of 30 pixels with a frame of 1 and a scroll bar of 15 give 2 + 15 + 300 = 317
    // pixels as the minimum width.
    for (int column = 0; column < m_grid->columnCount(); ++column)
        gridWidth += m_grid->columnWidth(column);
    m_grid->setMinimumWidth(gridWidth);
    int statesWidth = 2 * m_states->frameWidth() + m_states->verticalHeader()->sizeHint().width();
    for (int column = 0; column < m_states->columnCount(); ++column)
        statesWidth += m_states->columnWidth(column);
    m_states->setMinimumWidth(statesWidth);
}

void StatisticsPanel::UI_adjust_height_statstables()
{
    const std::pair<QTableWidget *, const char *> tables[] = {
        {m_grid, "Statstable fit of size failed"},
        {m_states, "Statstable oe bundeslaender fit of size failed"},
        {m_multiCalls, "Statstable multi fit of size failed"},
    };
    for (const auto &[table, failure] : tables) {
        // The position is in viewport coordinates, so this is the first row in view. A table
        // without cells has no valid index there; it is logged and keeps its old height limit.
        const QModelIndex topLeft = table->indexAt(QPoint(0, 0));
        if (!topLeft.isValid()) {
            LOG_WARNING("{}", failure);
            continue;
        }
        const int rowHeight = table->visualRect(topLeft).height();
        // That one row's height stands for all rows. The extra 1.5 rows leave room for the header
        // and frame: 4 rows of 20 pixels allow 20 * 5.5 = 110, and 3 rows of 21 give 94.5, cut to
        // 94.
        table->setMaximumHeight(int(rowHeight * (table->rowCount() + 1.5)));
        if (table != m_states)
            table->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    }
}

void StatisticsPanel::UI_Contextmenu_Stats_table(const QPoint &point)
{
    // May live on the stack, since exec() returns only after the menu has closed.
    QMenu menu(m_root);
    menu.addAction(QStringLiteral("Setze Anzahl Spalten"), this, &StatisticsPanel::UI_Stats_table_setcolumns);
    menu.addAction(QStringLiteral("Farben ändern..."), this, &StatisticsPanel::coloursRequested);
    // For a scrolling widget such as this table Qt reports the point relative to the viewport, so
    // the viewport has to do the mapping.
    menu.exec(m_grid->viewport()->mapToGlobal(point));
}

void StatisticsPanel::UI_Stats_table_setcolumns()
{
    const int chosen = QInputDialog::getInt(m_root, QStringLiteral("Anzahl Spalten wählen"),
                                            QStringLiteral("Zwischen 5 und 25"), m_columns, 5, 25);
    // a cancelled dialog gives the old width back
    if (chosen == m_columns)
        return;
    m_columns = chosen;
    // The rebuild reads m_columns and leaves the cells uncoloured, hence this order of assigning,
    // building and painting.
    UI_Create_stats_table();
    paintTables();
    // The multiplier table is filled after the height pass inside UI_Create_stats_table(), so a
    // second pass fits it to its new number of rows.
    UI_adjust_height_statstables();
    emit columnsChanged(m_columns);
}

void StatisticsPanel::UI_Helper_Update_QSO_Rates(const QDateTime &lastLoggedUtc, const QDateTime &nowUtc)
{
    if (!lastLoggedUtc.isValid())
        return;
    // Dividing by 1000.0 keeps the fraction: 90500 ms become 90.5 seconds.
    const rates::RateDisplay shown = rates::rateDisplay(lastLoggedUtc.msecsTo(nowUtc) / 1000.0);
    // When the bar is not to move it keeps its last value, while label and style still follow the
    // time.
    if (shown.moveBar)
        m_rateBar->setValue(shown.barValue);
    m_rateLabel->setText(shown.label);
    m_rateBar->setStyleSheet(shown.styleSheet);
}

void StatisticsPanel::UI_Helper_Create_Rate_Chart()
{
    // The tab width sets the side, and the label's height can only reduce it: a side of 400 in a
    // label 250 high becomes 250.
    int side = rates::chartSide(m_tabs->width());
    // a square that fits the room below the time bar, once the tab has been laid out
    if (m_chart->height() > m_chart->minimumHeight())
        side = qMin(side, m_chart->height());
    // The image is drawn at its final size, not scaled. As the label's size policy ignores its
    // contents, the new pixmap does not resize it and so does not set off another drawing through
    // eventFilter().
    m_chart->setPixmap(QPixmap::fromImage(rates::drawRateChart(m_session.logIndex().hourlyCounts(), side)));
}

void StatisticsPanel::setColours(const QStringList &colours)
{
    m_colours = colours;
}

void StatisticsPanel::showStateTables(bool shown)
{
    // UI_Create_stats_table() also sets the visibility of the multiplier table, so the later of
    // the two calls decides. The caption is not touched here.
    m_states->setVisible(shown);
    m_multiCalls->setVisible(shown);
}

bool StatisticsPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Both the chart and the table heights depend on the room in the dock, so a resize of the root
    // renews both.
    if (watched == m_root && event->type() == QEvent::Resize) {
        UI_Helper_Create_Rate_Chart();
        UI_adjust_height_statstables();
    }
    // the rate tab is laid out when it is shown: the chart takes its room then
    if (watched == m_chart && event->type() == QEvent::Resize)
        UI_Helper_Create_Rate_Chart();
    // the dock still gets its resize
    return QObject::eventFilter(watched, event);
}
