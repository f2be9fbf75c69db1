/*
 * Runs the view and help menus of the main window: font level, docks, handbook and message boxes.
 * Widgets and menu entries are looked up by object name at each use, so the form has to be in
 * place before construction. The pairs from dockActions() keep ticks and docks together in the
 * constructor, in UI_Helper_dockwind_status() and in the event filter, while toggleDock() serves
 * the single menu entries. A font choice passes through setFontLevel(), which stores it, applies
 * it and then announces it.
 */
#include "ui/ViewControl.h"

#include "base/Logging.h"
#include "base/Version.h"
#include "ui/ViewSettings.h"
#include "ui/dialogs/HandbookDialog.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QDockWidget>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QUrl>

// The window becomes the parent and deletes this object with itself. The font level is only stored
// here; it takes effect when UI_Updatefontsize() is called.
ViewControl::ViewControl(QMainWindow *window, const QString &fontLevel, const QString &handbookUrl,
                         const QString &sourceRepositoryUrl)
    : QObject(window)
    , m_window(window)
    , m_fontLevel(fontLevel)
    , m_handbookUrl(handbookUrl)
    , m_sourceRepositoryUrl(sourceRepositoryUrl)
{
    setObjectName(QStringLiteral("viewControl"));
    // a dock closed by its own button unticks its menu entry
    for (const auto &[entry, shownDock] : dockActions())
        shownDock->installEventFilter(this);
}

// findChild() searches all levels below the window and gives null for an unknown name. The callers
// use the result directly, so renaming an object in the form means changing the name here too.
QAction *ViewControl::action(const char *name) const
{
    return m_window->findChild<QAction *>(QLatin1String(name));
}

QDockWidget *ViewControl::dock(const char *name) const
{
    return m_window->findChild<QDockWidget *>(QLatin1String(name));
}

// Built anew on each call. A pair added here joins the close handling and the tick refresh, but
// still needs its own menu slot that calls toggleDock().
QList<std::pair<QAction *, QDockWidget *>> ViewControl::dockActions() const
{
    return {{action("actionMap"), dock("dockWidget_map")},
            {action("actiontimedock"), dock("dockWidget_clock")},
            {action("actionStatsdock"), dock("dockWidget_stats")},
            {action("actionPartialDock"), dock("dockWidget_partialcalls")},
            {action("actionCWdock"), dock("dockWidget_CATCW")}};
}

// The levels are the strings "4" to "7", the same ones UI_Updatefontsize() compares to tick the
// menu.
void ViewControl::UI_Setfontsizesmall() { setFontLevel(QStringLiteral("4")); }
void ViewControl::UI_Setfontsizenormal() { setFontLevel(QStringLiteral("5")); }
void ViewControl::UI_Setfontsizebig() { setFontLevel(QStringLiteral("6")); }
void ViewControl::UI_Setfontsizegiant() { setFontLevel(QStringLiteral("7")); }

void ViewControl::setFontLevel(const QString &level)
{
    // Stored first, because UI_Updatefontsize() reads the member and not an argument. The signal
    // goes out last, when the window already has the new look.
    m_fontLevel = level;
    UI_Updatefontsize();
    emit fontLevelChanged(level);
}

void ViewControl::UI_Updatefontsize()
{
    const QString windowSheet = view::windowStyleSheet(m_fontLevel);
    // A level with no style sheet changes neither styles nor ticks; the window is merely
    // repainted.
    if (!windowSheet.isEmpty()) {
        m_window->setStyleSheet(windowSheet);
        // These labels get sheets of their own, which take precedence over the one set on the
        // window, so their size can differ from the rest.
        const QString labelSheet = view::labelStyleSheet(view::clockLabelPoints(m_fontLevel));
        for (const char *name : {"label_clockdock", "label_my_exec"})
            m_window->findChild<QLabel *>(QLatin1String(name))->setStyleSheet(labelSheet);
        // A size of 0 leaves the caption with the sheet it already has.
        if (const int caption = view::multiCallCaptionPoints(m_fontLevel))
            m_window->findChild<QLabel *>(QStringLiteral("label_multicalls"))->setStyleSheet(view::labelStyleSheet(caption));
        dock("dockWidget_CATCW")->setStyleSheet(view::cwDockStyleSheet(m_fontLevel));
        const QList<std::pair<QAction *, QString>> levelActions{{action("actionfontsmall"), "4"},
                                                                 {action("actionfontnormal"), "5"},
                                                                 {action("actionfontbig"), "6"},
                                                                 {action("actionfontgiant"), "7"}};
        // Every entry is set, not just the chosen one, so the old tick goes away: level "5" ticks
        // actionfontnormal and unticks the other three.
        for (const auto &[entry, level] : levelActions)
            entry->setChecked(level == m_fontLevel);
    }
    m_window->update();
}

void ViewControl::UI_Helper_dockwind_status()
{
    // isHidden() tells whether the dock itself was hidden. isVisible() would also be false while
    // the window is not yet shown, and would untick docks that are about to appear.
    for (const auto &[entry, shownDock] : dockActions())
        entry->setChecked(!shownDock->isHidden());
}

void ViewControl::toggleDock(QAction *entry, QDockWidget *shownDock)
{
    // Read once before the change, as setVisible() reverses the answer. A hidden dock gives true,
    // so it is shown and its entry ticked.
    const bool show = shownDock->isHidden();
    shownDock->setVisible(show);
    entry->setChecked(show);
}

void ViewControl::menu_showmap()
{
    QDockWidget *map = dock("dockWidget_map");
    toggleDock(action("actionMap"), map);
    // The toggle has already happened, so this branch runs only when the map was just opened.
    if (!map->isHidden()) {
        // Cleared before the signal: the other way round would wipe a map that a directly
        // connected slot had just drawn.
        map->findChild<QLabel *>(QStringLiteral("label_map"))->clear();
        emit mapShown();
    }
}
void ViewControl::menu_timedock() { toggleDock(action("actiontimedock"), dock("dockWidget_clock")); }
void ViewControl::menu_showmapstats() { toggleDock(action("actionStatsdock"), dock("dockWidget_stats")); }
void ViewControl::menu_showpartial_widget() { toggleDock(action("actionPartialDock"), dock("dockWidget_partialcalls")); }
void ViewControl::menu_cwdock() { toggleDock(action("actionCWdock"), dock("dockWidget_CATCW")); }

void ViewControl::menu_view_dockallwindows()
{
    // Only the floating state changes, so a hidden dock stays hidden and the menu ticks remain
    // right.
    LOG_INFO("UI - dock in all windows called");
    // the CW dock keeps floating where the operator put it
    for (const char *name : {"dockWidget_map", "dockWidget_stats", "dockWidget_clock", "dockWidget_partialcalls"})
        dock(name)->setFloating(false);
}

void ViewControl::menu_showhelp()
{
    // a handbook address set by the club wins; otherwise the copy that came with the program
    if (!m_handbookUrl.isEmpty()) {
        QDesktopServices::openUrl(QUrl(m_handbookUrl));
        return;
    }
    // Relative to the working directory of the process, which need not be the folder of the
    // executable.
    const QString shipped = QDir::currentPath() + QStringLiteral("/handbook/Handbuch.md");
    if (!QFileInfo::exists(shipped)) {
        QMessageBox::information(m_window, QStringLiteral("Handbuch"),
                                 QStringLiteral("Das Handbuch wurde nicht gefunden:\n%1").arg(QDir::toNativeSeparators(shipped)));
        return;
    }
    // Allocated on the heap because show() returns at once and the dialog outlives this function.
    // It deletes itself when closed, or goes with the window, its parent.
    auto *dialog = new HandbookDialog(shipped, m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show(); // beside the window: the operator may log while reading
}

void ViewControl::menu_aboutbox()
{
    // Both values go into a single arg() call, so a percent sign in the address is not mistaken
    // for a placeholder.
    QMessageBox::about(m_window, QStringLiteral("Über Quillontrabeck"),
                       QStringLiteral("Quillontrabeck Version %1\n\nContest-Logprogramm für die TIRQ Notfunkübung "
                                      "und weitere Conteste.\n\nQuellcode: %2")
                           .arg(QLatin1String(QuillontrabeckVersion), m_sourceRepositoryUrl));
}

void ViewControl::menu_help_shortcuts()
{
    QMessageBox::information(m_window, QStringLiteral("Tastaturkürzel"), view::shortcutListText());
}

// Does nothing on other platforms, where the whole body is left out.
void ViewControl::Utils_Check_LinuxWindowComposer()
{
#ifdef Q_OS_LINUX
    // Without the variable the session type is unknown, so this is only logged and no box appears.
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
                                view::windowSystemWarningText(session), QMessageBox::Ok, m_window);
    box->setObjectName(QStringLiteral("windowSystemWarning"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns immediately, unlike exec(), which is why the box lives on the heap and frees
    // itself on closing.
    box->open();
#endif
}

bool ViewControl::eventFilter(QObject *watched, QEvent *event)
{
    // Testing the type first avoids the name lookups of dockActions() for every other event. The
    // tick is cleared outright and not read from the dock, which is not hidden yet when its close
    // event arrives here.
    if (event->type() == QEvent::Close) {
        for (const auto &[entry, shownDock] : dockActions()) {
            if (watched == shownDock)
                entry->setChecked(false);
        }
    }
    return QObject::eventFilter(watched, event); // never consumed: the dock still closes
}
