/*
 * Lets the operator choose the CW keyer and, for the WinKeyer, its serial settings, which go in
 * and out as plain texts. Both the device box and the scan button lead to keyertypeselected, which
 * refills the port list and shows or hides the serial widgets. A caller restoring stored values
 * must set the keyer type before the port settings: a change of type rebuilds the port list, and a
 * port can be selected only once it is listed.
 */
#include "ui/dialogs/CW_Keyer_Config.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// The box has no parent yet; the dialog becomes its owner when the layouts are joined. With items
// given, the first one is current.
QComboBox *combo(const QString &objectName, const QStringList &items = {})
{
    auto *box = new QComboBox;
    box->setObjectName(objectName);
    box->addItems(items);
    return box;
}

// The match is exact and case-sensitive, so "winkeyer" does not find "WinKeyer". When nothing
// matches, the box stays as it was.
bool select(QComboBox *box, const QString &text)
{
    const int index = box->findText(text);
    if (index < 0)
        return false;
    box->setCurrentIndex(index);
    return true;
}

} // namespace

CW_Keyer_Config::CW_Keyer_Config(std::function<QStringList()> scanPorts, QWidget *parent)
    : QDialog(parent)
    , m_scanPorts(std::move(scanPorts))
    , m_device(combo(QStringLiteral("select_cw_device"), {QStringLiteral("flRig"), QStringLiteral("WinKeyer")}))
    , m_header(new QLabel(QStringLiteral("WinKeyer Port und Einstellungen")))
    , m_scan(new QPushButton(QStringLiteral("Aktualisiere Ports")))
    , m_port(combo(QStringLiteral("Combobox_winkeyerport")))
    , m_rate(combo(QStringLiteral("Combobox_winkeyerrate"),
                   {"1200", "1800", "2400", "4800", "9600", "19200", "38400", "57600", "115200"}))
    , m_bytesize(combo(QStringLiteral("Combobox_winkeyerbytesize"), {"EIGHTBITS", "SEVENBITS", "SIXBITS", "FIVEBITS"}))
    , m_parity(combo(QStringLiteral("Combobox_winkeyerparity"),
                     {"PARITY_NONE", "PARITY_EVEN", "PARITY_ODD", "PARITY_MARK", "PARITY_SPACE"}))
    , m_stopbit(combo(QStringLiteral("Combobox_winkeyerStopBit"),
                      {"STOPBITS_ONE", "STOPBITS_ONE_POINT_FIVE", "STOPBITS_TWO"}))
    , m_flow(combo(QStringLiteral("Combobox_winkeyerHWflow"), {"None", "DSRDTR", "RTSCTS"}))
    , m_autoConnect(new QCheckBox(QStringLiteral("Beim Programmstart automatisch mit WinKeyer verbinden")))
{
    setWindowTitle(QStringLiteral("CW Keyer Verbindung"));
    m_header->setObjectName(QStringLiteral("winkeyerheaderlabel"));
    m_scan->setObjectName(QStringLiteral("Pushbutton_Scan_Ports"));
    m_autoConnect->setObjectName(QStringLiteral("WinKeyerautoconnect"));
    // the WinKeyer's own settings: 1200 baud, 8N2, no flow control
    select(m_bytesize, QStringLiteral("EIGHTBITS"));
    // The stop bits need this call because their wanted value is last in the list. Baud rate,
    // parity and flow control rely on their first items, 1200, PARITY_NONE and None, so reordering
    // those lists changes the defaults.
    select(m_stopbit, QStringLiteral("STOPBITS_TWO"));

    auto *layout = new QVBoxLayout(this);
    // Ties the dialog to its size hint, so it shrinks and grows as the serial widgets are hidden
    // and shown; the operator cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(new QLabel(QStringLiteral("CW Geräte Auswahl / Einstellungen:")));
    layout->addWidget(new QLabel(QStringLiteral("Sende CW über Methode:")));
    layout->addWidget(m_device);
    layout->addWidget(m_header);
    auto *row = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{m_scan, m_rate, m_parity, m_flow})
        left->addWidget(w);
    auto *right = new QVBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{m_port, m_bytesize, m_stopbit, m_autoConnect})
        right->addWidget(w);
    row->addLayout(left);
    row->addLayout(right);
    layout->addLayout(row);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(m_device, &QComboBox::currentTextChanged, this, &CW_Keyer_Config::keyertypeselected);
    connect(m_scan, &QPushButton::clicked, this, &CW_Keyer_Config::keyertypeselected);
    // Neither signal has fired for the initial device, flRig, so the first call is made by hand;
    // without it the dialog would open with the serial widgets visible.
    keyertypeselected();
}

void CW_Keyer_Config::keyertypeselected()
{
    const bool winkeyer = m_device->currentText() == QLatin1String("WinKeyer");
    // Cleared before each scan so names do not pile up. A rescan therefore also drops the selected
    // port and falls back to the first one found.
    m_port->clear();
    // With no scan function the else branch runs for the WinKeyer too: its widgets appear, but the
    // port list stays empty and the auto-connect is unticked.
    if (winkeyer && m_scanPorts)
        m_port->addItems(m_scanPorts());
    else
        m_autoConnect->setChecked(false);
    for (QWidget *w : std::initializer_list<QWidget *>{m_header, m_scan, m_port, m_rate, m_bytesize, m_parity,
                                                       m_stopbit, m_flow, m_autoConnect})
        w->setVisible(winkeyer);
}

bool CW_Keyer_Config::setKeyerType(const QString &type)
{
    return select(m_device, type);
}

bool CW_Keyer_Config::setPortSettings(const QStringList &settings)
{
    // A list of the wrong length gives false, yet the entries it has are still applied. Past its
    // end, value(i) yields an empty text, which the fixed lists do not contain, so those boxes
    // keep their item.
    bool all = settings.size() == 6;
    // Stop bits come before parity here, unlike in the member order. portSettings returns the same
    // order, and the two must change together. A missing port alone leaves the result true.
    QComboBox *boxes[] = {m_port, m_rate, m_bytesize, m_stopbit, m_parity, m_flow};
    for (int i = 0; i < 6; ++i) {
        // a port no longer present keeps the first port found
        if (!select(boxes[i], settings.value(i)) && boxes[i] != m_port)
            all = false;
    }
    return all;
}

void CW_Keyer_Config::setAutoConnect(bool on)
{
    m_autoConnect->setChecked(on);
}

QString CW_Keyer_Config::keyerType() const
{
    return m_device->currentText();
}

// Hidden boxes are read as well, so with flRig chosen the port is empty while the other five still
// carry their values.
QStringList CW_Keyer_Config::portSettings() const
{
    return {m_port->currentText(),     m_rate->currentText(),   m_bytesize->currentText(),
            m_stopbit->currentText(), m_parity->currentText(), m_flow->currentText()};
}

bool CW_Keyer_Config::autoConnect() const
{
    return m_autoConnect->isChecked();
}
