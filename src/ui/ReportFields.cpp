/*
 * Loads the report widgets of a tab for a mode and switches between selectors and text fields,
 * working only on the widgets handed in.
 */
#include "ui/ReportFields.h"

#include "log/EntryRules.h"

#include <QComboBox>
#include <QLineEdit>

namespace reportfields {

void fillForMode(const Widgets &widgets, int minRst, int maxRst, const QString &mode)
{
    const QStringList reports = entry::reportList(minRst, maxRst, mode);
    const QString preset = entry::isTwoDigitMode(mode) ? QStringLiteral("59") : QStringLiteral("599");
    for (QComboBox *list : {widgets.sentList, widgets.receivedList}) {
        // addItems() appends, so without clearing first a change of mode would stack the new
        // reports under the old ones.
        list->clear();
        list->addItems(reports);
    }
    widgets.sentField->setText(preset);
    widgets.receivedField->setText(preset);
}

void showDirectEntry(const Widgets &widgets, bool direct)
{
    widgets.sentList->setVisible(!direct);
    widgets.receivedList->setVisible(!direct);
    widgets.sentField->setVisible(direct);
    widgets.receivedField->setVisible(direct);
}

} // namespace reportfields
