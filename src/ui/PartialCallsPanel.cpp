#include "ui/PartialCallsPanel.h"

#include "session/LogSession.h"
#include "stats/PartialCalls.h"
#include "ui/FormWidgets.h"

#include <QListWidget>

PartialCallsPanel::PartialCallsPanel(QWidget *root, const LogSession &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_list(form::widget<QListWidget>(root, QStringLiteral("listWidget_partialcallsigns")))
{
    // one line per call sign: thousands of lines without measuring each
    m_list->setUniformItemSizes(true);
}

void PartialCallsPanel::UI_update_calllistdock(const QString &typedText)
{
    m_list->setUpdatesEnabled(false);
    m_list->clear();
    const QVector<partialcalls::PartialCallLine> lines =
        partialcalls::partialCallLines(typedText, m_session.logIndex(), m_session.knownCalls());
    // one insertion for all lines, then colour the few that carry a colour
    QStringList texts;
    texts.reserve(lines.size());
    for (const partialcalls::PartialCallLine &line : lines)
        texts.append(line.text);
    m_list->addItems(texts);
    for (int row = 0; row < lines.size(); ++row) {
        const auto colour = lines.at(row).colour;
        if (colour == partialcalls::PartialCallLine::Plain)
            continue;
        QListWidgetItem *item = m_list->item(row);
        item->setBackground(QColor(colour == partialcalls::PartialCallLine::Green ? Qt::green : Qt::yellow));
        item->setForeground(QColor(Qt::black));
    }
    m_list->setUpdatesEnabled(true);
}
