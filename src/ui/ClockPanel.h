#pragma once

#include <QObject>
#include <QString>

class LogSession;
class QDateTime;
class QLabel;
class QWidget;

// The clock dock: the contest's name, the UTC time and how far the contest period is.
class ClockPanel : public QObject {
    Q_OBJECT
public:
    // `root` is dockWidget_clock of the window form.
    ClockPanel(QWidget *root, LogSession &session, QObject *parent = nullptr);

    void showContestName();
    // The time as "HH:mm:ss"; a status text that is empty leaves the last one shown.
    void showTime(const QDateTime &nowUtc, const QString &contestStatusText);
    // After a font level change: the clock keeps the width its widest time needs,
    // so the dock is never narrower than the time it shows.
    void fitToFont();

private:
    LogSession &m_session;
    QLabel *m_contestName;
    QLabel *m_clock;
    QLabel *m_contestTimer;
};
