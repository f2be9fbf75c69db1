/*
 * Handles the view side of the window: font size, dock visibility, help boxes and a start-up hint
 * about the Linux window system. The four font slots go through setFontLevel, which stores the
 * level, restyles the window and then refits the statistics tables. The dock menu slots go through
 * toggleDock, which keeps each menu check mark in line with its dock; UI_Helper_dockwind_status
 * sets all these marks at once from the present state.
 */
#include "base/Logging.h"
#include "app/Quillontrabeck.h"
#include "ui/ViewSettings.h"
#include "ui_window.h"

#include <QDesktopServices>
#include <QDockWidget>
#include <QMessageBox>
#include <QUrl>

void Quillontrabeck::UI_Setfontsizesmall() { setFontLevel(QStringLiteral("4")); }
void Quillontrabeck::UI_Setfontsizenormal() { setFontLevel(QStringLiteral("5")); }
void Quillontrabeck::UI_Setfontsizebig() { setFontLevel(QStringLiteral("6")); }
void Quillontrabeck::UI_Setfontsizegiant() { setFontLevel(QStringLiteral("7")); }

void Quillontrabeck::setFontLevel(const QString &level)
{
    appFontsize = level;
    UI_Updatefontsize();
    // Comes after the restyling because the height limit is computed from the row height, which
    // the new font changes.
    UI_adjust_height_statstables();
}

void Quillontrabeck::UI_Updatefontsize()
{
    const QString windowSheet = view::windowStyleSheet(appFontsize);
    // A level without a style sheet leaves styles and check marks alone; the tables below are
    // still refitted.
    if (!windowSheet.isEmpty()) {
        setStyleSheet(windowSheet);
        const QString labelSheet = view::labelStyleSheet(view::clockLabelPoints(appFontsize));
        ui->label_clockdock->setStyleSheet(labelSheet);
        ui->label_my_exec->setStyleSheet(labelSheet);
        // Zero means there is no caption size for this level, and the label keeps its style.
        if (const int caption = view::multiCallCaptionPoints(appFontsize))
            ui->label_multicalls->setStyleSheet(view::labelStyleSheet(caption));
        const QList<std::pair<QAction *, QString>> levelActions{{ui->actionfontsmall, "4"},
                                                                 {ui->actionfontnormal, "5"},
                                                                 {ui->actionfontbig, "6"},
                                                                 {ui->actionfontgiant, "7"}};
        // Setting all four marks on every call leaves just the action of the current level
        // checked.
        for (const auto &[action, level] : levelActions)
            action->setChecked(level == appFontsize);
    }
    // Cell sizes do not follow a new font by themselves, so columns and rows are measured again
    // after the style sheet is set.
    for (QTableWidget *table : {ui->tableWidget_stats, ui->tableWidget_stats_oe, ui->tableWidget_stats_callmultis}) {
        table->resizeColumnsToContents();
        table->resizeRowsToContents();
    }
    update();
}

QList<std::pair<QAction *, QDockWidget *>> Quillontrabeck::dockActions() const
{
    return {{ui->actionMap, ui->dockWidget_map},
            {ui->actiontimedock, ui->dockWidget_clock},
            {ui->actionStatsdock, ui->dockWidget_stats},
            {ui->actionPartialDock, ui->dockWidget_partialcalls},
            {ui->actionCWdock, ui->dockWidget_CATCW}};
}

void Quillontrabeck::UI_Helper_dockwind_status()
{
    // isHidden() tells the dock's own state, so a dock counts as shown even while the main window
    // is not yet on screen.
    for (const auto &[action, dock] : dockActions())
        action->setChecked(!dock->isHidden());
}

void Quillontrabeck::toggleDock(QAction *action, QDockWidget *dock)
{
    // The new state is read from the dock and not from the action, so a check mark that was out of
    // step is corrected by the next toggle.
    const bool show = dock->isHidden();
    dock->setVisible(show);
    action->setChecked(show);
}

void Quillontrabeck::menu_showmap()
{
    toggleDock(ui->actionMap, ui->dockWidget_map);
    // Only a map that was just opened is rendered. The old picture is removed first, so the dock
    // stays empty until the job delivers one for the present size.
    if (!ui->dockWidget_map->isHidden()) {
        ui->label_map->clear();
        UI_updatemap_dock();
    }
}
void Quillontrabeck::menu_timedock() { toggleDock(ui->actiontimedock, ui->dockWidget_clock); }
void Quillontrabeck::menu_showmapstats() { toggleDock(ui->actionStatsdock, ui->dockWidget_stats); }
void Quillontrabeck::menu_showpartial_widget() { toggleDock(ui->actionPartialDock, ui->dockWidget_partialcalls); }
void Quillontrabeck::menu_cwdock() { toggleDock(ui->actionCWdock, ui->dockWidget_CATCW); }

void Quillontrabeck::menu_view_dockallwindows()
{
    LOG_INFO("UI - dock in all windows called");
    // the CW dock keeps floating where the operator put it
    for (QDockWidget *dock : {ui->dockWidget_map, ui->dockWidget_stats, ui->dockWidget_clock, ui->dockWidget_partialcalls})
        dock->setFloating(false);
}

void Quillontrabeck::menu_showhelp()
{
    QDesktopServices::openUrl(QUrl(handbookUrl));
}

void Quillontrabeck::menu_aboutbox()
{
    QMessageBox::about(this, QStringLiteral("Über Quillontrabeck"),
                       QStringLiteral("Quillontrabeck Version %1\n\nContest-Logprogramm für die TIRQ Notfunkübung "
                                      "und weitere Conteste.\n\nQuellcode: %2")
                           .arg(QLatin1String(QuillontrabeckVersion), sourceRepositoryUrl));
}

void Quillontrabeck::menu_help_shortcuts()
{
    QMessageBox::information(this, QStringLiteral("Tastaturkürzel"), view::shortcutListText());
}

void Quillontrabeck::Utils_Check_LinuxWindowComposer()
{
#ifdef Q_OS_LINUX
    // Without the variable there is no session type to judge, so the method logs and returns
    // without showing a box.
    if (!qEnvironmentVariableIsSet("XDG_SESSION_TYPE")) {
        LOG_ERROR("Wayland Windowcompositor detected. Please change to X11");
        LOG_ERROR("Error detecting Window manager");
        return;
    }
    const QString session = qEnvironmentVariable("XDG_SESSION_TYPE");
    if (!view::isProblematicSession(session))
        return;
    LOG_ERROR("Wayland Windowcompositor detected. Please change to X11");
    // shown without blocking: the start-up schedule and the clock go on meanwhile
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Linux Window Manager Hinweis"),
                                view::windowSystemWarningText(session), QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("windowSystemWarning"));
    // The box lives on the heap because it outlasts this method; closing it frees it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
#endif
}
