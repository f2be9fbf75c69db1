#pragma once

#include <QObject>
#include <QString>

#include <vector>

class LogSession;
class QListWidget;
class QListWidgetItem;
class QWidget;

// The partial-call dock: worked stations and known call signs that hold the
// call sign typed so far. The window routes the entry field's text here.
class PartialCallsPanel : public QObject {
    Q_OBJECT
public:
    // `root` is `dockWidget_partialcalls` or a widget holding its list.
    PartialCallsPanel(QWidget *root, const LogSession &session, QObject *parent = nullptr);
    ~PartialCallsPanel() override;

    // Refills the list for the call-sign field's text; 2 characters or fewer empty it.
    void UI_update_calllistdock(const QString &typedText);

private:
    const LogSession &m_session;
    QListWidget *m_list = nullptr;
    // Rows taken out of the list, kept for the next keystroke: the third typed
    // character lists thousands of call signs, and making that many rows anew
    // each time costs more than the keystroke may.
    std::vector<QListWidgetItem *> m_spareRows;
    int m_shown = 0; // rows this panel put into the list
};
