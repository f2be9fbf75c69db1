#include "app/Quillontrabeck.h"

#include "session/Backgroundworker.h"
#include "base/Logging.h"
#include "session/Preferences.h"
#include "stats/MapUpdater.h"
#include "ui_window.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>

Quillontrabeck::Quillontrabeck(QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::MainWindow>())
{
    ui->setupUi(this);
    // the icon file lies in the application directory beside the data files
    setWindowIcon(QIcon(QDir::currentPath() + QStringLiteral("/icon.ico")));

    appdir = QDir::currentPath() + QLatin1Char('/');
    LOG_INFO("Qt Application path: {}", appdir);

    singleshottimer = new QTimer(this);
    singleshottimer->setSingleShot(true);
    timer500ms = new QTimer(this);
    settings = std::make_unique<QSettings>(QStringLiteral("Quillontrabeck"), QStringLiteral("Quillontrabeck"));

    const Preferences prefs = Preferences::read(*settings);
    const bool geometryRestored = !prefs.geometry.isEmpty() && restoreGeometry(prefs.geometry);
    const bool stateRestored = !prefs.windowState.isEmpty() && restoreState(prefs.windowState);
    if (!geometryRestored || !stateRestored)
        LOG_WARNING("Mainwindow: No geometry data was found. Using default arrangement");

    hamradiobands = BandTable::standard();
    genders = {{"OM", "männlich"}, {"YL", "weiblich"}, {"IN", "inter"},
               {"DV", "divers"},   {"OF", "offen"},    {"KA", "keine Angabe"}};

    lastAutosaveFile = prefs.lastAutosaveFile;
    appFontsize = prefs.appFontsize;
    QsoTreeviewHeaderWidthlist = prefs.qsoTreeviewHeaderWidthlist;
    RST_directentry = prefs.rstDirectEntry;
    CATcontrolOnStartup = prefs.catAutoEnable;
    CATipv4adress = prefs.catIpv4Adress;
    CATport = prefs.catPort;
    CWKeyerSelected = prefs.cwKeyerSelected;
    CWWinKeyerPortsettings = prefs.cwWinKeyerSettings;
    CW_Messages_List = prefs.cwMessages;
    WinKeyerOnStartup = prefs.winKeyerAutoEnable;
    colourlist = prefs.colourBandList;
    sourceRepositoryUrl = prefs.sourceRepositoryUrl;
    handbookUrl = sourceRepositoryUrl + QStringLiteral("/raw/main/Handbuch/Handbuch%20Quillontrabeck.pdf");
    if (!lastAutosaveFile.isEmpty() && QFileInfo::exists(lastAutosaveFile))
        ui->actionSave->setEnabled(true);
    defaultSavefolder = prefs.defaultSavefolder;
    if (defaultSavefolder.isEmpty() || !QFileInfo(defaultSavefolder).isDir())
        defaultSavefolder = appdir;
    else if (!defaultSavefolder.endsWith(QLatin1Char('/')))
        defaultSavefolder += QLatin1Char('/');

    restoreColumnWidths();

    statstable_exch_columns = prefs.statstableExchColumns;
    ui->actionRST_directentry->setChecked(RST_directentry == QLatin1String("1"));

    CATconnected = false;
    // The flrig connect (UI_Helper_CAT_communication, 300 ms when CAT_AutoEnable
    // is 1) is scheduled here once the CAT link exists.
    // The WinKeyer connect (UI_Helper_Winkeyer_communication, 500 ms for keyer type
    // "WinKeyer" with WinKeyer_AutoEnable 1) is scheduled here once the driver exists.
    WKconnected = false;

    LOG_INFO("Save directory set from systemsettings to {}", defaultSavefolder);
    writeWindowTitle();

    setContestValues(ContestDefinition::standard(), ContestDefinition::standardFileName());
    startup_load_oecalls();
    startup_load_defaultdistricts();

    ui->timeQSO->setDateTime(QDateTime::currentDateTimeUtc());

    ui->comboBox_QSOband->clear();
    ui->comboBox_QSOband->addItems(bands);
    ui->comboBox_QSOband_2->addItems(bands);

    connectWidgets();

    ui->comboBox_CW_Run_SNP->addItems({QStringLiteral("RUN"), QStringLiteral("SnP")});
    // Its change signal goes to UI_Helper_SetCW_Buttontexts once CW keying exists.

    ui->label_qsodist->setText(execname);
    ui->label_exchange2->setText(execname);
    ui->label_contestname->setText(contestname);

    UI_Helper_Update_Modes();
    UI_Helper_RSTmodechanged();
    UI_Create_stats_table();
    calculate_score_tirq(); // the score label shows the empty log's score, not the form's placeholder
    UI_Helper_RST_directentry();
    // The CW dock's signals are connected here once CW keying exists.

    setEditTabShown(false);

    installEventFilters();

    connectActions();

    startTick();

    edititemselected = nullptr;
    QSOdict.clear();
    configdict.clear();
    workeddistrictsdict.clear();
    claimed_score = 0;
    isdupe = false;
    exchangeautoset = false;
    last_logged_QSO_time = QDateTime();
    Manual_Logentry_Seconds_Increment = 0;
    ui->lineEdit_Othercall->setFocus();

    ui->treeWidget->setColumnHidden(qso::Id, true);
    // every row is one line of the same font: lets the list skip measuring 10,000 rows
    ui->treeWidget->setUniformRowHeights(true);
    ui->listWidget_partialcallsigns->setUniformItemSizes(true);

    UI_Helper_Set_OE_Prefix();
    connect(singleshottimer, &QTimer::timeout, this, &Quillontrabeck::load_autosave);
    singleshottimer->start(1000);

    defaultstylesheet = styleSheet();
    UI_Updatefontsize();
    UI_Helper_dockwind_status();
    // The update check (UI_Helper_ApplicationUpdateCheck) joins this 100 ms call
    // once it exists; its first step is the window-system check.
    QTimer::singleShot(100, this, &Quillontrabeck::Utils_Check_LinuxWindowComposer);
    // UI_Helper_SetCW_Buttontexts labels the CW buttons here once CW keying exists.

    LOG_INFO("UI init completed");
}

Quillontrabeck::~Quillontrabeck()
{
    stopTick();
    // map jobs touch nothing of ours, but must not outlive the program running
    for (const QPointer<MapUpdater> &job : std::as_const(m_mapJobs)) {
        if (job)
            job->wait(3000);
    }
}

void Quillontrabeck::restoreColumnWidths()
{
    QHeaderView *header = ui->treeWidget->header();
    if (QsoTreeviewHeaderWidthlist.isEmpty()) {
        for (int column = 0; column < qso::FieldCount; ++column)
            ui->treeWidget->resizeColumnToContents(column);
        return;
    }
    for (int column = 0; column < qso::FieldCount; ++column) {
        bool ok = false;
        const int width = column < QsoTreeviewHeaderWidthlist.size()
                              ? QsoTreeviewHeaderWidthlist.at(column).toInt(&ok)
                              : 0;
        if (!ok) {
            // widths already set stay
            LOG_WARNING("Setting QSO list columnswidth failed");
            return;
        }
        header->resizeSection(column, width);
    }
}

void Quillontrabeck::connectWidgets()
{
    connect(ui->lineEdit_Othercall, &QLineEdit::textChanged, this, &Quillontrabeck::UI_Callsign_input_event);
    connect(ui->lineEdit_districtdirect, &QLineEdit::textChanged, this, &Quillontrabeck::UI_Helper_Exchange_changed);
    connect(ui->comboBox_QSOmode, &QComboBox::currentIndexChanged, this, &Quillontrabeck::UI_Helper_RSTmodechanged);
    connect(ui->comboBox_QSOmode_2, &QComboBox::currentIndexChanged, this, &Quillontrabeck::UI_Helper_RSTmodechanged);
    connect(ui->comboBox_QSOband, &QComboBox::currentIndexChanged, this, &Quillontrabeck::UI_Helper_CurrentBandChanged);
    connect(ui->pushButton_logQSO, &QPushButton::clicked, this, &Quillontrabeck::QSO_Add_new_contact);
    connect(ui->pushButton_QSO_Enterbuttonhelper, &QPushButton::clicked, this, &Quillontrabeck::QSO_Add_new_contact);
    connect(ui->pushButton_clear, &QPushButton::clicked, this, &Quillontrabeck::QSO_Wipe_QSO_fields);
    connect(ui->lineEdit_OSOOEdisctrict_2, &QLineEdit::textChanged, this, &Quillontrabeck::UI_update_exchange_label2);
    connect(ui->pushButton_editQSOtime, &QPushButton::clicked, this, &Quillontrabeck::UI_Helper_EditQSOtime);
    connect(ui->pushButton_updateqso, &QPushButton::clicked, this, &Quillontrabeck::QSO_Edit_save_changes);
    connect(ui->pushButton_canceledit, &QPushButton::clicked, this, &Quillontrabeck::QSO_Edit_Cancel);
    connect(ui->pushButton_qsodelete, &QPushButton::clicked, this, [this] { QSO_Del_Item(); });
}

void Quillontrabeck::connectActions()
{
    connect(ui->actionSave_and_exit, &QAction::triggered, this, &QWidget::close);
    connect(ui->actionOpen, &QAction::triggered, this, [this] { menu_openlogfile(); });
    connect(ui->actionSave, &QAction::triggered, this, &Quillontrabeck::menu_save_now);
    connect(ui->actionSave_as, &QAction::triggered, this, [this] { menu_savelogstofile(); });
    connect(ui->actionClear_all_QSO, &QAction::triggered, this, [this] { menu_clearallqso(); });
    connect(ui->actionSubmitLogbyEndofContest, &QAction::triggered, this, &Quillontrabeck::UI_Helper_Submit_Log_by_End);
    connect(ui->action_UseSystemtimeforQSO, &QAction::triggered, this, &Quillontrabeck::UI_Helper_UseSystemTimeforQSO);
    connect(ui->actionStationOperatorSettings, &QAction::triggered, this, &Quillontrabeck::UI_Helper_StationSettingsDialog);
    connect(ui->actionCambrillo, &QAction::triggered, this, [this] { menu_export_cabrillo(); });
    connect(ui->actionADIF, &QAction::triggered, this, [this] { menu_export_adif(); });
    connect(ui->actionSaveMapImage, &QAction::triggered, this, &Quillontrabeck::menu_savemapfile);
    ui->tableWidget_stats->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->tableWidget_stats, &QWidget::customContextMenuRequested, this, &Quillontrabeck::UI_Contextmenu_Stats_table);
    ui->label_map->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->label_map, &QWidget::customContextMenuRequested, this, &Quillontrabeck::UI_Contextmenu_MapDock);
    connect(ui->treeWidget, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) { QSO_Edit_Item(item); });
    ui->treeWidget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->treeWidget, &QWidget::customContextMenuRequested, this, &Quillontrabeck::UI_Context_QSOItem_menu);
    ui->treeWidget->header()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->treeWidget->header(), &QWidget::customContextMenuRequested, this,
            &Quillontrabeck::UI_Context_QSOListHeader);
    connect(ui->actionsavegeometry, &QAction::triggered, this, &Quillontrabeck::UI_Helper_savewindowgeometry);
    connect(ui->actionRST_directentry, &QAction::toggled, this, &Quillontrabeck::UI_Helper_RST_directentry);
    connect(ui->action_ViewListofExchanges, &QAction::triggered, this, &Quillontrabeck::UI_Helper_View_Exchanges);
    connect(ui->actionMap, &QAction::triggered, this, &Quillontrabeck::menu_showmap);
    connect(ui->actiontimedock, &QAction::triggered, this, &Quillontrabeck::menu_timedock);
    connect(ui->actionStatsdock, &QAction::triggered, this, &Quillontrabeck::menu_showmapstats);
    connect(ui->actionPartialDock, &QAction::triggered, this, &Quillontrabeck::menu_showpartial_widget);
    connect(ui->actionCWdock, &QAction::triggered, this, &Quillontrabeck::menu_cwdock);
    connect(ui->actionfontsmall, &QAction::triggered, this, &Quillontrabeck::UI_Setfontsizesmall);
    connect(ui->actionfontnormal, &QAction::triggered, this, &Quillontrabeck::UI_Setfontsizenormal);
    connect(ui->actionfontbig, &QAction::triggered, this, &Quillontrabeck::UI_Setfontsizebig);
    connect(ui->actionfontgiant, &QAction::triggered, this, &Quillontrabeck::UI_Setfontsizegiant);
    connect(ui->actionDockallWindows, &QAction::triggered, this, &Quillontrabeck::menu_view_dockallwindows);
    connect(ui->actionHelp, &QAction::triggered, this, &Quillontrabeck::menu_showhelp);
    connect(ui->actionAbout, &QAction::triggered, this, &Quillontrabeck::menu_aboutbox);
    connect(ui->actionShowKeyboardShortcuts, &QAction::triggered, this, &Quillontrabeck::menu_help_shortcuts);
}

void Quillontrabeck::setEditTabShown(bool shown)
{
    QWidget *visible = shown ? ui->tab_3 : ui->tab_2;
    QWidget *hidden = shown ? ui->tab_2 : ui->tab_3;
    ui->tabWidget->setTabEnabled(ui->tabWidget->indexOf(visible), true);
    ui->tabWidget->setTabVisible(ui->tabWidget->indexOf(visible), true);
    ui->tabWidget->setCurrentWidget(visible);
    ui->tabWidget->setTabEnabled(ui->tabWidget->indexOf(hidden), false);
    ui->tabWidget->setTabVisible(ui->tabWidget->indexOf(hidden), false);
    // one tab is visible at a time; the tab bar's auto-hide counts tabs, not
    // visible ones, so hide the bar here
    ui->tabWidget->tabBar()->setVisible(false);
}

void Quillontrabeck::writeWindowTitle()
{
    setWindowTitle(QStringLiteral("Quillontrabeck (Version: %1) | %2")
                       .arg(QLatin1String(QuillontrabeckVersion), lastAutosaveFile));
}

QMessageBox *Quillontrabeck::createCloseDialog()
{
    auto *box = new QMessageBox(QMessageBox::Question, QStringLiteral("Quillontrabeck wirklich beenden?"),
                                QString(), QMessageBox::NoButton, this);
    box->setWindowIcon(box->style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    if (ui->actionSave->isEnabled())
        box->setText(QStringLiteral("\nSpeichere TIRQ unter \n \n ") + lastAutosaveFile);
    box->setCheckBox(new QCheckBox(QStringLiteral("Aktuelles Log jetzt hochladen?"), box));
    QPushButton *quit = box->addButton(QStringLiteral("Beenden"), QMessageBox::AcceptRole);
    quit->setObjectName(QStringLiteral("closeQuit"));
    QPushButton *save = box->addButton(QStringLiteral("Beenden und \n Log speichern"), QMessageBox::YesRole);
    save->setObjectName(QStringLiteral("closeSave"));
    QPushButton *cancel = box->addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("closeCancel"));
    box->setEscapeButton(cancel);
    return box;
}

void Quillontrabeck::closeEvent(QCloseEvent *event)
{
    std::unique_ptr<QMessageBox> box(createCloseDialog());
    box->exec();
    LOG_INFO("Quillontrabeck close event");

    const QString choice = box->clickedButton() ? box->clickedButton()->objectName() : QString();
    if (choice != QLatin1String("closeQuit") && choice != QLatin1String("closeSave")) {
        event->ignore();
        LOG_INFO("Quillontrabeck close event cancelled");
        return;
    }

    save_config();
    stopTick();
    settings->setValue(prefkeys::DefaultSavefolder, defaultSavefolder);
    settings->setValue(prefkeys::LastAutosaveFile, lastAutosaveFile);
    if (choice == QLatin1String("closeSave")) {
        UI_Helper_savewindowgeometry();
        menu_savelogstofile(lastAutosaveFile);
    }
    // With the upload box ticked, menu_log_submit runs here and the close waits
    // for both uploads once uploading exists.
    settings->sync();
    event->accept();
}
