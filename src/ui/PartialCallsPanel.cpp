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

PartialCallsPanel::~PartialCallsPanel()
{
    for (QListWidgetItem *row : m_spareRows)
        delete row;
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
    // (new text, new colour); surplus rows go to the spare rows, missing ones come
    // from there before new ones are made. The view hears nothing of the single
    // rows and lays the list out once afterwards: row by row it would answer every
    // change.
    m_list->setUpdatesEnabled(false);
    {
        const QSignalBlocker quiet(m_list->model());
        const int reused = std::min(wanted, present);
        for (int row = 0; row < reused; ++row) {
            QListWidgetItem *item = m_list->item(row);
            item->setText(lines.at(row).text);
            paint(item, lines.at(row).colour);
        }
        // from the end, so no row behind has to move
        for (int row = present - 1; row >= wanted; --row)
            m_spareRows.push_back(m_list->takeItem(row));
        for (int row = present; row < wanted; ++row) {
            QListWidgetItem *item = nullptr;
            if (m_spareRows.empty()) {
                item = new QListWidgetItem(lines.at(row).text);
            } else {
                item = m_spareRows.back();
                m_spareRows.pop_back();
                item->setText(lines.at(row).text);
            }
            paint(item, lines.at(row).colour);
            m_list->insertItem(row, item);
        }
    }
    // the view forgets its rows, selection and scroll position, as after a refill
    m_list->reset();
    m_list->verticalScrollBar()->setValue(0);
    m_list->horizontalScrollBar()->setValue(0);
    m_list->setUpdatesEnabled(true);
}
