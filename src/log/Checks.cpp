/*
 * Connects the window to the duplicate and plausibility rules. The call list and the error marks
 * both bring logIndex up to date with the log before they read from it, as the index would
 * otherwise answer for an older state.
 */
#include "app/Quillontrabeck.h"
#include "log/DupeCheck.h"
#include "ui_window.h"

void Quillontrabeck::QSO_Update_DUPE_state()
{
    dupecheck::updateDupeState(QSOdict, contesttimes);
}

void Quillontrabeck::UI_update_calllistdock()
{
    QListWidget *list = ui->listWidget_partialcallsigns;
    // Repainting is held back while the list is refilled, so it must be switched on again on every
    // way out.
    list->setUpdatesEnabled(false);
    list->clear();
    logIndex.sync(QSOdict, logContext());
    const QVector<dupecheck::PartialCallLine> lines =
        dupecheck::partialCallLines(ui->lineEdit_Othercall->text(), logIndex, knownCallIndex);
    for (const dupecheck::PartialCallLine &line : lines) {
        // Passing the list as parent appends the item and makes the list its owner.
        auto *item = new QListWidgetItem(line.text, list);
        if (line.colour == dupecheck::PartialCallLine::Green) {
            item->setBackground(QColor(Qt::green));
            item->setForeground(QColor(Qt::black));
        } else if (line.colour == dupecheck::PartialCallLine::Yellow) {
            item->setBackground(QColor(Qt::yellow));
            item->setForeground(QColor(Qt::black));
        }
    }
    list->setUpdatesEnabled(true);
}

void Quillontrabeck::UI_Helper_Treeview_MarkErrors()
{
    logIndex.sync(QSOdict, logContext());
    // marking only adds colour; a rebuilt list has fresh, unmarked rows
    for (const dupecheck::ErrorMark &mark : logIndex.errorMarks()) {
        // An id without a row in the tree yields null and is skipped.
        if (QTreeWidgetItem *row = m_rowsById.value(mark.id))
            row->setBackground(mark.column, dupecheck::errorMarkColour(mark.column));
    }
}
