/*
 * Builds the form for the flRig connection and tries the entered values through a function
 * supplied by the caller. The setters fill the fields and the getters read them back; nothing is
 * stored elsewhere, so Cancel has nothing to undo. A test shows its outcome on the button alone
 * and does not affect OK, which accepts the dialog whether or not a test has succeeded.
 */
#include "ui/dialogs/CATandCWSettingsDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

// An empty `test` is allowed; testconnection then reports no connection.
CATandCWSettingsDialog::CATandCWSettingsDialog(ConnectionTest test, QWidget *parent)
    : QDialog(parent)
    , m_test(std::move(test))
{
    setObjectName(QStringLiteral("CATandCWSettingsDialog"));
    setWindowTitle(QStringLiteral("CAT Einstellungen"));
    auto *layout = new QVBoxLayout(this);
    const auto addLabel = [this, layout](const QString &text) { layout->addWidget(new QLabel(text, this)); };

    addLabel(QStringLiteral("Für die CAT Steuerung muss die Software flRig installiert sein."));
    addLabel(QStringLiteral("flRig muss gestartet und zum Funkgerät passend konfiguriert sein."));
    addLabel(QStringLiteral("flRig kann auch auf einem anderen PC im Netzwerk laufen."));
    addLabel(QStringLiteral("Weitere Informationen im Benutzerhandbuch."));
    addLabel(QStringLiteral("Netzwerk IP Adresse zu flRig: "));
    m_address = new QLineEdit(this);
    m_address->setObjectName(QStringLiteral("ipv4address"));
    layout->addWidget(m_address);
    addLabel(QStringLiteral("Standard: 127.0.0.1 (localhost) = selber PC"));
    addLabel(QStringLiteral("xmlrpc Portnummer: "));
    m_port = new QSpinBox(this);
    m_port->setObjectName(QStringLiteral("catport"));
    // The range has to be set before a port is filled in: a new spin box ends at 99 and would cut
    // 12345 down to that.
    m_port->setRange(MinimumPort, MaximumPort);
    layout->addWidget(m_port);
    addLabel(QStringLiteral("Standard: 12345 (Windows) oder 7362 (Linux)"));
    m_testButton = new QPushButton(QStringLiteral("Teste Verbindung"), this);
    m_testButton->setObjectName(QStringLiteral("init_cat_button"));
    // the test must not be Return's default button: Return means OK
    m_testButton->setAutoDefault(false);
    layout->addWidget(m_testButton);
    m_autoConnect = new QCheckBox(QStringLiteral("Beim Programmstart automatisch mit flRig verbinden"), this);
    m_autoConnect->setObjectName(QStringLiteral("flrigautoconnect"));
    layout->addWidget(m_autoConnect);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(m_buttons);

    connect(m_testButton, &QPushButton::clicked, this, &CATandCWSettingsDialog::testconnection);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CATandCWSettingsDialog::setAddress(const QString &address)
{
    m_address->setText(address);
}

// The spin box clamps what it is given, so 0 becomes MinimumPort and port() stays within the
// range.
void CATandCWSettingsDialog::setPort(int port)
{
    m_port->setValue(port);
}

void CATandCWSettingsDialog::setAutoConnect(bool on)
{
    m_autoConnect->setChecked(on);
}

QString CATandCWSettingsDialog::address() const
{
    return m_address->text().trimmed();
}

int CATandCWSettingsDialog::port() const
{
    return m_port->value();
}

bool CATandCWSettingsDialog::autoConnect() const
{
    return m_autoConnect->isChecked();
}

// Calls the test directly and waits for it, so the dialog does not react to input until it
// returns. Without a test function the default TestResult is used, which turns the button red.
void CATandCWSettingsDialog::testconnection()
{
    // the field as typed; only OK trims what it stores
    const TestResult result = m_test ? m_test(m_address->text(), m_port->value()) : TestResult{};
    if (result.connected) {
        // The version is optional even on success, so it is checked before being read; without one
        // the button still turns green.
        m_testButton->setText(result.version ? QStringLiteral("Verbunden mit flRig Version: ") + *result.version
                                             : QStringLiteral("Verbunden mit flRig"));
        m_testButton->setStyleSheet(QStringLiteral("QPushButton{color : green;}"));
    } else {
        // Puts back the starting caption, or the version from an earlier success would stay on a
        // red button.
        m_testButton->setText(QStringLiteral("Teste Verbindung"));
        m_testButton->setStyleSheet(QStringLiteral("QPushButton{color : red;}"));
    }
}
