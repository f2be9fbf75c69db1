#include "ui/QsoListPanel.h"

#include "base/Logging.h"
#include "log/DupeCheck.h"
#include "session/LogSession.h"
#include "ui/FormWidgets.h"

#include <QHeaderView>
#include <QMenu>
#include <QTreeWidget>

#include <algorithm>

namespace {

// A row of the list. It shows the texts of the record it shares with the log
// instead of a copy of each (only the shown time is its own), which keeps a long
// log's list small. It never has children: the list's layout, which runs over
// every row after each appended contact, then skips asking each row for them.
class QsoRow : public QTreeWidgetItem {
public:
    QsoRow(const QsoRecord &record, const QString &contestDate)
        : m_record(record)
        , m_time(qso::displayTime(record.value(qso::Time), contestDate))
    {
        setFlags(flags() | Qt::ItemNeverHasChildren);
    }

    QVariant data(int column, int role) const override
    {
        if (!isText(column, role))
            return QTreeWidgetItem::data(column, role);
        return column == qso::Time ? m_time : m_record.value(column);
    }

    void setData(int column, int role, const QVariant &value) override
    {
        if (!isText(column, role)) {
            QTreeWidgetItem::setData(column, role, value);
            return;
        }
        QString &text = column == qso::Time ? m_time : m_record[column];
        if (text == value.toString())
            return;
        text = value.toString();
        emitDataChanged();
    }

private:
    bool isText(int column, int role) const
    {
        return (role == Qt::DisplayRole || role == Qt::EditRole) && column >= 0 && column < m_record.size();
    }

    QsoRecord m_record;
    QString m_time;
};

} // namespace

QsoListPanel::QsoListPanel(QWidget *root, LogSession &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_tree(form::widget<QTreeWidget>(root, QStringLiteral("treeWidget")))
{
    m_tree->setColumnHidden(qso::Id, true);
    // every row is one line of the same font: lets the list skip measuring 10,000 rows
    m_tree->setUniformRowHeights(true);

    // double-click and Ctrl+Return
    connect(m_tree, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *item) { emit editRequested(item->text(qso::Id)); });
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tree, &QWidget::customContextMenuRequested, this, &QsoListPanel::UI_Context_QSOItem_menu);
    m_tree->header()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tree->header(), &QWidget::customContextMenuRequested, this, &QsoListPanel::UI_Context_QSOListHeader);

    connect(&m_session, &LogSession::contactAdded, this, &QsoListPanel::addQsoListRow);
    connect(&m_session, &LogSession::logReset, this, &QsoListPanel::rebuildQsoList);
}

QsoRecord QsoListPanel::UI_Helper_QSO_timeformat(const QsoRecord &record) const
{
    return qso::displayRow(record, m_session.config().value(QStringLiteral("Contestdate")));
}

void QsoListPanel::addQsoListRow(const QsoRecord &record)
{
    auto *item = new QsoRow(record, m_session.config().value(QStringLiteral("Contestdate")));
    m_tree->addTopLevelItem(item);
    m_rowsById.insert(record.value(qso::Id), item);
    // columns sized while the list was empty fit only their captions: fit them to the first contact
    if (!m_hasStoredWidths && m_tree->topLevelItemCount() == 1) {
        for (int column = 0; column < qso::FieldCount; ++column)
            m_tree->resizeColumnToContents(column);
    }
    m_tree->scrollToBottom();
}

void QsoListPanel::clearQsoList()
{
    m_marksApplied = 0; // fresh rows carry no colour
    m_rowsById.clear();
    m_tree->clear();
}

void QsoListPanel::rebuildQsoList()
{
    const QString contestDate = m_session.config().value(QStringLiteral("Contestdate"));
    m_tree->setUpdatesEnabled(false);
    clearQsoList();
    QList<QTreeWidgetItem *> items;
    items.reserve(m_session.log().size());
    for (const QsoRecord &record : m_session.log().records()) {
        auto *item = new QsoRow(record, contestDate);
        m_rowsById.insert(record.value(qso::Id), item);
        items.append(item);
    }
    // plain text order of the display time; the list stays unsortable by the operator.
    // A log is nearly always kept in that order already, and the list's sort is stable,
    // so the sort (several milliseconds of a long log's restore) is skipped when it would move nothing.
    const auto earlier = [](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
        return a->text(qso::Time).compare(b->text(qso::Time)) < 0;
    };
    const bool inOrder = std::is_sorted(items.cbegin(), items.cend(), earlier);
    m_tree->addTopLevelItems(items);
    if (!inOrder)
        m_tree->sortItems(qso::Time, Qt::AscendingOrder);
    if (!m_hasStoredWidths) // no stored widths: every column fits what it shows
        fitColumnsToFont();
    m_tree->setUpdatesEnabled(true);
    m_tree->scrollToBottom();
}

void QsoListPanel::UI_Helper_Treeview_MarkErrors()
{
    // marking only adds colour; a rebuilt list has fresh, unmarked rows. While the
    // index was only appended to, the marks coloured before are still coloured and
    // only the new ones are added: a contact costs the same at any length of the log
    const LogIndex &index = m_session.logIndex();
    const QVector<dupecheck::ErrorMark> &marks = index.errorMarks();
    qsizetype first = 0;
    if (index.generation() == m_marksGeneration && marks.size() >= m_marksApplied)
        first = m_marksApplied;
    for (qsizetype i = first; i < marks.size(); ++i) {
        const dupecheck::ErrorMark &mark = marks.at(i);
        if (QTreeWidgetItem *row = m_rowsById.value(mark.id))
            row->setBackground(mark.column, dupecheck::errorMarkColour(mark.column));
    }
    m_marksGeneration = index.generation();
    m_marksApplied = marks.size();
}

void QsoListPanel::UI_Context_QSOItem_menu(const QPoint &point)
{
    const QTreeWidgetItem *item = m_tree->itemAt(point);
    if (!item)
        return;
    // the id, not the row: the menu's answer may come after a rebuild deleted the row
    const QString id = item->text(qso::Id);
    const QString call = item->text(qso::Callsign);
    QMenu menu(m_tree);
    menu.addAction(QStringLiteral("QSO mit %1 bearbeiten (Strg + Enter)").arg(call), this,
                   [this, id] { emit editRequested(id); });
    menu.addAction(QStringLiteral("QSO mit %1 löschen (Entf.)").arg(call), this,
                   [this, id] { emit deleteRequested(id); });
    menu.exec(m_tree->viewport()->mapToGlobal(point));
}

void QsoListPanel::UI_Context_QSOListHeader(const QPoint &point)
{
    const int column = m_tree->header()->logicalIndexAt(point);
    QMenu menu(m_tree);
    menu.addAction(QStringLiteral("Verstecke Spalte "), this, [this, column] { UI_Context_QSOlist_hide_column(column); });
    menu.addAction(QStringLiteral("Alle Spalten einblenden "), this, [this] { UI_Context_QSOlist_hide_column(-1); });
    menu.exec(m_tree->header()->mapToGlobal(point));
}

void QsoListPanel::UI_Context_QSOlist_hide_column(int column)
{
    if (column >= 0) {
        if (column != qso::Callsign) // the call sign always stays in view
            m_tree->setColumnHidden(column, true);
        return;
    }
    for (int i = 0; i < qso::FieldCount; ++i) {
        m_tree->setColumnHidden(i, i == qso::Id);
        if (i != qso::Id && m_tree->header()->sectionSize(i) == 0)
            m_tree->resizeColumnToContents(i);
    }
}

void QsoListPanel::fitColumnsToFont()
{
    for (int column = 0; column < qso::FieldCount; ++column)
        if (!m_tree->isColumnHidden(column))
            m_tree->resizeColumnToContents(column);
}

void QsoListPanel::restoreColumnWidths(const QVariantList &widths)
{
    m_hasStoredWidths = !widths.isEmpty();
    if (widths.isEmpty()) {
        for (int column = 0; column < qso::FieldCount; ++column)
            m_tree->resizeColumnToContents(column);
        return;
    }
    QHeaderView *header = m_tree->header();
    for (int column = 0; column < qso::FieldCount; ++column) {
        bool ok = false;
        const int width = column < widths.size() ? widths.at(column).toInt(&ok) : 0;
        if (!ok) {
            // widths already set stay
            LOG_WARNING("Setting QSO list columnswidth failed");
            return;
        }
        header->resizeSection(column, width);
    }
}

QVariantList QsoListPanel::columnWidths() const
{
    QVariantList widths;
    for (int column = 0; column < qso::FieldCount; ++column)
        widths.append(m_tree->header()->sectionSize(column));
    return widths;
}

QString QsoListPanel::selectedId() const
{
    const QList<QTreeWidgetItem *> selected = m_tree->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text(qso::Id);
}
