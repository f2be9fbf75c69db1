/*
 * Lets the operator alter a contact's time stamp through six number fields. Their values are cut
 * from the stored text by position, and a change in one of them makes rewriteNewTimestamp()
 * compose the text of the m_newStamp label afresh. That label is where the new stamp is kept:
 * newTimestamp() reads it back, and storedTimestamp() turns it into stored form after OK.
 */
#include "ui/dialogs/UserEditQSOTime.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QLabel *label(const QString &text, const QString &objectName)
{
    auto *l = new QLabel(text);
    l->setObjectName(objectName);
    return l;
}

QLabel *stampLabel(const QString &text, const QString &objectName)
{
    QLabel *l = label(text, objectName);
    l->setFont(QFont(QStringLiteral("Consolas"), 14));
    return l;
}

// `first` is the 0-based position of the part in the stored stamp; a part that
// is no number becomes 0 and the field clamps it to its minimum.
QSpinBox *numberField(const QString &objectName, int minimum, int maximum, const QString &stamp,
                      int first, int length)
{
    auto *field = new QSpinBox;
    field->setObjectName(objectName);
    field->setRange(minimum, maximum);
    // The range must be set before the value: a new QSpinBox spans 0 to 99 and would cut 2023 down
    // to 99. A stamp that is too short gives an empty part here, which also counts as 0.
    field->setValue(stamp.mid(first, length).toInt());
    return field;
}

} // namespace

UserEditQSOTime::UserEditQSOTime(const QString &storedTimestamp, QWidget *parent)
    : QDialog(parent), m_original(storedTimestamp)
{
    setObjectName(QStringLiteral("UserEditQSOTime"));
    setWindowTitle(QStringLiteral("QSO Datum und Zeit bearbeiten"));

    const QString shown = displayTimestamp(storedTimestamp);
    m_newStamp = stampLabel(shown, QStringLiteral("label_newtimestamp"));

    // In "2023-02-31 134501" the parts start at 0, 5, 8, 11, 13 and 15; hour, minute and second
    // follow each other without a separator.
    m_year = numberField(QStringLiteral("spinBox_year"), 2000, 9999, storedTimestamp, 0, 4);
    m_month = numberField(QStringLiteral("spinBox_month"), 1, 12, storedTimestamp, 5, 2);
    m_day = numberField(QStringLiteral("spinBox_day"), 1, 31, storedTimestamp, 8, 2);
    m_hour = numberField(QStringLiteral("spinBox_hour"), 0, 23, storedTimestamp, 11, 2);
    m_minute = numberField(QStringLiteral("spinBox_minute"), 0, 59, storedTimestamp, 13, 2);
    m_second = numberField(QStringLiteral("spinBox_second"), 0, 59, storedTimestamp, 15, 2);

    auto *fields = new QHBoxLayout;
    for (QSpinBox *field : {m_year, m_month, m_day, m_hour, m_minute, m_second}) {
        fields->addWidget(field);
        // connected after presetting, so the new stamp starts as the stored one
        connect(field, &QSpinBox::valueChanged, this, &UserEditQSOTime::rewriteNewTimestamp);
    }

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label(QStringLiteral("Aktueller Zeitstempel:"), QStringLiteral("label_currentcaption")));
    layout->addWidget(stampLabel(shown, QStringLiteral("label_currenttimestamp")));
    layout->addWidget(label(QStringLiteral("Neuer Zeitstempel: "), QStringLiteral("label_newcaption")));
    layout->addWidget(m_newStamp);
    layout->addWidget(label(QStringLiteral("Jahr-Monat-Tag Stunde:Minute:Sekunde"),
                            QStringLiteral("label_fieldorder")));
    layout->addLayout(fields);
    layout->addWidget(buttons);
}

QString UserEditQSOTime::storedTimestamp() const
{
    if (result() != QDialog::Accepted)
        return m_original;
    // Dropping the colons turns "2023-02-31 13:45:01" into "2023-02-31 134501". If no field was
    // changed, the label still holds the opening text, so a stamp in stored form comes back equal
    // to the original.
    return newTimestamp().remove(QLatin1Char(':'));
}

QString UserEditQSOTime::newTimestamp() const
{
    return m_newStamp->text();
}

QString UserEditQSOTime::formatTimestamp(int year, int month, int day, int hour, int minute, int second)
{
    const QChar zero(QLatin1Char('0'));
    // Each number is padded with zeros to its width, so month 2 gives "02". This is the same
    // layout that displayTimestamp() produces for the opening text.
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(year, 4, 10, zero)
        .arg(month, 2, 10, zero)
        .arg(day, 2, 10, zero)
        .arg(hour, 2, 10, zero)
        .arg(minute, 2, 10, zero)
        .arg(second, 2, 10, zero);
}

QString UserEditQSOTime::displayTimestamp(const QString &storedTimestamp)
{
    static const QRegularExpression stored(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{6}$"));
    if (!stored.match(storedTimestamp).hasMatch())
        return storedTimestamp;
    // For "2023-02-31 134501" the pieces are "2023-02-31 13", "45" and "01".
    return storedTimestamp.left(13) + QLatin1Char(':') + storedTimestamp.mid(13, 2) + QLatin1Char(':')
        + storedTimestamp.mid(15, 2);
}

void UserEditQSOTime::rewriteNewTimestamp()
{
    // All six fields are read each time, so a stamp that was shown as it is because of its form is
    // replaced as a whole by the first change.
    m_newStamp->setText(formatTimestamp(m_year->value(), m_month->value(), m_day->value(), m_hour->value(),
                                        m_minute->value(), m_second->value()));
}
