/*
 * Asks for the day of contacts logged afterwards and for the seconds by which the log time moves
 * on after each one. The day arrives as text and can be read back as a QDate or in the same text
 * form, so a stored result can preset the next dialog. Nothing is applied here; the values are
 * there for the caller to read.
 */
#include "ui/dialogs/ManualEntryDialog.h"

#include <QDateEdit>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Used for both reading and writing the stored day, so changing it would make days stored earlier
// unreadable. The operator sees a different format, day first.
const QString DateFormat = QStringLiteral("yyyy-MM-dd");

QLabel *wrappedLabel(const QString &text, const QString &objectName)
{
    auto *label = new QLabel(text);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    return label;
}
} // namespace

Dialog_Init_Customdateentry::Dialog_Init_Customdateentry(const QString &contestDate, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Dialog_Init_Customdateentry"));
    setWindowTitle(QStringLiteral("Nachträgliche Logeingabe - Einstellungen"));

    // contact times are UTC, so the fallback day is today's UTC date
    m_date = new QDateEdit(QDateTime::currentDateTimeUtc().date());
    m_date->setObjectName(QStringLiteral("dateEdit_Contestdate"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // An empty text or one in another format gives an invalid date, and the field then keeps the
    // UTC day set above.
    const QDate preset = QDate::fromString(contestDate, DateFormat);
    if (preset.isValid())
        m_date->setDate(preset);

    m_seconds = new QSpinBox;
    m_seconds->setObjectName(QStringLiteral("spinBox_SecondsIncrement"));
    // Sets the limits before the value, since a new spin box stops at 99. Typed or set values stay
    // between 5 seconds and 5 minutes.
    m_seconds->setRange(5, 300);
    m_seconds->setValue(5);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The fields and labels were created without a parent; adding them to this layout makes the
    // dialog their owner.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(wrappedLabel(QStringLiteral("Modus für nachträgliche bzw manuelle Logeingabe! \n"),
                                   QStringLiteral("label_Mode")));
    layout->addWidget(wrappedLabel(QStringLiteral("Übungsdatum festlegen:"), QStringLiteral("label_Date")));
    layout->addWidget(m_date);
    layout->addWidget(wrappedLabel(QStringLiteral("Nach jeder QSO Eingabe Logzeit um x Sekunden vorrücken:"),
                                   QStringLiteral("label_Seconds")));
    layout->addWidget(m_seconds);
    layout->addWidget(wrappedLabel(QStringLiteral("Beenden dieses Modus durch Anwählen von Menüleiste > "
                                                  "Einstellungen > Aktuelles Datum und Zeit verwenden"),
                                   QStringLiteral("label_Leave")));
    layout->addWidget(buttons);
    setMinimumWidth(380); // the long hints stay readable in few lines
}

QDate Dialog_Init_Customdateentry::date() const
{
    return m_date->date();
}

// Gives year, month and day with leading zeros, the form the constructor accepts.
QString Dialog_Init_Customdateentry::contestDate() const
{
    return m_date->date().toString(DateFormat);
}

int Dialog_Init_Customdateentry::secondsIncrement() const
{
    return m_seconds->value();
}
