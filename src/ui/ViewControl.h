#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <utility>

class QAction;
class QDockWidget;
class QMainWindow;

// The View and Help menus of the window: font-size levels, the docks and their
// check marks, docking all windows, the handbook, the about and shortcut boxes
// and the window-system warning. It finds its actions and docks on the window
// by object name.
class ViewControl : public QObject {
    Q_OBJECT
public:
    ViewControl(QMainWindow *window, const QString &fontLevel, const QString &handbookUrl,
                const QString &sourceRepositoryUrl);

    const QString &fontLevel() const { return m_fontLevel; }

    void UI_Setfontsizesmall();
    void UI_Setfontsizenormal();
    void UI_Setfontsizebig();
    void UI_Setfontsizegiant();
    // Applies the current level's style sheets and ticks its menu entry.
    void UI_Updatefontsize();
    // Ticks each dock's menu entry while the dock is shown.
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

signals:
    // After a change of the font level: the panels measure their tables anew.
    void fontLevelChanged(const QString &level);
    // The map dock was shown again and needs a fresh rendering.
    void mapShown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setFontLevel(const QString &level);
    void toggleDock(QAction *action, QDockWidget *dock);
    QAction *action(const char *name) const;
    QDockWidget *dock(const char *name) const;
    QList<std::pair<QAction *, QDockWidget *>> dockActions() const;

    QMainWindow *m_window;
    QString m_fontLevel;
    QString m_handbookUrl;
    QString m_sourceRepositoryUrl;
};
