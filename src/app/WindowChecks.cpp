/*
 * Shows check results in the window: duplicate states in the log, known calls matching the typed
 * one, and coloured error cells. The list and the marks bring logIndex up to date with QSOdict
 * first, as they read from it.
 */
#include "app/Quillontrabeck.h"
#include "stats/PartialCalls.h"
#include "log/DupeCheck.h"
#include "ui_window.h"

void Quillontrabeck::QSO_Update_DUPE_state()
{
    dupecheck::updateDupeState(QSOdict, contesttimes);
}

void Quillontrabeck::UI_update_calllistdock()
{
    QListWidget *list = ui->listWidget_partialcallsigns;
    // Painting stays off until the colours are set, so the list does not flicker.
    list->setUpdatesEnabled(false);
    list->clear();
    logIndex.sync(QSOdict, logContext());
    const QVector<partialcalls::PartialCallLine> lines =
        partialcalls::partialCallLines(ui->lineEdit_Othercall->text(), logIndex, knownCallIndex);
    // one insertion for all lines, then colour the few that carry a colour
    QStringList texts;
    texts.reserve(lines.size());
    for (const partialcalls::PartialCallLine &line : lines)
        texts.append(line.text);
    list->addItems(texts);
    for (int row = 0; row < lines.size(); ++row) {
        const auto colour = lines.at(row).colour;
        if (colour == partialcalls::PartialCallLine::Plain)
            continue;
        // Row and line numbers agree because the list was emptied before one text per line was
        // added.
        QListWidgetItem *item = list->item(row);
        item->setBackground(QColor(colour == partialcalls::PartialCallLine::Green ? Qt::green : Qt::yellow));
        item->setForeground(QColor(Qt::black));
    }
    list->setUpdatesEnabled(true);
}

void Quillontrabeck::UI_Helper_Treeview_MarkErrors()
{
    logIndex.sync(QSOdict, logContext());
    // marking only adds colour; a rebuilt list has fresh, unmarked rows
    for (const dupecheck::ErrorMark &mark : logIndex.errorMarks()) {
        // An id without a row gives a null pointer and is skipped.
        if (QTreeWidgetItem *row = m_rowsById.value(mark.id))
            row->setBackground(mark.column, dupecheck::errorMarkColour(mark.column));
    }
}
