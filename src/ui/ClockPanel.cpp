#include "ui/ClockPanel.h"

#include "session/LogSession.h"
#include "ui/FormWidgets.h"

#include <QDateTime>
#include <QFontMetrics>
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
    const QFontMetrics metrics(m_clock->font());
    const QMargins margins = m_clock->contentsMargins();
    m_clock->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("00:00:00")) + margins.left() + margins.right()
                             + 2 * m_clock->margin() + metrics.averageCharWidth());
}
