#pragma once

#include "stats/PartialCalls.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVector>

#include <vector>

class LogSession;
class QListWidget;
class QListWidgetItem;
class QWidget;

// The partial-call dock: worked stations and known call signs that hold the
// call sign typed so far. The window routes the entry field's text here.
//
// A short text lists thousands of lines, and a list widget takes almost a
// microsecond per row it gains or loses. A keystroke therefore shows the new
// lines at once in the rows already there and adds or takes out at most a few
// hundred rows; the rest follows in small steps while the window is idle, so the
// next key never waits for a long list. Rows still to go are blank meanwhile.
class PartialCallsPanel : public QObject {
    Q_OBJECT
public:
    // `root` is `dockWidget_partialcalls` or a widget holding its list.
    PartialCallsPanel(QWidget *root, const LogSession &session, QObject *parent = nullptr);
    ~PartialCallsPanel() override;

    // Refills the list for the call-sign field's text; 2 characters or fewer empty it.
    void UI_update_calllistdock(const QString &typedText);

    // True while rows are still being added or taken out after the last refill.
    bool isFilling() const { return m_idleStep.isActive(); }

private:
    // Adds or takes out up to `rows` rows towards m_lines; false when the list is complete.
    bool adjustRows(int rows);
    void continueFilling();

    const LogSession &m_session;
    QListWidget *m_list = nullptr;
    // the lines for the last text while rows are still missing or surplus
    QVector<partialcalls::PartialCallLine> m_lines;
    // Rows taken out of the list, kept for later: making a row anew costs more
    // than putting a kept one back.
    std::vector<QListWidgetItem *> m_spareRows;
    int m_shown = 0; // rows this panel put into the list
    QTimer m_idleStep;
};
