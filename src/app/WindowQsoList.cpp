/*
 * Keeps the QSO list widget in step with the log and can fill both with random contacts for load
 * tests. Every row is also entered in m_rowsById under its QSO id, so adding, removing and
 * clearing must change the widget and that index together. edititemselected points into the same
 * rows and is reset before its row is deleted.
 */
#include "app/Quillontrabeck.h"
#include "ui_window.h"

#include <QRandomGenerator>

QsoRecord Quillontrabeck::UI_Helper_QSO_timeformat(const QsoRecord &record) const
{
    return qso::displayRow(record, configdict.value(QStringLiteral("Contestdate")));
}

void Quillontrabeck::addQsoListRow(const QsoRecord &record)
{
    auto *item = new QTreeWidgetItem(UI_Helper_QSO_timeformat(record));
    ui->treeWidget->addTopLevelItem(item);
    m_rowsById.insert(record.value(qso::Id), item);
    ui->treeWidget->scrollToBottom();
}

void Quillontrabeck::clearQsoList()
{
    edititemselected = nullptr; // the rows it pointed to are gone
    m_rowsById.clear();
    ui->treeWidget->clear();
}

void Quillontrabeck::removeQsoListRow(QTreeWidgetItem *row)
{
    if (row == edititemselected)
        edititemselected = nullptr;
    // The id is read from the row's own text, so this has to come before the delete. Deleting the
    // item also takes it out of the tree widget.
    m_rowsById.remove(row->text(qso::Id));
    delete row;
}

void Quillontrabeck::rebuildQsoList()
{
    const QString contestDate = configdict.value(QStringLiteral("Contestdate"));
    // Repainting is held back until the list is complete; each path through this method must
    // switch it on again.
    ui->treeWidget->setUpdatesEnabled(false);
    clearQsoList();
    QList<QTreeWidgetItem *> items;
    items.reserve(QSOdict.size());
    for (const QsoRecord &record : QSOdict.records()) {
        auto *item = new QTreeWidgetItem(qso::displayRow(record, contestDate));
        m_rowsById.insert(record.value(qso::Id), item);
        items.append(item);
    }
    // The items are collected first and inserted in one call, then sorted, instead of the view
    // being updated row by row.
    ui->treeWidget->addTopLevelItems(items);
    // plain text order of the display time; the list stays unsortable by the operator
    ui->treeWidget->sortItems(qso::Time, Qt::AscendingOrder);
    if (QsoTreeviewHeaderWidthlist.isEmpty()) // no stored widths: the time must be readable
        ui->treeWidget->resizeColumnToContents(qso::Time);
    ui->treeWidget->setUpdatesEnabled(true);
    ui->treeWidget->scrollToBottom();
}

namespace {

// Random contacts on the entry tab's date, for load tests.
QsoRecord randomRecord(const QString &id, const QDate &date, const QStringList &bands,
                       const QStringList &modes, const QStringList &exchanges)
{
    auto *random = QRandomGenerator::global();
    auto pick = [random](const QStringList &from) {
        return from.isEmpty() ? QString() : from.at(random->bounded(int(from.size())));
    };
    // The upper bound of bounded() is exclusive: the digit runs from 1 to 9 and the suffix has 2
    // or 3 letters, giving calls such as OE3AB or OE7XYZ.
    QString call = QStringLiteral("OE") + QString::number(random->bounded(1, 10));
    const int suffixLength = random->bounded(2, 4);
    for (int i = 0; i < suffixLength; ++i)
        call += QChar(char('A' + random->bounded(26)));
    const QTime time(random->bounded(24), random->bounded(60), random->bounded(60));
    const QString mode = pick(modes);
    const bool twoDigit = QStringList{"SSB", "FM", "AM", "DV"}.contains(mode);
    const QString report = twoDigit ? QStringLiteral("59") : QStringLiteral("599");
    // The values are positional and must follow the field order of QsoRecord.
    return {id, date.toString(Qt::ISODate) + QLatin1Char(' ') + time.toString(QStringLiteral("HHmmss")),
            call, pick(bands), mode, report, report, pick(exchanges), QStringLiteral("Comment"),
            QString(), QStringLiteral("False"), QStringLiteral("False")};
}

} // namespace

void Quillontrabeck::debug_generate_many_QSO(int count)
{
    const QDate date = ui->timeQSO->dateTime().date();
    // nextId() is asked again after each insert, so it sees the contacts already added.
    for (int i = 0; i < count; ++i)
        QSOdict.insert(randomRecord(QSOdict.nextId(), date, bands, modes, districtlist));
    rebuildQsoList();
    autosavenow();
    UI_Update_Statstable();
}

// The same contacts, each appended as its own QSO list row the way logging adds
// them, so the window's per-contact path is loaded too.
void Quillontrabeck::debug_generate_many_QSO_wind(int count)
{
    const QDate date = ui->timeQSO->dateTime().date();
    for (int i = 0; i < count; ++i) {
        const QsoRecord record = randomRecord(QSOdict.nextId(), date, bands, modes, districtlist);
        addQsoListRow(record);
        QSOdict.insert(record);
    }
    autosavenow();
    UI_Update_Statstable();
}
