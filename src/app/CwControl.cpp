/*
 * Turns function keys, Insert and the CW panel's signals into messages, fills their placeholders
 * from the config and the entry fields, and hands them to CwKeying, which sends them through flrig
 * or the WinKeyer. One toggle opens and closes the WinKeyer link; the menu action, the delayed
 * autostart and a failed poll all call it, and whether m_winkeyer is set decides the direction.
 * While connected, a timer polls the keyer and passes its speed knob on to the panel. The two
 * dialogs write accepted values to the members and to the settings.
 */
#include "app/CwControl.h"

#include "base/Logging.h"
#include "rig/CwKeying.h"
#include "rig/CwMessages.h"
#include "rig/WinkeyerConnection.h"
#include "rig/WinkeyerProtocol.h"
#include "session/LogSession.h"
#include "session/Preferences.h"
#include "ui/CwPanel.h"
#include "ui/EntryPanel.h"
#include "ui/KeyboardFilter.h"
#include "ui/dialogs/CW_Keyer_Config.h"
#include "ui/dialogs/CW_Messages_Dialog.h"
#include "ui_window.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>


namespace {
const QString WinKeyerType = QStringLiteral("WinKeyer");
const QString TitleConnected = QStringLiteral("CW Makros (Verbunden mit WinKeyer)");
const QString TitleDisconnected = QStringLiteral("CW Makros (Nicht verbunden)");
constexpr int PollMs = 250;
} // namespace

CwControl::CwControl(const WindowParts &parts, std::function<CwSink *()> flrigKeyer, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
    , m_flrigKeyer(std::move(flrigKeyer))
    , m_scanPorts(&listports)
    , m_poll(new QTimer(this))
{
    const Preferences prefs = Preferences::read(m_parts.settings);
    m_keyerType = prefs.cwKeyerSelected;
    m_portSettings = prefs.cwWinKeyerSettings;
    m_winKeyerOnStartup = prefs.winKeyerAutoEnable;
    m_messages = prefs.cwMessages;

    // Both keyers are passed as callables, not pointers: m_winkeyer is created and destroyed with
    // each connection, so a pointer taken here would be null and a later one could go stale.
    m_keying = std::make_unique<CwKeying>(m_flrigKeyer, [this]() -> CwSink * { return m_winkeyer.get(); });
    m_keying->setKeyerType(m_keyerType);

    m_panel = new CwPanel(m_parts.ui.dockWidget_CATCW, this);
    m_panel->setObjectName(QStringLiteral("cwPanel"));
    m_panel->setMessages(m_messages);
    connect(m_panel, &CwPanel::fKeyPressed, this, &CwControl::sendFKeyMessage);
    connect(m_panel, &CwPanel::stopRequested, this, &CwControl::UI_Helper_SendCW_Stop);
    connect(m_panel, &CwPanel::speedChanged, this, &CwControl::UI_Helper_CWWPM_changed);
    connect(m_panel, &CwPanel::directMessage, this, &CwControl::UI_Helper_SendCW_message);

    m_poll->setInterval(PollMs);
    connect(m_poll, &QTimer::timeout, this, &CwControl::UI_Helper_WinKeyer_Potifeedback);

    connect(m_parts.ui.actionCW_Keyer_Setup, &QAction::triggered, this, &CwControl::UI_Helper_CW_Keyerconfig);
    connect(m_parts.ui.actionCW_MessagesDialog, &QAction::triggered, this, &CwControl::UI_Helper_CW_Makros);
    connect(m_parts.ui.actionWinKeyer_Autostart, &QAction::triggered, this,
            &CwControl::UI_Helper_Winkeyer_communication);
    connect(&m_parts.keys, &KeyboardFilter::keyAction, this, &CwControl::handleKey);

    // The delay lets the connect run from the event loop and not inside the constructor, since a
    // failure opens a modal box.
    if (m_keyerType == WinKeyerType && m_winKeyerOnStartup == 1)
        QTimer::singleShot(500, this, &CwControl::UI_Helper_Winkeyer_communication);
}

// Defaulted here because the header only forward-declares CwKeying and WinkeyerConnection, and
// unique_ptr needs the complete types to delete them.
CwControl::~CwControl() = default;

void CwControl::shutdown()
{
    // closing the window sends no Host Close: the port is simply released
    m_poll->stop();
    m_winkeyer.reset();
    m_wkConnected = false;
}

void CwControl::showStatus(const QString &text, int msecs)
{
    m_parts.window.statusBar()->showMessage(text, msecs);
}

// --- keying

cw::MessageValues CwControl::placeholderValues() const
{
    const Ui::MainWindow &ui = m_parts.ui;
    cw::MessageValues values;
    values.myCall = m_parts.session.config().value(QStringLiteral("Stationcall"));
    values.myExchange = m_parts.session.config().value(QStringLiteral("Mydistrict"));
    values.report = m_parts.entry.directReportEntry() ? ui.lineEdit_QSORSTS->text() : ui.comboBox_QSORSTS->currentText();
    values.yourExchange = ui.lineEdit_districtdirect->text();
    values.otherCall = ui.lineEdit_Othercall->text();
    return values;
}

void CwControl::UI_Helper_SendCW_message(const QString &message)
{
    // Function keys, Insert and the panel's direct messages all end here, so values taken from the
    // entry fields are upper-cased too.
    m_keying->send(message.toUpper());
}

void CwControl::sendFKeyMessage(int n)
{
    // Entries count from 1 and the list from 0, so entry 1 is read at index 0. value() gives an
    // empty text when the stored list is too short, where at() would be out of range.
    const QString entry = m_messages.value(cw::entryForKey(n, m_panel->isRun()) - 1);
    UI_Helper_SendCW_message(cw::Utils_CW_Prepare_message(entry, placeholderValues()));
}

void CwControl::UI_Helper_InerstKeyPressed()
{
    if (m_parts.ui.lineEdit_districtdirect->text().isEmpty())
        return;
    // sent first, while the fields still hold the contact being logged
    UI_Helper_SendCW_message(
        cw::Utils_CW_Prepare_message(m_messages.value(cw::InsertEntry - 1), placeholderValues()));
    m_parts.entry.QSO_Add_new_contact();
}

void CwControl::UI_Helper_SendCW_Stop()
{
    m_keying->stop();
}

void CwControl::UI_Helper_CWWPM_changed(int wpm)
{
    m_keying->setSpeed(wpm);
}

// --- keys

void CwControl::handleKey(keyboard::Action action)
{
    using keyboard::Action;
    switch (action) {
    case Action::SendCwF1:
    case Action::SendCwF2:
    case Action::SendCwF3:
    case Action::SendCwF4:
    case Action::SendCwF5:
    case Action::SendCwF6:
    case Action::SendCwF7:
        // Relies on SendCwF1 to SendCwF7 being consecutive in the enum: SendCwF3 gives 2 + 1 = 3.
        sendFKeyMessage(int(action) - int(Action::SendCwF1) + 1);
        break;
    case Action::SendInsertAndLog:
        UI_Helper_InerstKeyPressed();
        break;
    case Action::RaiseWpm:
        // The step goes to the panel, which holds the shown speed; a change it signals reaches the
        // keyer through UI_Helper_CWWPM_changed.
        m_panel->stepSpeed(1);
        break;
    case Action::LowerWpm:
        m_panel->stepSpeed(-1);
        break;
    case Action::StopCw:
        UI_Helper_SendCW_Stop();
        break;
    case Action::SwitchRunSnp:
        m_panel->UI_Helper_CW_Switch_Run_SnP();
        break;
    default: // the entry tab and the QSO list take the other keys (wired by the window)
        break;
    }
}

// --- dialogs

void CwControl::UI_Helper_CW_Makros()
{
    CW_Messages_Dialog dialog(&m_parts.window);
    if (!dialog.setMessages(m_messages))
        LOG_INFO("Error addind CW messages to dialog");
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_parts.settings.setValue(prefkeys::CwKeyer, m_keyerType);
    m_messages = dialog.messages();
    m_parts.settings.setValue(prefkeys::CwMessages, m_messages);
    m_panel->setMessages(m_messages);
}

void CwControl::UI_Helper_CW_Keyerconfig()
{
    CW_Keyer_Config dialog(m_scanPorts, &m_parts.window);
    bool filled = dialog.setKeyerType(m_keyerType);
    // The call stands before the && so that it runs even when setKeyerType failed; the other order
    // would leave the port fields unfilled.
    filled = dialog.setPortSettings(m_portSettings) && filled;
    dialog.setAutoConnect(m_winKeyerOnStartup == 1);
    if (!filled)
        LOG_INFO("Error adding CW Keyer config to dialog");
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_keyerType = dialog.keyerType();
    m_keying->setKeyerType(m_keyerType);
    m_parts.settings.setValue(prefkeys::CwKeyer, m_keyerType);
    // The ports are used only when connecting, so an open link keeps its old ones until it is
    // closed and opened again.
    m_portSettings = dialog.portSettings();
    m_parts.settings.setValue(prefkeys::WinKeyerSettings, m_portSettings);
    LOG_INFO("CW_WinKeyer_Settings {}", m_portSettings.join(QLatin1Char(' ')));
    m_winKeyerOnStartup = dialog.autoConnect() ? 1 : 0;
    m_parts.settings.setValue(prefkeys::WinKeyerAutoEnable, m_winKeyerOnStartup);
}

// --- the WinKeyer link

void CwControl::UI_Helper_Winkeyer_communication()
{
    LOG_INFO("Starting communication to WinKeyer");
    // An open link is closed whatever keyer type is selected now, so a type changed in the dialog
    // cannot leave the port held. With no link and another type, the action is unchecked again, as
    // the click may have checked it.
    if (m_winkeyer)
        winkeyerDisconnect();
    else if (m_keyerType == WinKeyerType)
        winkeyerConnect();
    else
        m_parts.ui.actionWinKeyer_Autostart->setChecked(false);
}

void CwControl::winkeyerConnect()
{
    // Six values are read with at() below, which needs every index to exist.
    if (m_portSettings.size() != 6) {
        winkeyerFailed(QStringLiteral("WinKeyer settings hold %1 values instead of 6").arg(m_portSettings.size()));
        return;
    }
    // The stored order differs from the constructor's: index 4 is passed before index 3, so
    // neither side can be reordered alone.
    m_winkeyer = std::make_unique<WinkeyerConnection>(m_portSettings.at(0), m_portSettings.at(1), m_portSettings.at(2),
                                                      m_portSettings.at(4), m_portSettings.at(3), m_portSettings.at(5));
    // The port must be open before the keyer can be addressed through it. A failure at either
    // stage drops the connection in winkeyerFailed, so m_winkeyer stays set only when both
    // succeeded.
    const WinkeyerConnection::Result opened = m_winkeyer->OpenSerial();
    LOG_INFO("{}", opened.text);
    if (!opened.ok) {
        winkeyerFailed(opened.text);
        return;
    }
    const WinkeyerConnection::Result hostOpen = m_winkeyer->WK_Open();
    LOG_INFO("{}", hostOpen.text);
    if (!hostOpen.ok) {
        winkeyerFailed(hostOpen.text);
        return;
    }
    // the keyer keeps its own speed until the box or the knob changes
    m_panel->setTitle(TitleConnected);
    m_parts.ui.actionWinKeyer_Autostart->setChecked(true);
    m_parts.ui.actionWinKeyer_Autostart->setText(QStringLiteral("WinKeyer trennen"));
    m_poll->start();
    m_wkConnected = true;
}

void CwControl::winkeyerFailed(const QString &reason)
{
    LOG_WARNING("{}", reason);
    // the port is released before the box waits for the operator
    m_winkeyer.reset();
    m_poll->stop();
    m_wkConnected = false;
    m_panel->setTitle(TitleDisconnected);
    m_parts.ui.actionWinKeyer_Autostart->setChecked(false);
    LOG_INFO("Winkeyer connection disruped");
    // The box runs its own event loop, so timers can fire while it waits; the state is therefore
    // reset above. value(0) also copes with an empty settings list, which the size check in
    // winkeyerConnect sends here.
    QMessageBox::warning(&m_parts.window, QStringLiteral("Verbindung zu Winkeyer"),
                         QStringLiteral("Verbindung zu Winkeyer auf Anschluss %1 fehlgeschlagen. Überprüfe "
                                        "Porteinstellungen und Zugriffsrechte. Möglicherweise nutzt eine andere "
                                        "Software bereits diese Verbindung?")
                             .arg(m_portSettings.value(0)),
                         QMessageBox::Ok);
}

void CwControl::winkeyerDisconnect()
{
    LOG_INFO("WinKeyer is active- stopping it");
    m_poll->stop();
    // Needs m_winkeyer to be set, which the toggle checks. An error is only logged and the port is
    // released all the same, as this also runs after the keyer was lost.
    const QString error = m_winkeyer->WK_Close();
    if (!error.isEmpty())
        LOG_ERROR("{}", error);
    m_winkeyer.reset();
    LOG_INFO("Winkeyer connection closed gracefully");
    m_parts.ui.actionWinKeyer_Autostart->setChecked(false);
    m_parts.ui.actionWinKeyer_Autostart->setText(QStringLiteral("WinKeyer verbinden"));
    m_wkConnected = false;
    m_panel->setTitle(TitleDisconnected);
}

void CwControl::UI_Helper_WinKeyer_Potifeedback()
{
    if (!m_winkeyer)
        return;
    const WinkeyerConnection::Status status = m_winkeyer->WK_ReadStatus();
    if (status.error.isEmpty()) {
        if (status.knob)
            m_panel->setSpeed(winkeyer::knobToWpm(*status.knob));
        return;
    }
    LOG_WARNING("WinKeyer update thread lost connection{}", status.error);
    showStatus(QStringLiteral("Verbindung zu WinKeyer verloren"), 10000);
    // m_winkeyer is still set, so the toggle takes the disconnect branch: polling stops, the port
    // is released and no reconnect is tried.
    UI_Helper_Winkeyer_communication();
}
