#pragma once

#include "base/Version.h"

#include <QDateTime>
#include <QMainWindow>
#include <QSet>
#include <QSettings>
#include <QStringList>

#include <memory>

class ClockPanel;
class CwControl;
class ContestClock;
class EditPanel;
class EntryPanel;
class JobPool;
class KeyboardFilter;
class LogSession;
class MapPanel;
class PartialCallsPanel;
class QMessageBox;
class QTimer;
class QsoListPanel;
class RadioControl;
class StatisticsPanel;
class SubmissionControl;
class ViewControl;
struct ContestDefinition;
struct Preferences;
namespace Ui {
class MainWindow;
}
namespace keyboard {
enum class Action;
}

// The program's window and composition root. It builds the session (the log,
// the station configuration, the contest and every derived result), the contest
// clock, the job pool and one panel per tab or dock, wires them, runs the
// start-up schedule and the close sequence, and holds the menu glue that needs
// dialogs: files (app/WindowLogFiles.cpp), exports (app/WindowExports.cpp),
// station settings (app/WindowStation.cpp) and the contest (app/WindowContest.cpp).
// The radio, CW keying and the organiser's server each have their own control
// (app/RadioControl, app/CwControl, app/SubmissionControl).
class Quillontrabeck : public QMainWindow {
    Q_OBJECT
public:
    explicit Quillontrabeck(QWidget *parent = nullptr);
    ~Quillontrabeck() override;

    LogSession &session() const { return *m_session; }
    ContestClock &clock() const { return *m_clock; }
    // The native log file that "Speichern" rewrites; empty when none is known.
    const QString &currentLogFile() const { return lastAutosaveFile; }
    // Runs the restore of the start-up schedule at once when it has not run yet.
    void runPendingRestore();

    // Stores geometry, window state, font size, column widths, statistics columns
    // and direct report entry.
    void UI_Helper_savewindowgeometry();

    // --- the active contest (app/WindowContest.cpp)
    // Switches the contest: with a file name of contestsettings/ it applies that
    // definition; without one it runs the new-contest flow.
    void menu_set_contesttype(const QString &contestdeffilename = QString());
    // The switch by file name; false when the file cannot be used (nothing applied).
    bool switchContestByName(const QString &contestdeffilename);
    // Opens the new-contest dialog at start when the last contest lies 31 or
    // more days back.
    void UI_Helper_New_Contest_Dialog_Launcher();
    // Lets the operator choose another save folder.
    void menu_contest_set_logfolder();
    void UI_Helper_View_Exchanges();

    // --- station configuration (app/WindowStation.cpp)
    void load_config();
    void save_config();
    void UI_Helper_StationSettingsDialog();
    void UI_Helper_UseSystemTimeforQSO();
    void UI_Helper_Submit_Log_by_End();

    // --- native log file and autosave (app/WindowLogFiles.cpp)
    void menu_savelogstofile(const QString &target = QString());
    void menu_save_now();
    void menu_openlogfile(const QString &path = QString());
    void load_autosave();
    bool menu_clearallqso(const QString &message = QString());
    bool menu_clearallqso_noakn();
    // Load tests: random contacts added as one new log, or appended one by one.
    void debug_generate_many_QSO(int count);
    void debug_generate_many_QSO_wind(int count);

    // --- exports (app/WindowExports.cpp)
    void menu_export_cabrillo(bool submitlognow = false);
    void menu_export_adif(bool submitlognow = false);

    // --- after every change of the log, in this order: tables, map, error
    // marks, score, table heights, and 10 ms later the rate chart
    void UI_Update_Statstable();
    void UI_Context_Menu_ChangeColour();

    // --- the one-second tick
    void UI_Signal_Update();

    // The question box of the close sequence; the caller runs it.
    QMessageBox *createCloseDialog();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    const ContestDefinition &contest() const;
    void createPanels(const Preferences &prefs);
    // The controls of the radio, CW keying and the organiser's server.
    void createControls();
    void connectPanels();
    void connectActions();
    // The keys of the keyboard map that are not CW: next operator, band or mode,
    // and Delete in the QSO list.
    void followKey(keyboard::Action action);
    void writeWindowTitle();
    // Shows the edit tab while a contact is edited, otherwise only the entry tab.
    void setEditTabShown(bool shown);
    // The docks along the top as low as the tallest of them can be: the room
    // below goes to the QSO list, the entry tab and the statistics.
    void fitTopDocks();
    void setDirectReportEntry(bool direct);
    // Own-exchange display, operator selectors and automatic submission from the
    // station configuration, after it was loaded or came with an opened log.
    void applyConfigToWindow();
    void fillOperatorSelectors(const QStringList &operators);
    // A file that could not be written: logged, shown in the status bar, and told
    // in a box once until that file can be written again.
    void reportWriteResult(const QString &path, const QString &error);
    void showExchangeListProblems(const QString &path, const QStringList &problems);
    // Tells the operator that autosave.json could not be read, where it was kept
    // and how many contacts were taken over from it.
    void showUnreadableAutosave(const QString &autosavePath, const QString &reason, const QString &keptPath,
                                const QString &keepError, int rescued);

    std::unique_ptr<Ui::MainWindow> ui;
    std::unique_ptr<QSettings> settings;
    LogSession *m_session = nullptr;
    ContestClock *m_clock = nullptr;
    JobPool *m_jobs = nullptr;
    ViewControl *m_view = nullptr;
    EntryPanel *m_entry = nullptr;
    EditPanel *m_edit = nullptr;
    QsoListPanel *m_list = nullptr;
    StatisticsPanel *m_stats = nullptr;
    MapPanel *m_map = nullptr;
    PartialCallsPanel *m_partialCalls = nullptr;
    ClockPanel *m_clockPanel = nullptr;
    KeyboardFilter *m_keys = nullptr;
    RadioControl *m_radio = nullptr;
    CwControl *m_cw = nullptr;
    SubmissionControl *m_submission = nullptr;
    QTimer *singleshottimer = nullptr; // the restore one second after start

    QString lastAutosaveFile;
    QStringList colourlist;
    QString defaultstylesheet;
    QDateTime last_logged_QSO_time;
    bool m_restoreRunning = false;
    bool m_fitTopDocksWhenShown = false; // no stored arrangement: the default one, fitted
    QSet<QString> m_failingFiles;
};
