#pragma once

#include "stats/Statistics.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVector>

class LogSession;
class QLabel;
class QPoint;
class QProgressBar;
class QTabWidget;
class QTableWidget;
class QWidget;

// The statistics dock: the district grid, the state table and the multiplier-call
// table coloured by band group, the score with its details and CW share, and the
// rate tab (time since the last contact, contacts per hour). The window calls the
// refresh steps in its own order after every change of the log; the panel
// rebuilds its tables itself when the contest changes.
class StatisticsPanel : public QObject {
    Q_OBJECT
public:
    // `root` is dockWidget_stats of the window form.
    StatisticsPanel(QWidget *root, LogSession &session, QObject *parent = nullptr);

    // Lays out the three tables from the session's district codes, the contest's
    // bands and the sorted multiplier calls, uncoloured.
    void UI_Create_stats_table();
    // Recolours the tables from the session's log index.
    void paintTables();
    // Shows the session's score: score label, details, CW share; other contests'
    // count goes out through statusMessage.
    void calculate_score_tirq();
    void UI_adjust_height_statstables();
    // Cells sized to their text again, after the font changed.
    void fitTablesToFont();
    void UI_Contextmenu_Stats_table(const QPoint &point);
    // Asks for the grid width; a new width rebuilds and recolours the tables.
    void UI_Stats_table_setcolumns();
    // The time bar and its label `nowUtc` after the contact logged at `lastLoggedUtc`;
    // nothing before the first contact (an invalid time).
    void UI_Helper_Update_QSO_Rates(const QDateTime &lastLoggedUtc,
                                    const QDateTime &nowUtc = QDateTime::currentDateTimeUtc());
    void UI_Helper_Create_Rate_Chart();

    // The band colour list (three "#RRGGBB"); takes effect at the next paintTables().
    void setColours(const QStringList &colours);
    const QStringList &colours() const { return m_colours; }
    // The grid width; takes effect at the next UI_Create_stats_table().
    void setColumns(int columns) { m_columns = columns; }
    int columns() const { return m_columns; }
    // The state and multiplier-call tables, shown only where the own exchange is a district.
    void showStateTables(bool shown);

signals:
    void statusMessage(const QString &text, int msecs);
    // The operator chose a new grid width: the window stores it.
    void columnsChanged(int columns);
    // "Farben ändern..." in the context menu.
    void coloursRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paintTable(QTableWidget *table, const stats::TableLayout &layout, const QVector<stats::CellPaint> &paints);

    QWidget *m_root;
    LogSession &m_session;
    QTableWidget *m_grid;
    QTableWidget *m_states;
    QTableWidget *m_multiCalls;
    QLabel *m_multiCallsCaption;
    QLabel *m_score;
    QLabel *m_details;
    QProgressBar *m_cwBar;
    QLabel *m_cwCaption;
    QTabWidget *m_tabs;
    QProgressBar *m_rateBar;
    QLabel *m_rateLabel;
    QLabel *m_chart;

    QStringList m_colours;
    int m_columns = 10;
    stats::TableLayout m_gridLayout;
    stats::TableLayout m_stateLayout;
    stats::TableLayout m_multiCallLayout;
};
