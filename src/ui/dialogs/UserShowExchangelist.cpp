/*
 * Shows a district table as a list with an OK button that closes the dialog. The row texts come
 * from lines(), which is static and so can be used without a dialog.
 */
#include "ui/dialogs/UserShowExchangelist.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

UserShowExchangelist::UserShowExchangelist(const contest::DistrictTable &districts, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Liste"));
    resize(380, 400);
    auto *list = new QListWidget(this);
    list->setObjectName(QStringLiteral("listView_exchanges"));
    list->setFont(QFont(QStringLiteral("Consolas"), 14));
    list->addItems(lines(districts));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(list);
    layout->addWidget(buttons);
}

QStringList UserShowExchangelist::lines(const contest::DistrictTable &districts)
{
    QStringList lines;
    for (const QString &code : districts.codes()) {
        const contest::ExchangeEntry entry = districts.value(code);
        // The arg() call with three texts fills the places in one pass, so a "%1" inside a name
        // stays as it is. Rows keep the order of codes().
        lines.append(QStringLiteral("%1 : %2 (%3)").arg(code, entry.name, entry.stateCode));
    }
    return lines;
}
