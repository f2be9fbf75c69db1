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
    // After a font level change: the level's clock size is the largest the time
    // takes; where the dock is smaller the time shrinks to fit it instead of
    // pushing the dock, and the docks beside it, wider or taller.
    void fitToFont();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitTimeToRoom();

    LogSession &m_session;
    QLabel *m_contestName;
    QLabel *m_clock;
    QLabel *m_contestTimer;
    int m_levelPoints = 0; // the level's clock size, 0 before the first fit
};
