/*
 * Moves a logged contact from the QSO list into the edit tab and back into QSOdict, deletes
 * contacts, and runs the list's context menus. edititemselected links these steps: opening a row
 * sets it, saving and deleting read it, and cancelling clears it. Saving and deleting both end by
 * refreshing the duplicate state, the autosave, the list and the statistics, so these follow
 * QSOdict.
 */
#include "base/Logging.h"
#include "app/Quillontrabeck.h"
#include "log/EntryRules.h"
#include "ui/dialogs/UserDeleteAllDialog.h"
#include "ui/dialogs/UserEditQSOTime.h"
#include "ui_window.h"

#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>

namespace {
// Selects `text` when the selector offers it; otherwise the selection stays.
void selectText(QComboBox *box, const QString &text)
{
    // findText compares the whole text with case, so "ssb" does not select "SSB"; a missing entry
    // gives -1.
    const int index = box->findText(text);
    if (index >= 0)
        box->setCurrentIndex(index);
}
} // namespace

void Quillontrabeck::QSO_Edit_Item(QTreeWidgetItem *item)
{
    if (!item)
        return;
    setEditTabShown(true);
    edititemselected = item;
    const QsoRecord record = QSOdict.value(item->text(qso::Id));
    // The at() calls below need a record with all fields, so a shorter one stops here.
    if (record.size() < qso::FieldCount)
        return;

    ui->checkBox_isdupe->setChecked(qso::isDupeMark(record.at(qso::Dupe)));
    ui->checkBox_QSLrequ_2->setChecked(qso::isQslMark(record.at(qso::QslRequest)));
    ui->lineEdit_Othercall_2->setText(record.at(qso::Callsign));
    selectText(ui->comboBox_QSOband_2, record.at(qso::Band));
    selectText(ui->comboBox_QSOmode_2, record.at(qso::Mode)); // may rebuild the report lists
    // The reports come after the mode because UI_Helper_RSTmodechanged empties and refills these
    // lists; a report chosen earlier would be lost.
    selectText(ui->comboBox_QSORSTS_2, record.at(qso::RstSent));
    selectText(ui->comboBox_QSORSTR_2, record.at(qso::RstReceived));
    selectText(ui->comboBox_operator_2, record.at(qso::Operator));
    // The same handler presets the direct-entry fields to 59 or 599, so the logged reports are
    // written after the mode too.
    ui->lineEdit_QSORSTS_2->setText(record.at(qso::RstSent));
    ui->lineEdit_QSORSTR_2->setText(record.at(qso::RstReceived));
    ui->lineEdit_OSOOEdisctrict_2->setText(record.at(qso::Exchange));
    ui->lineEdit_QSOcomment_2->setText(record.at(qso::Comment));
    ui->timeQSO_2->setText(record.at(qso::Time));
    ui->pushButton_editQSOtime->setText(QStringLiteral("Bearbeite Zeit"));
}

void Quillontrabeck::UI_Helper_EditQSOtime()
{
    // Accepting changes just the edit field; the record in QSOdict keeps its time until the edit
    // is saved.
    UserEditQSOTime dialog(ui->timeQSO_2->text(), this);
    if (dialog.exec() == QDialog::Accepted)
        ui->timeQSO_2->setText(dialog.storedTimestamp());
}

void Quillontrabeck::QSO_Edit_save_changes()
{
    if (!edititemselected)
        return;
    const bool direct = ui->actionRST_directentry->isChecked();
    // The values stand in the order of the qso field indices, and the row's own id is reused.
    // Typing "oe1abc-p" stores "OE1ABC/P".
    const QsoRecord record{
        edititemselected->text(qso::Id),
        ui->timeQSO_2->text(),
        ui->lineEdit_Othercall_2->text().toUpper().replace(QLatin1Char('-'), QLatin1Char('/')),
        ui->comboBox_QSOband_2->currentText(),
        ui->comboBox_QSOmode_2->currentText(),
        direct ? ui->lineEdit_QSORSTS_2->text() : ui->comboBox_QSORSTS_2->currentText(),
        direct ? ui->lineEdit_QSORSTR_2->text() : ui->comboBox_QSORSTR_2->currentText(),
        ui->lineEdit_OSOOEdisctrict_2->text().toUpper(),
        entry::cleanComment(ui->lineEdit_QSOcomment_2->text()),
        ui->comboBox_operator_2->currentText(),
        ui->checkBox_isdupe->isChecked() ? QStringLiteral("DUPE") : QString(),
        ui->checkBox_QSLrequ_2->isChecked() ? QStringLiteral("PLS") : QString(),
    };
    QSOdict.insert(record);
    QSO_Update_DUPE_state();
    autosavenow();
    rebuildQsoList();
    UI_Update_Statstable();
    // Ends the edit, so edititemselected does not keep pointing at a row from before the rebuild.
    QSO_Edit_Cancel();
}

void Quillontrabeck::QSO_Edit_Cancel()
{
    edititemselected = nullptr;
    setEditTabShown(false);
}

// A null item means the contact open in the edit tab; a given item takes precedence over it.
void Quillontrabeck::QSO_Del_Item(QTreeWidgetItem *item)
{
    QMessageBox question(QMessageBox::Question, QStringLiteral("QSO löschen?"),
                         QStringLiteral("Wirklich das QSO löschen?"), QMessageBox::Ok | QMessageBox::Cancel, this);
    question.setObjectName(QStringLiteral("deleteQuestion"));
    // Enter pressed by reflex cancels instead of deleting.
    question.setDefaultButton(QMessageBox::Cancel);
    const bool confirmed = question.exec() == QMessageBox::Ok;
    if (confirmed && item) {
        QSOdict.remove(item->text(qso::Id));
        // The edit ends before its row is removed, while the two pointers can still be compared.
        if (item == edititemselected)
            QSO_Edit_Cancel();
        removeQsoListRow(item);
    } else if (confirmed && edititemselected) {
        const QString id = edititemselected->text(qso::Id);
        setEditTabShown(false);
        LOG_INFO("deleting QSO# {}", id);
        QSOdict.remove(id);
        removeQsoListRow(edititemselected);
    }
    autosavenow();
    UI_Update_Statstable();
    // Whatever the exchange field holds now no longer counts as filled in automatically.
    exchangeautoset = false;
    QSO_Update_DUPE_state();
    rebuildQsoList();
    UI_Update_Statstable();
}

void Quillontrabeck::UI_Context_QSOItem_menu(const QPoint &point)
{
    // The point is in viewport coordinates, which is why the menu position below is mapped through
    // the viewport as well.
    QTreeWidgetItem *item = ui->treeWidget->itemAt(point);
    if (!item)
        return;
    const QString call = item->text(qso::Callsign);
    QMenu menu(this);
    menu.addAction(QStringLiteral("QSO mit %1 bearbeiten (Strg + Enter)").arg(call), this,
                   [this, item] { QSO_Edit_Item(item); });
    menu.addAction(QStringLiteral("QSO mit %1 löschen (Entf.)").arg(call), this, [this, item] { QSO_Del_Item(item); });
    menu.exec(ui->treeWidget->viewport()->mapToGlobal(point));
}

void Quillontrabeck::UI_Context_QSOListHeader(const QPoint &point)
{
    // The logical index stays with a column when the header is reordered, so it still matches the
    // qso field index.
    const int column = ui->treeWidget->header()->logicalIndexAt(point);
    QMenu menu(this);
    menu.addAction(QStringLiteral("Verstecke Spalte "), this, [this, column] { UI_Context_QSOlist_hide_column(column); });
    menu.addAction(QStringLiteral("Alle Spalten einblenden "), this, [this] { UI_Context_QSOlist_hide_column(-1); });
    menu.exec(ui->treeWidget->header()->mapToGlobal(point));
}

// A column of 0 or more hides that column; a negative one shows the columns again, apart from the
// internal id.
void Quillontrabeck::UI_Context_QSOlist_hide_column(int column)
{
    if (column >= 0) {
        if (column != qso::Callsign) // the call sign always stays in view
            ui->treeWidget->setColumnHidden(column, true);
        return;
    }
    for (int i = 0; i < qso::FieldCount; ++i) {
        ui->treeWidget->setColumnHidden(i, i == qso::Id);
        // A column that comes back with width 0 would still be invisible, so it is sized to its
        // contents.
        if (i != qso::Id && ui->treeWidget->header()->sectionSize(i) == 0)
            ui->treeWidget->resizeColumnToContents(i);
    }
}

bool Quillontrabeck::menu_clearallqso(const QString &message)
{
    UserDeleteAllDialog dialog(message, this);
    // Closing the dialog with OK is not enough; confirmed() must hold too, or the log stays and
    // the caller gets false.
    if (dialog.exec() != QDialog::Accepted || !dialog.confirmed())
        return false;
    LOG_WARNING("User confirmed delete QOS with OK");
    QSOdict.clear();
    clearQsoList();
    ui->treeWidget->scrollToBottom();
    UI_Update_Statstable();
    return true;
}

// Asks nothing, so the decision to discard the log must already have been made by the caller.
bool Quillontrabeck::menu_clearallqso_noakn()
{
    QSOdict.clear();
    clearQsoList();
    UI_Update_Statstable();
    return true;
}
