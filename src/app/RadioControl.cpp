/*
 * Keeps the log and a radio in step through flrig. Connecting tests the server, then creates a
 * connection, a CW keyer on top of it and a reader whose readings set the mode and band selectors;
 * in the other direction, band and mode changes on the entry tab are sent to the radio.
 * Disconnecting drops the reader first, then the keyer, then the connection. A generation number
 * keeps late readings of a stopped reader from reaching the selectors.
 */
#include "app/RadioControl.h"

#include "base/Logging.h"
#include "log/BandTable.h"
#include "rig/FlrigConnection.h"
#include "rig/FlrigKeyer.h"
#include "rig/FlrigRules.h"
#include "session/LogSession.h"
#include "session/Preferences.h"
#include "ui/EntryPanel.h"
#include "ui/dialogs/CATandCWSettingsDialog.h"

#include "ui_window.h"

#include <QComboBox>
#include <QDockWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>

RadioControl::RadioControl(const WindowParts &parts, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
{
    const Preferences prefs = Preferences::read(m_parts.settings);
    CATipv4adress = prefs.catIpv4Adress;
    CATport = prefs.catPort;
    CATcontrolOnStartup = prefs.catAutoEnable;

    connect(m_parts.ui.action_CAT_flRigconnect, &QAction::triggered, this, &RadioControl::UI_Helper_CAT_communication);
    connect(m_parts.ui.actionCATSettings, &QAction::triggered, this, &RadioControl::menu_CAT_settings);
    connect(&m_parts.entry, &EntryPanel::bandChanged, this, &RadioControl::tuneToBand);
    connect(&m_parts.entry, &EntryPanel::modeChanged, this, &RadioControl::sendMode);

    // The delayed call runs from the event loop, after the window has finished its constructor. By
    // then the CW control exists and is linked to connected(), which an immediate connect would
    // emit unheard.
    if (CATcontrolOnStartup == 1)
        QTimer::singleShot(300, this, &RadioControl::UI_Helper_CAT_communication);
}

RadioControl::~RadioControl()
{
    shutdown();
}

// Null until a connection is made and again after it is dropped. The caller must ask anew each
// time and not keep the pointer, because disconnecting destroys the keyer.
CwSink *RadioControl::flrigKeyer()
{
    return m_keyer.get();
}

// Ends the polling only; the connection and the keyer stay until a disconnect or the end of this
// object.
void RadioControl::shutdown()
{
    stopReader();
}

void RadioControl::stopReader()
{
    // Readings may still wait in the event queue when the thread stops. Raising the number makes
    // them stale: one from a reader started at 4 is dropped once the counter stands at 5.
    ++m_readerGeneration;
    ReadfromflRig::stopAndRelease(CATreader);
    CATreader = nullptr;
}

void RadioControl::UI_Helper_CAT_communication()
{
    // CATconnected decides and not the action's check mark, which a click has already flipped
    // before this slot runs.
    if (CATconnected)
        disconnectFromFlrig();
    else
        connectToFlrig();
}

void RadioControl::connectToFlrig()
{
    LOG_INFO("flrig communication started");
    // The connection stays local until every test has passed, so a failed attempt leaves the
    // members as they were. The tests stop at the first failure, and the features are not asked
    // for when the server does not answer.
    auto connection = std::make_unique<flRigConnection>(CATipv4adress, CATport);
    const bool usable = connection->testconnection() && connection->RighasFeature(QStringLiteral("rig.get_vfo"))
                        && connection->RighasFeature(QStringLiteral("rig.get_mode"));
    QAction *action = m_parts.ui.action_CAT_flRigconnect;
    if (!usable) {
        // The click may already have checked the action, so the mark is taken back here.
        action->setChecked(false);
        m_parts.ui.dockWidget_CATCW->setWindowTitle(dockTitleDisconnected());
        QMessageBox::warning(&m_parts.window, QStringLiteral("Verbindung zu flRig"),
                             QStringLiteral("Verbindung zu flRig IP %1:%2 abgebrochen oder nicht möglich. "
                                            "Oder Lesen von Frequenz oder Mode nicht unterstützt.")
                                 .arg(CATipv4adress, CATport),
                             QMessageBox::Ok);
        return;
    }
    LOG_INFO("{}", connection->featureSummary());
    flRigCommunicationObj = std::move(connection);
    // The keyer is built on the connection object, so that one has to be in its final place first
    // and outlive the keyer.
    m_keyer = std::make_unique<FlrigKeyer>(*flRigCommunicationObj);

    stopReader();
    CATreader = new ReadfromflRig(flRigCommunicationObj->geturl());
    // Read after stopReader() has raised the number. Taken before it, the value would never match,
    // and all readings of the new reader would be dropped.
    const int generation = m_readerGeneration;
    connect(CATreader, &ReadfromflRig::signal, this, [this, generation](const FreqMode &reading) {
        if (generation == m_readerGeneration)
            UI_Signal_CAT_Freq_Mode(reading);
    });
    CATreader->start();

    action->setChecked(true);
    action->setText(QStringLiteral("Trenne Verbindung"));
    m_parts.ui.dockWidget_CATCW->setWindowTitle(dockTitleConnected());
    // Set before the signal, so that its receivers find the connection in use. Until then
    // tuneToBand() and sendMode() return without sending.
    CATconnected = true;
    emit connected();
}

void RadioControl::disconnectFromFlrig()
{
    QAction *action = m_parts.ui.action_CAT_flRigconnect;
    action->setChecked(false);
    // the polling thread goes first: nothing may report into a dropped connection
    stopReader();
    // The keyer refers to the connection and therefore goes before it.
    m_keyer.reset();
    flRigCommunicationObj.reset();
    m_parts.ui.dockWidget_CATCW->setWindowTitle(dockTitleDisconnected());
    action->setText(QStringLiteral("Starte Verbindung zu flRig"));
    CATconnected = false;
}

void RadioControl::UI_Signal_CAT_Freq_Mode(const FreqMode &reading)
{
    const QString mode = flrig::logModeName(reading.second);
    // The message stays for two seconds and the reading is still processed: the mode selector
    // changes only if the contest lists the mode.
    if (mode == QLatin1String("ERROR"))
        m_parts.window.statusBar()->showMessage(QStringLiteral("Verbindung zu flRig unterbrochen"), 2000);

    const ContestDefinition &contest = m_parts.session.contest();
    // the mode first: a mode taken from the radio is sent back before the band changes
    if (contest.modes.contains(mode)) {
        const int index = m_parts.ui.comboBox_QSOmode->findText(mode);
        // findText() gives -1 for a missing entry, and setting that index would clear the
        // selector.
        if (index >= 0)
            m_parts.ui.comboBox_QSOmode->setCurrentIndex(index);
    }

    // the last frequency before the band selector: switching the band tunes to it
    const QString band = flrig::radioBand(m_parts.session.bandTable(), reading.first);
    if (band.isEmpty())
        return;
    // Stored for any band that is recognised, even one outside the contest; only the selector
    // below is limited to the contest's bands.
    m_parts.session.setLastFrequency(band, qint64(reading.first));
    const QString contestBand = flrig::contestBandFor(band, contest.bands);
    if (contestBand.isEmpty())
        return;
    const int index = m_parts.ui.comboBox_QSOband->findText(contestBand);
    if (index >= 0)
        m_parts.ui.comboBox_QSOband->setCurrentIndex(index);
}

void RadioControl::tuneToBand(const QString &band)
{
    if (!CATconnected || !flRigCommunicationObj)
        return;
    const BandTable &table = m_parts.session.bandTable();
    if (band.isEmpty() || !table.contains(band)) {
        LOG_WARNING("Setting freq via flrig failed");
        return;
    }
    const BandFrequencies row = table.frequencies(band);
    // A frequency used before wins over the default: with 0 and 7030000 the radio gets 7030000,
    // with 7012000 and 7030000 it returns to 7012000.
    const qint64 hertz = row.lastFrequency > 0 ? row.lastFrequency : row.defaultFrequency;
    flRigCommunicationObj->SetFrequency(double(hertz));
}

void RadioControl::sendMode(const QString &mode)
{
    if (!CATconnected || !flRigCommunicationObj)
        return;
    if (!flRigCommunicationObj->SetMode(mode))
        LOG_WARNING("Setting mode via flrig failed");
}

void RadioControl::menu_CAT_settings()
{
    CATandCWSettingsDialog dialog(
        [](const QString &address, int port) {
            // The dialog's test uses a connection of its own that ends with the call, so an open
            // connection is not replaced.
            flRigConnection probe(address, port);
            CATandCWSettingsDialog::TestResult result;
            result.connected = probe.testconnection();
            if (result.connected)
                result.version = probe.flRigGetVersion();
            return result;
        },
        &m_parts.window);
    dialog.setAddress(CATipv4adress);
    bool portIsNumber = false;
    // The port is kept as text. For a value such as 12a the flag stays false, and the dialog is
    // given neither the port nor the auto-connect setting.
    const int port = CATport.toInt(&portIsNumber);
    if (portIsNumber) {
        dialog.setPort(port);
        dialog.setAutoConnect(CATcontrolOnStartup == 1);
    } else {
        LOG_WARNING("Could not set CAT values");
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    // an open connection keeps its address; the new one counts from the next connect
    CATipv4adress = dialog.address();
    CATport = QString::number(dialog.port());
    // Stored as a number because the constructor connects at start only when it reads exactly 1.
    CATcontrolOnStartup = dialog.autoConnect() ? 1 : 0;
    m_parts.settings.setValue(prefkeys::CatAddress, CATipv4adress);
    m_parts.settings.setValue(prefkeys::CatPort, CATport);
    m_parts.settings.setValue(prefkeys::CatAutoEnable, CATcontrolOnStartup);
}
