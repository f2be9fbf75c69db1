/*
 * Builds the main window and ties its parts together. The constructor restores the stored
 * settings, creates the session, then the panels, then the controls, and starts the clock and the
 * restore timer once the wiring is complete. Changes of the log reach UI_Update_Statstable through
 * the session's derivedChanged signal; clock ticks reach UI_Signal_Update, which also saves the
 * log when a submission is due. Panels must exist before the controls, which receive references to
 * them, and both must exist before the connect functions run. Closing asks first and stores the
 * settings; the destructor then stops the links and jobs.
 */
#include "app/Quillontrabeck.h"

#include "app/CwControl.h"
#include "app/RadioControl.h"
#include "app/SubmissionControl.h"
#include "app/WindowParts.h"
#include "base/Logging.h"
#include "log/QsoLog.h"
#include "session/ContestClock.h"
#include "session/JobPool.h"
#include "session/LogSession.h"
#include "session/Preferences.h"
#include "ui/ClockPanel.h"
#include "ui/EditPanel.h"
#include "ui/EntryPanel.h"
#include "ui/KeyboardFilter.h"
#include "ui/MapPanel.h"
#include "ui/PartialCallsPanel.h"
#include "ui/QsoListPanel.h"
#include "ui/StatisticsPanel.h"
#include "ui/ViewControl.h"
#include "ui/dialogs/ColourDialog.h"
#include "ui_window.h"

#include <QAbstractButton>
#include <QItemSelectionModel>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTimer>

#include <algorithm>

Quillontrabeck::Quillontrabeck(QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::MainWindow>())
{
    // Creates the widgets behind every ui pointer used below. It must precede restoreState(),
    // which finds the docks by their object names.
    ui->setupUi(this);
    // the icon file lies in the application directory beside the data files
    setWindowIcon(QIcon(QDir::currentPath() + QStringLiteral("/icon.ico")));

    // The slash is added because currentPath() returns a directory without one, unless it is a
    // root. Session, clock and pool are children of the window, so Qt deletes them with it.
    m_session = new LogSession(QDir::currentPath() + QLatin1Char('/'), this);
    LOG_INFO("Qt Application path: {}", m_session->appDir());
    m_clock = new ContestClock(this);
    m_jobs = new JobPool(this);
    singleshottimer = new QTimer(this);
    singleshottimer->setSingleShot(true);
    settings = std::make_unique<QSettings>(QStringLiteral("Quillontrabeck"), QStringLiteral("Quillontrabeck"));

    // One snapshot of the stored settings serves the whole start, including the panels; later
    // writes to settings do not show up in it.
    const Preferences prefs = Preferences::read(*settings);
    // An empty array counts as not restored and never reaches the Qt call. The two results are
    // kept apart, so the dock state is still tried when the geometry fails.
    const bool geometryRestored = !prefs.geometry.isEmpty() && restoreGeometry(prefs.geometry);
    const bool stateRestored = !prefs.windowState.isEmpty() && restoreState(prefs.windowState);
    if (!geometryRestored || !stateRestored)
        LOG_WARNING("Mainwindow: No geometry data was found. Using default arrangement");
    // Only a missing dock state asks for fitting. A lost window geometry alone leaves the restored
    // dock heights as they are.
    m_fitTopDocksWhenShown = !stateRestored;

    lastAutosaveFile = prefs.lastAutosaveFile;
    colourlist = prefs.colourBandList;
    // The enabled state of this action is more than decoration: createCloseDialog() reads it to
    // decide whether to name the file. The path itself is kept even when the file is gone.
    if (!lastAutosaveFile.isEmpty() && QFileInfo::exists(lastAutosaveFile))
        ui->actionSave->setEnabled(true);
    // A stored folder that is no longer a directory is passed over, and the session keeps the save
    // folder it already has.
    if (!prefs.defaultSavefolder.isEmpty() && QFileInfo(prefs.defaultSavefolder).isDir())
        m_session->setSaveFolder(prefs.defaultSavefolder);
    // Set before createPanels(), which hands the checked state to both tabs. The toggled signal is
    // not connected yet, so nothing reacts here, when the tabs do not exist.
    ui->actionRST_directentry->setChecked(prefs.rstDirectEntry == QLatin1String("1"));

    LOG_INFO("Save directory set from systemsettings to {}", m_session->saveFolder());
    writeWindowTitle();

    // The contest is applied before contestChanged is connected to the clock, so this call does
    // not start the ticks; the explicit start() further down does, when every receiver of a tick
    // exists.
    m_session->applyStandardContest();
    m_session->startup_load_oecalls();
    m_session->startup_load_defaultdistricts();
    connect(m_session, &LogSession::writeFinished, this, &Quillontrabeck::reportWriteResult);
    connect(m_session, &LogSession::exchangeListProblems, this, &Quillontrabeck::showExchangeListProblems);
    // the contest's periods get a fresh tick; the old one stops
    connect(m_session, &LogSession::contestChanged, m_clock, &ContestClock::start);

    createPanels(prefs);
    {
        // the score label shows the empty log's score, not the form's placeholder
        const QSignalBlocker quiet(m_session);
        // Signals emitted under the blocker are dropped, not delayed, so no panel hears of this
        // refresh. That is why the score is painted by a direct call right after the block.
        m_session->refreshDerived();
    }
    m_stats->calculate_score_tirq();
    // the radio (300 ms), the WinKeyer (500 ms) and the update check (100 ms)
    // schedule their own start-up steps
    createControls();

    setEditTabShown(false);
    connectPanels();
    connectActions();

    connect(m_clock, &ContestClock::tick, this, &Quillontrabeck::UI_Signal_Update);
    // Started after the controls are created, since a tick uses the entry tab, the clock panel,
    // the statistics and, when a submission is due, the submission control.
    m_clock->start();

    connect(singleshottimer, &QTimer::timeout, this, &Quillontrabeck::load_autosave);
    // Timer calls arrive through the event loop, so the restore runs after this constructor has
    // returned and is scheduled later than the controls' own start-up steps. A contact logged
    // earlier brings it forward through restoreNeeded.
    singleshottimer->start(1000);

    defaultstylesheet = styleSheet();
    m_view->UI_Updatefontsize();
    m_stats->fitTablesToFont();
    m_clockPanel->fitToFont();
    m_entry->fitToFont();
    m_view->UI_Helper_dockwind_status();
    QTimer::singleShot(100, m_view, &ViewControl::Utils_Check_LinuxWindowComposer);

    LOG_INFO("UI init completed");
}

// The child objects are deleted by the base class, after this body and after the members ui and
// settings have gone. The controls hold references to both, so their work has to end here and not
// in their own destructors.
Quillontrabeck::~Quillontrabeck()
{
    // the tick, the links and the jobs end before the widgets their results would reach
    m_clock->stop();
    m_radio->shutdown();
    m_cw->shutdown();
    m_submission->shutdown();
    m_jobs->waitAll(3000);
}

const ContestDefinition &Quillontrabeck::contest() const
{
    return m_session->contest();
}

// Qt calls the receivers of a signal in the order they were connected, so the order of
// construction here also decides which panel reacts first to the session. Keep that order when
// adding a panel.
void Quillontrabeck::createPanels(const Preferences &prefs)
{
    m_view = new ViewControl(this, prefs.appFontsize,
                             prefs.handbookUrl,
                             prefs.sourceRepositoryUrl);
    // the statistics follow a contest switch before the entry tab wipes its fields
    m_stats = new StatisticsPanel(ui->dockWidget_stats, *m_session, this);
    m_stats->setObjectName(QStringLiteral("statisticsPanel"));
    m_stats->setColumns(prefs.statstableExchColumns);
    m_stats->setColours(colourlist);
    m_stats->UI_Create_stats_table();
    m_map = new MapPanel(ui->dockWidget_map, *m_session, *m_jobs, this);
    m_map->setObjectName(QStringLiteral("mapPanel"));
    m_map->setColours(colourlist);
    m_clockPanel = new ClockPanel(ui->dockWidget_clock, *m_session, this);
    m_clockPanel->setObjectName(QStringLiteral("clockPanel"));
    m_list = new QsoListPanel(ui->treeWidget, *m_session, this);
    m_list->setObjectName(QStringLiteral("qsoListPanel"));
    m_list->restoreColumnWidths(prefs.qsoTreeviewHeaderWidthlist);
    m_partialCalls = new PartialCallsPanel(ui->dockWidget_partialcalls, *m_session, this);
    m_partialCalls->setObjectName(QStringLiteral("partialCallsPanel"));
    m_edit = new EditPanel(ui->tab_3, *m_session, this);
    m_edit->setObjectName(QStringLiteral("editPanel"));
    m_entry = new EntryPanel(ui->tab_2, *m_session, this);
    m_entry->setObjectName(QStringLiteral("entryPanel"));
    m_keys = new KeyboardFilter(this, this);
    m_keys->setObjectName(QStringLiteral("keyboardFilter"));
    // Has to stay after both tabs are created, because it dereferences the entry panel and the
    // edit panel.
    setDirectReportEntry(ui->actionRST_directentry->isChecked());
}

// The initialiser dereferences the panel pointers, so createPanels() must have run. The parts are
// references to the window's own objects, and the window stays the owner.
void Quillontrabeck::createControls()
{
    const WindowParts parts{*this, *ui, *settings, *m_session, *m_jobs, *m_clock, *m_entry, *m_edit, *m_keys, *m_view};
    m_radio = new RadioControl(parts, this);
    m_radio->setObjectName(QStringLiteral("radioControl"));
    // The keyer is asked for through a function, not handed over as a pointer: it is created on
    // each connect to flrig and destroyed on disconnect, so a pointer taken here would be null and
    // one kept later would dangle.
    m_cw = new CwControl(parts, [this] { return m_radio->flrigKeyer(); }, this);
    m_cw->setObjectName(QStringLiteral("cwControl"));
    m_submission = new SubmissionControl(parts, this);
    m_submission->setObjectName(QStringLiteral("submissionControl"));
    // a fresh CAT connection stops whatever CW was still being sent
    connect(m_radio, &RadioControl::connected, m_cw, &CwControl::UI_Helper_SendCW_Stop);
    connect(m_entry, &EntryPanel::calllistUpdateWanted, m_submission, &SubmissionControl::Ui_HelperUpdateCalllist);
}

void Quillontrabeck::connectPanels()
{
    // The central link of the window: whenever the session reports new derived results, tables,
    // map and error marks are redrawn from them.
    connect(m_session, &LogSession::derivedChanged, this, &Quillontrabeck::UI_Update_Statstable);

    // a contact logged before the restore at start waits for it
    connect(m_entry, &EntryPanel::restoreNeeded, this, &Quillontrabeck::runPendingRestore, Qt::DirectConnection);
    connect(m_entry, &EntryPanel::callsignEdited, m_partialCalls, &PartialCallsPanel::UI_update_calllistdock);
    // Keeps the time of the last contact for the tick, which passes it to the statistics along
    // with the current time to update the rates.
    connect(m_entry, &EntryPanel::contactLogged, this, [this](const QDateTime &utc) { last_logged_QSO_time = utc; });
    // Wiping the entry fields counts as a changed callsign, now empty, so the partial calls are
    // updated as well as the tables.
    connect(m_entry, &EntryPanel::fieldsWiped, this, [this] {
        m_partialCalls->UI_update_calllistdock(QString());
        UI_Update_Statstable();
    });

    connect(m_keys, &KeyboardFilter::keyAction, this, &Quillontrabeck::followKey);
    connect(m_list, &QsoListPanel::editRequested, m_edit, &EditPanel::QSO_Edit_Item);
    connect(m_list, &QsoListPanel::deleteRequested, m_edit, &EditPanel::QSO_Del_Item);
    connect(m_edit, &EditPanel::editingChanged, this, &Quillontrabeck::setEditTabShown);
    // a mode chosen on the edit tab resets the entry tab's reports too, as it always did
    connect(m_edit, &EditPanel::modeSelectionChanged, m_entry, &EntryPanel::UI_Helper_RSTmodechanged);
    connect(m_edit, &EditPanel::deleteAnswered, m_entry, &EntryPanel::forgetAutoFilledExchange);

    connect(m_stats, &StatisticsPanel::statusMessage, statusBar(), &QStatusBar::showMessage);
    connect(m_stats, &StatisticsPanel::coloursRequested, this, &Quillontrabeck::UI_Context_Menu_ChangeColour);
    connect(m_stats, &StatisticsPanel::columnsChanged, this, &Quillontrabeck::UI_Update_Statstable);
    connect(m_map, &MapPanel::coloursRequested, this, &Quillontrabeck::UI_Context_Menu_ChangeColour);
    // The heights of the tables follow after their fonts are fitted, and fitTopDocks() comes last
    // because it reads the minimum heights that the steps before it can change. With m_stats as
    // the context, the link ends when that panel is deleted.
    connect(m_view, &ViewControl::fontLevelChanged, m_stats, [this] {
        m_stats->fitTablesToFont();
        m_stats->UI_adjust_height_statstables();
        m_list->fitColumnsToFont();
        m_clockPanel->fitToFont();
        m_entry->fitToFont();
        fitTopDocks();
    });
    connect(m_view, &ViewControl::mapShown, m_map, [this] { m_map->UI_updatemap_dock(); });
}

void Quillontrabeck::followKey(keyboard::Action action)
{
    // the CW keys go to the CW control; these belong to the entry tab and the list
    switch (action) {
    case keyboard::Action::NextOperator:
        m_entry->UI_Helper_Toggle_next_Operator();
        break;
    case keyboard::Action::NextBand:
        m_entry->UI_Helper_Toggle_next_Band();
        break;
    case keyboard::Action::NextMode:
        m_entry->UI_Helper_Toggle_next_Mode();
        break;
    case keyboard::Action::DeleteContact: {
        // the topmost selected contact, as the context menu's deletion takes it
        QModelIndexList rows = ui->treeWidget->selectionModel()->selectedRows(qso::Id);
        // Delete without a selected contact does nothing; first() on an empty list would be
        // invalid.
        if (rows.isEmpty())
            break;
        // Qt does not promise selected rows in screen order, so they are sorted. With rows 7, 2
        // and 5 selected, row 2 is the one handed on.
        std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
        // The indexes were taken from the Id column, so data() yields the contact's id, and the
        // deletion goes the same way as one requested from the list itself.
        m_edit->QSO_Del_Item(rows.first().data().toString());
        break;
    }
    default:
        break;
    }
}

void Quillontrabeck::connectActions()
{
    // Goes through close(), so the menu entry asks the same question in closeEvent() as the
    // window's close button.
    connect(ui->actionSave_and_exit, &QAction::triggered, this, &QWidget::close);
    // triggered carries a checked flag, which does not fit the QString parameter. The lambda drops
    // it and lets the default, an empty path, apply; the other lambdas in this list that call
    // functions with a text parameter do the same.
    connect(ui->actionOpen, &QAction::triggered, this, [this] { menu_openlogfile(); });
    connect(ui->actionSave, &QAction::triggered, this, &Quillontrabeck::menu_save_now);
    connect(ui->actionSave_as, &QAction::triggered, this, [this] { menu_savelogstofile(); });
    connect(ui->actionClear_all_QSO, &QAction::triggered, this, [this] { menu_clearallqso(); });
    connect(ui->actionNewContest, &QAction::triggered, this, [this] { menu_set_contesttype(); });
    connect(ui->actionSetContestfolder, &QAction::triggered, this, &Quillontrabeck::menu_contest_set_logfolder);
    connect(ui->actionSubmitLogbyEndofContest, &QAction::triggered, this, &Quillontrabeck::UI_Helper_Submit_Log_by_End);
    connect(ui->action_UseSystemtimeforQSO, &QAction::triggered, this, &Quillontrabeck::UI_Helper_UseSystemTimeforQSO);
    connect(ui->actionStationOperatorSettings, &QAction::triggered, this, &Quillontrabeck::UI_Helper_StationSettingsDialog);
    // A lambda is essential here: connected directly, the checked flag of triggered would arrive
    // as submitlognow. Dropping it keeps the default of false, for the ADIF export below too.
    connect(ui->actionCambrillo, &QAction::triggered, this, [this] { menu_export_cabrillo(); });
    connect(ui->actionADIF, &QAction::triggered, this, [this] { menu_export_adif(); });
    connect(ui->actionSaveMapImage, &QAction::triggered, m_map, &MapPanel::menu_savemapfile);
    connect(ui->actionsavegeometry, &QAction::triggered, this, &Quillontrabeck::UI_Helper_savewindowgeometry);
    // toggled also fires when code changes the state, where triggered reports only the user's
    // action. Both tabs therefore follow the action however it is changed.
    connect(ui->actionRST_directentry, &QAction::toggled, this, &Quillontrabeck::setDirectReportEntry);
    connect(ui->action_View_OE_Prefix, &QAction::toggled, m_entry, &EntryPanel::setOePrefix);
    connect(ui->action_ViewListofExchanges, &QAction::triggered, this, &Quillontrabeck::UI_Helper_View_Exchanges);
    connect(ui->actionMap, &QAction::triggered, m_view, &ViewControl::menu_showmap);
    connect(ui->actiontimedock, &QAction::triggered, m_view, &ViewControl::menu_timedock);
    connect(ui->actionStatsdock, &QAction::triggered, m_view, &ViewControl::menu_showmapstats);
    connect(ui->actionPartialDock, &QAction::triggered, m_view, &ViewControl::menu_showpartial_widget);
    connect(ui->actionCWdock, &QAction::triggered, m_view, &ViewControl::menu_cwdock);
    connect(ui->actionfontsmall, &QAction::triggered, m_view, &ViewControl::UI_Setfontsizesmall);
    connect(ui->actionfontnormal, &QAction::triggered, m_view, &ViewControl::UI_Setfontsizenormal);
    connect(ui->actionfontbig, &QAction::triggered, m_view, &ViewControl::UI_Setfontsizebig);
    connect(ui->actionfontgiant, &QAction::triggered, m_view, &ViewControl::UI_Setfontsizegiant);
    connect(ui->actionDockallWindows, &QAction::triggered, m_view, &ViewControl::menu_view_dockallwindows);
    connect(ui->actionHelp, &QAction::triggered, m_view, &ViewControl::menu_showhelp);
    connect(ui->actionAbout, &QAction::triggered, m_view, &ViewControl::menu_aboutbox);
    connect(ui->actionShowKeyboardShortcuts, &QAction::triggered, m_view, &ViewControl::menu_help_shortcuts);
}

void Quillontrabeck::setDirectReportEntry(bool direct)
{
    m_entry->setDirectReportEntry(direct);
    m_edit->setDirectReportEntry(direct);
}

void Quillontrabeck::UI_Update_Statstable()
{
    m_stats->paintTables();
    m_map->UI_updatemap_dock();
    m_list->UI_Helper_Treeview_MarkErrors();
    m_stats->calculate_score_tirq();
    m_stats->UI_adjust_height_statstables();
    // The short delay lets the caller return to the event loop before the chart is drawn. If the
    // panel is deleted in the meantime, Qt drops the call.
    QTimer::singleShot(10, m_stats, &StatisticsPanel::UI_Helper_Create_Rate_Chart);
}

void Quillontrabeck::UI_Context_Menu_ChangeColour()
{
    Dialog_Set_Colours dialog(colourlist, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Accepted colours are stored at once and not at closing, so they last even if the arrangement
    // is never saved. Both painters need the new list before the redraw, or one of them would
    // still use the old colours.
    colourlist = dialog.colours();
    settings->setValue(prefkeys::Colours, colourlist);
    m_stats->setColours(colourlist);
    m_map->setColours(colourlist);
    UI_Update_Statstable();
}

void Quillontrabeck::UI_Signal_Update()
{
    // One reading of the time serves the whole tick, so rates, entry time and contest status
    // cannot disagree at the turn of a second.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    m_stats->UI_Helper_Update_QSO_Rates(last_logged_QSO_time, now);
    m_entry->showTime(now);
    const periods::ContestStatus status = periods::contestStatus(
        now, contest().contestTimes, contest().contestName, ui->actionSubmitLogbyEndofContest->isChecked());
    m_clockPanel->showTime(now, status.text);
    // With submissionsDue at 0 the loop does nothing; at 2 it saves twice. Each round saves before
    // it submits. The date is compared as text, so Contestdate has to be written with leading
    // zeros, as in 2030-03-05.
    for (int due = 0; due < status.submissionsDue; ++due) {
        menu_savelogstofile(QStringLiteral("Autosave"));
        // on the contest day (local date equals Contestdate) the log goes to the organiser too
        if (QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))
            == m_session->config().value(QStringLiteral("Contestdate")))
            m_submission->menu_log_submit();
    }
}

void Quillontrabeck::UI_Helper_savewindowgeometry()
{
    settings->setValue(prefkeys::Geometry, saveGeometry());
    settings->setValue(prefkeys::WindowState, saveState());
    settings->setValue(prefkeys::AppFontsize, m_view->fontLevel());
    settings->setValue(prefkeys::HeaderWidths, m_list->columnWidths());
    settings->setValue(prefkeys::StatsColumns, m_stats->columns());
    // Written as the text 1 or 0 because the constructor compares with "1"; anything else reads as
    // switched off.
    settings->setValue(prefkeys::RstDirectEntry,
                       m_entry->directReportEntry() ? QStringLiteral("1") : QStringLiteral("0"));
}

void Quillontrabeck::setEditTabShown(bool shown)
{
    QWidget *visible = shown ? ui->tab_3 : ui->tab_2;
    QWidget *hidden = shown ? ui->tab_2 : ui->tab_3;
    // The wanted tab is enabled, shown and made current before the other is taken away. In the
    // reverse order the current tab could vanish first, and Qt would pick a replacement itself.
    ui->tabWidget->setTabEnabled(ui->tabWidget->indexOf(visible), true);
    ui->tabWidget->setTabVisible(ui->tabWidget->indexOf(visible), true);
    ui->tabWidget->setCurrentWidget(visible);
    ui->tabWidget->setTabEnabled(ui->tabWidget->indexOf(hidden), false);
    ui->tabWidget->setTabVisible(ui->tabWidget->indexOf(hidden), false);
    // the tab widget is as high as the page it shows: the hidden one asks for no room
    visible->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    hidden->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // one tab is visible at a time; the tab bar's auto-hide counts tabs, not
    // visible ones, so hide the bar here
    ui->tabWidget->tabBar()->setVisible(false);
}

void Quillontrabeck::fitTopDocks()
{
    QList<QDockWidget *> top;
    int lowest = 0;
    // isHidden() is true only for docks hidden on their own account, so the others count even
    // while the window is not on the screen yet. Floating docks take no room at the top and are
    // left out.
    for (QDockWidget *dock : findChildren<QDockWidget *>()) {
        if (dock->isHidden() || dock->isFloating() || dockWidgetArea(dock) != Qt::TopDockWidgetArea)
            continue;
        top << dock;
        // The tallest minimum wins, since docks side by side share one height. With minimum
        // heights of 120 and 0 and size hints of 90 and 150, lowest ends at 150.
        lowest = qMax(lowest, qMax(dock->minimumHeight(), dock->minimumSizeHint().height()));
    }
    // resizeDocks() pairs docks and sizes by position, so the one height is repeated for each dock
    // in the list.
    if (!top.isEmpty())
        resizeDocks(top, QList<int>(top.size(), lowest), Qt::Vertical);
}

void Quillontrabeck::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_fitTopDocksWhenShown) {
        // Cleared on the first show, so that hiding and showing the window again does not undo
        // heights the operator has dragged since.
        m_fitTopDocksWhenShown = false;
        fitTopDocks();
    }
}

void Quillontrabeck::writeWindowTitle()
{
    // Both values go into one arg() call, which replaces the markers in a single pass. With two
    // chained calls, a %2 inside the first value would be taken for a marker.
    setWindowTitle(QStringLiteral("Quillontrabeck (Version: %1) | %2")
                       .arg(QLatin1String(QuillontrabeckVersion), lastAutosaveFile));
}

QMessageBox *Quillontrabeck::createCloseDialog()
{
    // The window is the parent, but the caller may delete the box earlier; Qt then removes it from
    // the window's children, so it is not deleted twice.
    auto *box = new QMessageBox(QMessageBox::Question, QStringLiteral("Quillontrabeck wirklich beenden?"),
                                QString(), QMessageBox::NoButton, this);
    box->setWindowIcon(box->style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    if (ui->actionSave->isEnabled())
        box->setText(QStringLiteral("\nSpeichere TIRQ unter \n \n ") + lastAutosaveFile);
    box->setCheckBox(new QCheckBox(QStringLiteral("Aktuelles Log jetzt hochladen?"), box));
    QPushButton *quit = box->addButton(QStringLiteral("Beenden"), QMessageBox::AcceptRole);
    // closeEvent() tells the buttons apart by these object names, not by their labels. A changed
    // name must be changed there too, or the button acts as a cancel.
    quit->setObjectName(QStringLiteral("closeQuit"));
    QPushButton *save = box->addButton(QStringLiteral("Beenden und \n Log speichern"), QMessageBox::YesRole);
    save->setObjectName(QStringLiteral("closeSave"));
    QPushButton *cancel = box->addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("closeCancel"));
    // Escape and the box's own close button then count as cancelling, so the program goes on
    // running.
    box->setEscapeButton(cancel);
    return box;
}

void Quillontrabeck::closeEvent(QCloseEvent *event)
{
    std::unique_ptr<QMessageBox> box(createCloseDialog());
    box->exec();
    LOG_INFO("Quillontrabeck close event");

    // No clicked button gives an empty name, which the test below treats like a cancel: only the
    // two named buttons lead to an exit.
    const QString choice = box->clickedButton() ? box->clickedButton()->objectName() : QString();
    if (choice != QLatin1String("closeQuit") && choice != QLatin1String("closeSave")) {
        event->ignore();
        LOG_INFO("Quillontrabeck close event cancelled");
        return;
    }

    save_config();
    // From here on no tick can start an autosave or a submission of its own beside the steps that
    // follow.
    m_clock->stop();
    settings->setValue(prefkeys::DefaultSavefolder, m_session->saveFolder());
    settings->setValue(prefkeys::LastAutosaveFile, lastAutosaveFile);
    // Only this choice stores the window arrangement and the log. Plain quitting keeps the
    // arrangement stored earlier, while the station configuration, save folder and file name are
    // stored either way.
    if (choice == QLatin1String("closeSave")) {
        UI_Helper_savewindowgeometry();
        menu_savelogstofile(lastAutosaveFile);
    }
    // Comes after the save, so a chosen save is requested before the upload starts. The box is
    // ticked independently of the button, so plain quitting can upload as well.
    if (box->checkBox()->isChecked()) {
        m_submission->submitBeforeClose();
    }
    // QSettings may hold writes back; sync() flushes them before the window is allowed to close.
    settings->sync();
    event->accept();
}
