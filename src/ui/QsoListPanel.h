#pragma once

#include "log/QsoLog.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantList>

class LogSession;
class QPoint;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// The QSO list `treeWidget`: one row per contact in log order, the time in
// display form, the id in the hidden column 0. It follows the log by itself;
// editing and deleting a row are only requested, by id, for the window to route.
class QsoListPanel : public QObject {
    Q_OBJECT
public:
    // `root` is the list itself or a widget holding it.
    QsoListPanel(QWidget *root, LogSession &session, QObject *parent = nullptr);

    void addQsoListRow(const QsoRecord &record);
    // Rows anew from the log: drops every error mark.
    void rebuildQsoList();
    // The record with its time stamp as the list shows it.
    QsoRecord UI_Helper_QSO_timeformat(const QsoRecord &record) const;
    // Colours the cells the log index finds implausible; part of the statistics refresh.
    void UI_Helper_Treeview_MarkErrors();

    void UI_Context_QSOItem_menu(const QPoint &point);
    void UI_Context_QSOListHeader(const QPoint &point);
    // Hides one column, or with -1 shows them all again.
    void UI_Context_QSOlist_hide_column(int column);

    // Stored widths from the preferences; an empty list sizes every column to its contents.
    void restoreColumnWidths(const QVariantList &widths);
    QVariantList columnWidths() const;
    // After a font level change: every shown column takes the width its texts need.
    void fitColumnsToFont();

    // The id of the first selected row, empty when none is selected.
    QString selectedId() const;

signals:
    void editRequested(const QString &id);
    void deleteRequested(const QString &id);

private:
    void clearQsoList();

    LogSession &m_session;
    QTreeWidget *m_tree = nullptr;
    // rows by id, so the error marks find their rows at once
    QHash<QString, QTreeWidgetItem *> m_rowsById;
    bool m_hasStoredWidths = false;
    // the error marks already coloured: index generation and count
    quint64 m_marksGeneration = 0;
    qsizetype m_marksApplied = 0;
};
