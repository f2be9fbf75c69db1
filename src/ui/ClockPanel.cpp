#include "ui/ClockPanel.h"

#include "session/LogSession.h"
#include "ui/FormWidgets.h"

#include <QDateTime>
#include <QEvent>
#include <QLabel>

ClockPanel::ClockPanel(QWidget *root, LogSession &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_contestName(form::widget<QLabel>(root, QStringLiteral("label_contestname")))
    , m_clock(form::widget<QLabel>(root, QStringLiteral("label_clockdock")))
    , m_contestTimer(form::widget<QLabel>(root, QStringLiteral("label_contesttimer")))
{
    connect(&m_session, &LogSession::contestChanged, this, &ClockPanel::showContestName);
    showContestName();
    // the time asks for the room of the level's size and makes do with less
    m_clock->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_clock->installEventFilter(this);
}

void ClockPanel::showContestName()
{
    m_contestName->setText(m_session.contest().contestName);
}

void ClockPanel::showTime(const QDateTime &nowUtc, const QString &contestStatusText)
{
    m_clock->setText(nowUtc.toString(QStringLiteral("HH:mm:ss")));
    if (!contestStatusText.isEmpty())
        m_contestTimer->setText(contestStatusText);
}

void ClockPanel::fitToFont()
{
    m_clock->ensurePolished(); // the font of the level's style sheet
    m_levelPoints = m_clock->font().pointSize();
    fitTimeToRoom();
}

void ClockPanel::fitTimeToRoom()
{
    // before the window is shown the label has no size of its own yet
    if (m_levelPoints <= 0 || !m_clock->isVisible())
        return;
    const int margin = m_clock->margin();
    const QSize room = m_clock->contentsRect().marginsRemoved(QMargins(margin, margin, margin, margin)).size();
    form::fitLabelToRoom(m_clock, QStringLiteral("00:00:00"), room, m_levelPoints);
}

bool ClockPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_clock && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        fitTimeToRoom();
    return QObject::eventFilter(watched, event);
}
