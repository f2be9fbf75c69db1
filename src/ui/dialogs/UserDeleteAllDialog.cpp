/*
 * Asks for a typed confirmation before all contacts are deleted and reports the answer; the
 * deletion itself is not done here. The constructor builds the widgets and wires the code field to
 * checkSafetyCode(), which recolours the field and switches the OK button whenever the text
 * changes. The caller reads confirmed() once the dialog has closed.
 */
#include "ui/dialogs/UserDeleteAllDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QLabel *label(const QString &text, const QString &objectName)
{
    auto *l = new QLabel(text);
    l->setObjectName(objectName);
    return l;
}

// The style's warning icon at 64 x 64; some styles ship it only smaller, and
// QIcon never scales up, so a smaller one is enlarged here.
QPixmap warningPixmap(QWidget *widget)
{
    const qreal ratio = widget->devicePixelRatioF();
    const QSize target = QSize(64, 64) * ratio;
    QPixmap pixmap = widget->style()
                         ->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, widget)
                         .pixmap(QSize(64, 64), ratio);
    // At a ratio of 1.5 the target is 96 x 96 device pixels, so a 48 x 48 icon is enlarged to
    // that. Setting the ratio on the result makes it take 64 x 64 logical pixels, the label's
    // fixed size.
    if (pixmap.size() != target) {
        pixmap = pixmap.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        pixmap.setDevicePixelRatio(ratio);
    }
    return pixmap;
}

} // namespace

UserDeleteAllDialog::UserDeleteAllDialog(const QString &message, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("UserDeleteAllDialog"));
    setWindowTitle(QStringLiteral("ACHTUNG: Wirklich alle QSO löschen ?"));

    auto *icon = new QLabel;
    icon->setObjectName(QStringLiteral("label_icon"));
    icon->setPixmap(warningPixmap(this));
    icon->setFixedSize(64, 64);

    auto *top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(label(QStringLiteral("Info: Der aktuelle Stand wird automatisch im Ordner /Autosave gespeichert."),
                         QStringLiteral("label_info")));

    m_code = new QLineEdit;
    m_code->setObjectName(QStringLiteral("lineEdit_safetycode"));
    // textChanged is not emitted for the initially empty field, so the starting colour and the
    // disabled OK button are set by hand.
    m_code->setStyleSheet(safetyCodeStyle(false));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setEnabled(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_code, &QLineEdit::textChanged, this, &UserDeleteAllDialog::checkSafetyCode);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_code);
    bottom->addWidget(buttons);

    // The labels, the field and the button box were made without a parent; this layout is
    // installed on the dialog, which thereby becomes their owner.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(label(message.isEmpty() ? defaultMessage() : message, QStringLiteral("label_message")));
    layout->addWidget(label(QStringLiteral("Zur Bestätigung bitte 'OK' (in Großbuchstaben) "),
                            QStringLiteral("label_hint1")));
    layout->addWidget(label(QStringLiteral("eingeben und dann den OK Knopf drücken"), QStringLiteral("label_hint2")));
    layout->addLayout(bottom);

    m_code->setFocus();
}

bool UserDeleteAllDialog::confirmed() const
{
    // result() is 0 (Rejected) until accept() runs. The text test also covers an accept() called
    // from code, which does not go through the OK button.
    return result() == QDialog::Accepted && isSafetyCode(m_code->text());
}

QString UserDeleteAllDialog::defaultMessage()
{
    return QStringLiteral("Wirklich alle QSO löschen?");
}

bool UserDeleteAllDialog::isSafetyCode(const QString &text)
{
    return text == QLatin1String("OK");
}

QString UserDeleteAllDialog::safetyCodeStyle(bool valid)
{
    return valid ? QStringLiteral("QLineEdit{background : lightgreen;}")
                 : QStringLiteral("QLineEdit{background : lightyellow;}");
}

void UserDeleteAllDialog::checkSafetyCode(const QString &text)
{
    const bool valid = isSafetyCode(text);
    // Colour and button follow one verdict: going from "OK" to "OKa" turns the field yellow and
    // disables the button again.
    m_code->setStyleSheet(safetyCodeStyle(valid));
    m_ok->setEnabled(valid);
}
