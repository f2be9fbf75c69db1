#include "ui/PartialCallsPanel.h"

#include "session/LogSession.h"
#include "stats/PartialCalls.h"
#include "ui/FormWidgets.h"

#include <QAbstractItemModel>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

namespace {

void paint(QListWidgetItem *item, partialcalls::PartialCallLine::Colour colour)
{
    if (colour == partialcalls::PartialCallLine::Plain) {
        // an invalid value drops the colour: the list's own colours again
        item->setData(Qt::BackgroundRole, QVariant());
        item->setData(Qt::ForegroundRole, QVariant());
        return;
    }
    item->setBackground(QColor(colour == partialcalls::PartialCallLine::Green ? Qt::green : Qt::yellow));
    item->setForeground(QColor(Qt::black));
}

} // namespace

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
    const QVector<partialcalls::PartialCallLine> lines =
        partialcalls::partialCallLines(typedText, m_session.logIndex(), m_session.knownCalls());
    const int wanted = int(lines.size());
    const int present = m_list->count();
    if (wanted == 0 && present == 0)
        return;

    // A keystroke can list thousands of lines. The rows already there are reused
    // (new text, new colour), missing ones are added in one insertion, surplus ones
    // removed in one removal. The view hears nothing of the single rows and lays
    // the list out once afterwards: row by row it would answer every change.
    m_list->setUpdatesEnabled(false);
    {
        const QSignalBlocker quiet(m_list->model());
        const int reused = std::min(wanted, present);
        for (int row = 0; row < reused; ++row) {
            QListWidgetItem *item = m_list->item(row);
            item->setText(lines.at(row).text);
            paint(item, lines.at(row).colour);
        }
        if (present > wanted)
            m_list->model()->removeRows(wanted, present - wanted);
        if (wanted > present) {
            QStringList texts;
            texts.reserve(wanted - present);
            for (int row = present; row < wanted; ++row)
                texts.append(lines.at(row).text);
            m_list->addItems(texts);
            for (int row = present; row < wanted; ++row) {
                if (lines.at(row).colour != partialcalls::PartialCallLine::Plain)
                    paint(m_list->item(row), lines.at(row).colour);
            }
        }
    }
    // the view forgets its rows, selection and scroll position, as after a refill
    m_list->reset();
    m_list->verticalScrollBar()->setValue(0);
    m_list->horizontalScrollBar()->setValue(0);
    m_list->setUpdatesEnabled(true);
}
