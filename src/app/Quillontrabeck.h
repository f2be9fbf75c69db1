#pragma once

#include "base/ContestPeriods.h"
#include "contest/CallList.h"
#include "contest/ConfigDict.h"
#include "contest/ContestDefinition.h"
#include "contest/ExchangeList.h"
#include "log/BandTable.h"
#include "log/KnownCallIndex.h"
#include "stats/LogIndex.h"
#include "log/QsoLog.h"
#include "stats/Score.h"
#include "stats/Statistics.h"

#include <QDateTime>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <QSettings>
#include <QStringList>
#include <QTimer>
#include <QVariantList>

#include <memory>
#include <utility>

class Backgroundworker;
class MapUpdater;
class QImage;
class QDockWidget;
class QMessageBox;
class QTreeWidgetItem;
class QPoint;
class QTableWidget;
namespace Ui {
class MainWindow;
}

// The program version: window title, first log record, update check.
inline constexpr const char *QuillontrabeckVersion = "1.12";

// The main window owns every piece of state of a running program. Its operations
// read widgets, call the logic in contest/, log/, stats/, files/ and rig/, and
// write widgets. They are spread over source files by topic.
class Quillontrabeck : public QMainWindow {
    Q_OBJECT
public:
    explicit Quillontrabeck(QWidget *parent = nullptr);
    ~Quillontrabeck() override;

    // --- the form and process-wide members (app/Quillontrabeck.cpp)
    std::unique_ptr<Ui::MainWindow> ui;
    QString appdir;
    QTimer *singleshottimer = nullptr;
    QTimer *timer500ms = nullptr;
    std::unique_ptr<QSettings> settings;
    BandTable hamradiobands;
    QList<std::pair<QString, QString>> genders;

    // --- preferences (app/Preferences.cpp, app/PreferencesStore.cpp)
    QString lastAutosaveFile;
    QString defaultSavefolder;
    QString appFontsize;
    QVariantList QsoTreeviewHeaderWidthlist;
    int statstable_exch_columns = 10;
    QString RST_directentry;
    int CATcontrolOnStartup = 0;
    QString CATipv4adress;
    QString CATport;
    QString CWKeyerSelected;
    QStringList CWWinKeyerPortsettings;
    QStringList CW_Messages_List;
    int WinKeyerOnStartup = 0;
    QStringList colourlist;
    // Stores geometry, window state, font size, column widths, statistics columns
    // and direct report entry.
    void UI_Helper_savewindowgeometry();

    // --- radio links
    bool CATconnected = false;
    bool WKconnected = false;

    // --- the active contest (contest/ContestSwitch.cpp)
    int minrst = 111;
    int maxrst = 599;
    QString contestfilename;
    QString contestname;
    QString mapfilename;
    QString execfilename;
    QStringList bands;
    QStringList contestmodes;
    QStringList powercategories;
    QStringList modes;
    double aspectratio = 0.52436;
    ContestTimes contesttimes;
    QString execname;
    QString execregex;
    bool hasExecregex = false;
    QString log_post_url;
    QString showurl;
    QString contestinfo;
    // Switches the contest: with a file name of contestsettings/ it applies that
    // definition; without one it runs the new-contest flow.
    void menu_set_contesttype(const QString &contestdeffilename = QString());
    // The switch by file name; false when the file cannot be used (nothing applied).
    bool switchContestByName(const QString &contestdeffilename);
    // Switches to the named definition unless it is the active one; falls back to
    // the standard definition when it cannot be used. `source` names the file
    // that named it, for the log. False only when even the standard one fails.
    bool switchContestOrStandard(const QString &contestdeffilename, const QString &source);
    void UI_Helper_Update_Modes();
    void UI_update_exchange_label();
    void UI_update_exchange_label2();
    void UI_Helper_View_Exchanges();

    // --- exchange list and call list (contest/Lists.cpp)
    contest::CallList knownoecalls;
    QStringList multicalls;
    contest::DistrictTable oedistrictsdict;
    QStringList districtlist;
    void startup_load_oecalls();
    void startup_load_defaultdistricts();

    // --- QSO entry (log/Entry.cpp)
    void UI_Callsign_input_event();
    void UI_Helper_Exchange_changed();
    void UI_Helper_RSTmodechanged();
    void UI_Helper_RST_directentry();
    void UI_Helper_CurrentBandChanged();
    void UI_Helper_CurrentModeChanged();
    void QSO_Add_new_contact();
    void QSO_Wipe_QSO_fields();
    void UI_Helper_Set_OE_Prefix();

    // --- the log and the QSO list (log/QsoList.cpp)
    QsoLog QSOdict;
    QTreeWidgetItem *edititemselected = nullptr;
    ConfigDict configdict;
    void addQsoListRow(const QsoRecord &record);
    void rebuildQsoList();
    void clearQsoList();
    void removeQsoListRow(QTreeWidgetItem *row);
    QsoRecord UI_Helper_QSO_timeformat(const QsoRecord &record) const;
    void debug_generate_many_QSO(int count);
    void debug_generate_many_QSO_wind(int count);

    // --- entry state
    bool isdupe = false;
    bool exchangeautoset = false;
    QDateTime last_logged_QSO_time;
    int Manual_Logentry_Seconds_Increment = 0;

    // --- station configuration (contest/StationConfiguration.cpp)
    void load_config();
    void save_config();
    void UI_Helper_StationSettingsDialog();
    void UI_Helper_UseSystemTimeforQSO();
    void UI_Helper_Submit_Log_by_End();

    // --- native log file and autosave (files/LogFiles.cpp)
    void autosavenow();
    void menu_savelogstofile(const QString &target = QString());
    void menu_save_now();
    void menu_openlogfile(const QString &path = QString());
    void load_autosave();

    // --- exports (files/Exports.cpp)
    void menu_export_cabrillo(bool submitlognow = false);
    void menu_export_adif(bool submitlognow = false);

    // --- editing and deleting contacts (log/Editing.cpp)
    void QSO_Edit_Item(QTreeWidgetItem *item);
    void UI_Helper_EditQSOtime();
    void QSO_Edit_save_changes();
    void QSO_Edit_Cancel();
    void QSO_Del_Item(QTreeWidgetItem *item = nullptr);
    void UI_Context_QSOItem_menu(const QPoint &point);
    void UI_Context_QSOListHeader(const QPoint &point);
    // Hides one column, or with -1 shows them all again.
    void UI_Context_QSOlist_hide_column(int column);
    bool menu_clearallqso(const QString &message = QString());
    bool menu_clearallqso_noakn();

    // --- duplicate and plausibility checks (log/Checks.cpp)
    // Answers the per-keystroke and per-contact questions without walking the log.
    LogIndex logIndex;
    KnownCallIndex knownCallIndex;
    void QSO_Update_DUPE_state();
    void UI_update_calllistdock();
    void UI_Helper_Treeview_MarkErrors();

    // --- statistics and score (stats/StatisticsTables.cpp, stats/ScoreDisplay.cpp)
    // call sign, mode, band and period of every counted contact, from the last score
    QSet<QString> qso_mode_band_timespan;
    QHash<QString, QStringList> workeddistrictsdict;
    long claimed_score = 0;
    stats::TableLayout gridLayout;
    stats::TableLayout stateLayout;
    stats::TableLayout multiCallLayout;
    void UI_Create_stats_table();
    void UI_Update_Statstable();
    void UI_adjust_height_statstables();
    void UI_Contextmenu_Stats_table(const QPoint &point);
    void UI_Stats_table_setcolumns();
    void calculate_score_tirq();

    // --- district map and rates (stats/MapDock.cpp, stats/RatesDisplay.cpp)
    QPointer<MapUpdater> mapupdatethread;
    bool mapRenderingStarted = false;
    void UI_updatemap_dock(const QString &mapsavefilename = QString());
    void UI_Signal_Ret_Updatemap(const QImage &image);
    void menu_savemapfile();
    void UI_Contextmenu_MapDock(const QPoint &point);
    void UI_Context_Menu_ChangeColour();
    void UI_Helper_Update_QSO_Rates();
    void UI_Helper_Create_Rate_Chart();

    // --- views (ui/Views.cpp)
    QString defaultstylesheet;
    QString sourceRepositoryUrl;
    QString handbookUrl;
    void UI_Setfontsizesmall();
    void UI_Setfontsizenormal();
    void UI_Setfontsizebig();
    void UI_Setfontsizegiant();
    void UI_Updatefontsize();
    void UI_Helper_dockwind_status();
    void menu_showmap();
    void menu_timedock();
    void menu_showmapstats();
    void menu_showpartial_widget();
    void menu_cwdock();
    void menu_view_dockallwindows();
    void menu_showhelp();
    void menu_aboutbox();
    void menu_help_shortcuts();
    void Utils_Check_LinuxWindowComposer();
    // Shows the edit tab while a contact is edited, otherwise only the entry tab.
    void setEditTabShown(bool shown);

    // --- the one-second tick (app/Tick.cpp)
    QPointer<Backgroundworker> backgroundthread;
    void startTick();
    void stopTick();
    void UI_Signal_Update(const QString &value);
    QString Utils_Check_QSO_in_Timesegment(const QString &timestamp) const;

    // --- close sequence (app/Quillontrabeck.cpp)
    // The question box of the close sequence; the caller runs it.
    QMessageBox *createCloseDialog();

    // --- keyboard and dock events (app/EventFilter.cpp)
    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void restoreColumnWidths();
    void connectWidgets();
    void connectActions();
    void writeWindowTitle();
    void installEventFilters();
    // Own-exchange display, operator selectors and automatic submission from the
    // station configuration, after it was loaded or came with an opened log.
    void applyConfigToWindow();
    void fillOperatorSelectors(const QStringList &operators);
    LogContext logContext() const;
    void paintTable(QTableWidget *table, const stats::TableLayout &layout, const QVector<stats::CellPaint> &paints);
    // A file that could not be written: logged, shown in the status bar, and told
    // in a box once until that file can be written again.
    void reportWriteResult(const QString &path, const QString &error);
    QSet<QString> m_failingFiles;
    // autosave.json is written only once the restore at start has read it back,
    // so nothing typed early can replace the last session's log
    enum class AutosaveState { NotRestored, Restored, Blocked };
    AutosaveState m_autosaveState = AutosaveState::NotRestored;
    bool m_restoreRunning = false;
    // Runs the restore at once when it has not run yet (a contact logged before it).
    void runPendingRestore();
    // Keeps an unreadable autosave.json aside and tells the operator; returns
    // the complete contacts that could be read from it.
    QsoLog keepUnreadableAutosave(const QString &autosavePath, const QString &reason);
    QList<QPointer<MapUpdater>> m_mapJobs; // waited for at exit
    // QSO list rows by id, kept with the list so the error marks find their rows at once
    QHash<QString, QTreeWidgetItem *> m_rowsById;
    void setFontLevel(const QString &level);
    void toggleDock(QAction *action, QDockWidget *dock);
    QList<std::pair<QAction *, QDockWidget *>> dockActions() const;
    void setContestValues(const ContestDefinition &definition, const QString &fileName);
    // The scoring key of the typed call sign right now, for the live duplicate warning.
    QString liveDuplicateKey(const QString &callsign) const;
    // The next contact's time stamp; in manual log entry it also moves the time field on.
    QString takeQsoTimestamp();
};
