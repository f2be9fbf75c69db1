/*
 * Edits the CW macros as one flat list of line edits spread over two tabs and a side column. The
 * constructor appends each field to m_fields as it creates it, and setMessages and messages go by
 * that position, so changing the order of creation would move stored texts to other keys. A text
 * passes through whole: the semicolon and the $ variables are not interpreted here.
 */
#include "ui/dialogs/CW_Messages_Dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Appends its seven fields to the shared list and names them by prefix and key number, so
// "cw_run_m" gives cw_run_m1 to cw_run_m7. The list only refers to the fields; the page owns them
// through its layout.
QWidget *macroPage(const QString &prefix, QList<QLineEdit *> &fields)
{
    auto *page = new QWidget;
    page->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    auto *layout = new QFormLayout(page);
    // Set explicitly because the default depends on the platform style, and some styles keep
    // fields at their preferred width.
    layout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    for (int n = 1; n <= 7; ++n) {
        auto *field = new QLineEdit;
        field->setObjectName(prefix + QString::number(n));
        fields << field;
        layout->addRow(QStringLiteral("F%1 Bez. ; Nachricht").arg(n), field);
    }
    return page;
}

// Selectable text lets the operator copy a variable name into a macro field.
QLabel *selectableLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

CW_Messages_Dialog::CW_Messages_Dialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("CW Makros bearbeiten."));
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(new QLabel(
        QStringLiteral("Mittels ; (Semikolon) kann die Beschriftung vom eigentlichen Text getrennt werden")));
    layout->addWidget(
        new QLabel(QStringLiteral("Für die Tasten F1 bis F7 können Definitionen jeweils für Run und S&P gemacht werden")));
    layout->addWidget(
        new QLabel(QStringLiteral("Mittels der $ Variablen lassen sich die CW Texte dynamisch mit Logdaten ergänzen")));

    auto *row = new QHBoxLayout;
    auto *tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("tabWidget_cwmacros"));
    tabs->setMinimumWidth(400);
    tabs->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    tabs->addTab(macroPage(QStringLiteral("cw_run_m"), m_fields), QStringLiteral("Run Makros"));
    // Must follow the Run page: the third SnP field then lands at index 7 + 2 = 9.
    tabs->addTab(macroPage(QStringLiteral("cw_snp_m"), m_fields), QStringLiteral("SnP Makros"));
    row->addWidget(tabs, 1);

    auto *column = new QVBoxLayout;
    column->addWidget(new QLabel(QStringLiteral("Belegung Einfügen-Taste:")));
    auto *insert = new QLineEdit;
    insert->setObjectName(QStringLiteral("cw_insertkey"));
    // Appended last, which gives the Insert key index 14.
    m_fields << insert;
    column->addWidget(insert);
    column->addWidget(new QLabel(QStringLiteral("Logged das QSO (wie Enter) und gibt dies")));
    column->addWidget(new QLabel(QStringLiteral("vorher als CW Text aus.")));
    column->addStretch(1);
    column->addWidget(new QLabel(QStringLiteral("Variablen:")));
    for (const char *text : {"$MYCALL = Mein Rufzeichen", "$OTHERCALL = Anderes Call (QSO Feld)",
                             "$MYEXCH = Mein Bezirk/Exchange", "$UREXCH = Bezirk/Exchange der anderen Station",
                             "$RST = RST-S", "$RSTCUT = RST-S 9 als Cutnumber N"})
        column->addWidget(selectableLabel(QString::fromUtf8(text)));
    row->addLayout(column);
    // The stretch hands spare height to the tabs and the side column, not to the hints above them.
    layout->addLayout(row, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

bool CW_Messages_Dialog::setMessages(const QStringList &messages)
{
    // Runs over the fields, not over the given list. With 14 entries the Insert field is emptied,
    // with 16 the last entry is ignored, and both return false.
    for (int i = 0; i < m_fields.size(); ++i)
        m_fields.at(i)->setText(messages.value(i));
    return messages.size() == m_fields.size();
}

QStringList CW_Messages_Dialog::messages() const
{
    QStringList list;
    // An empty field still adds an entry, so the positions hold. Only the ends are trimmed: blanks
    // around the semicolon stay.
    for (const QLineEdit *field : m_fields)
        list << field->text().trimmed();
    return list;
}
