// The radio through a real flrig (`flrig --test`, no radio attached): the calls
// against flrig itself, then the window following and tuning it, flrig gone
// and frozen while connected, and the settings dialog's test button.

#include "TestSupport.h"

#include "FlrigUnderTest.h"

#include "app/Quillontrabeck.h"
#include "app/RadioControl.h"
#include "log/BandTable.h"
#include "session/LogSession.h"
#include "rig/FlrigConnection.h"
#include "session/Preferences.h"
#include "ui/EntryPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>

using testsupport::child;

namespace {

// Title of the CW dock while there is no connection, expected both after disconnecting and after a
// failed attempt.
const QString Disconnected = QStringLiteral("CW Makros (Nicht verbunden)");
// Status bar text for a failed reading. It does not mean disconnected: the tests expect
// isConnected() to stay true while it shows.
const QString Lost = QStringLiteral("Verbindung zu flRig unterbrochen");

// Writes to the settings the program itself uses, so it has to run before the window or connection
// that should pick the values up.
void setCatPreferences(const QString &address, const QString &port)
{
    QSettings store(QStringLiteral("Quillontrabeck"), QStringLiteral("Quillontrabeck"));
    store.setValue(prefkeys::CatAddress, address);
    store.setValue(prefkeys::CatPort, port);
}

// Returns a port on which nothing listens any more, so that a connection attempt fails.
int closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort(); // closed again when the probe goes
}

} // namespace

// One flrig serves all tests and keeps its frequency and mode from one to the next, so a test sets
// the values it depends on. The window and the application folder are made anew for each test.
// Most tests act on one side, flrig or the window, and check the effect on the other; the waits
// with a timeout cover the reader's polling.
class TestFlrig : public QObject {
    Q_OBJECT
    FlrigUnderTest m_flrig;
    // Declared before the window, so that on destruction the window goes first and the folder it
    // may use goes after it.
    std::unique_ptr<testsupport::AppDir> m_appDir;
    std::unique_ptr<Quillontrabeck> m_window;

    // A window connected to the fixture's flrig, on band 80 and mode SSB.
    RadioControl *connectedWindow()
    {
        // The address has to be stored before connecting, since the connect call below takes no
        // parameters.
        setCatPreferences(QStringLiteral("127.0.0.1"), QString::number(m_flrig.port()));
        m_window = std::make_unique<Quillontrabeck>();
        m_window->show();
        auto *radio = child<RadioControl>(m_window.get(), "radioControl");
        if (!radio)
            return nullptr;
        // Tuned before connecting, so that the first reading already lies on 80 m and 3560000
        // becomes that band's last frequency.
        m_flrig.tune(3560000);
        // The same call connects and disconnects, depending on the current state. Its success is
        // not checked here, so callers test isConnected().
        radio->UI_Helper_CAT_communication();
        return radio;
    }

private slots:
    void initTestCase()
    {
        // When initTestCase() fails, QtTest runs none of the test functions, so a missing program
        // gives one clear failure.
        if (!FlrigUnderTest::available())
            QFAIL("flrig and Xvfb must be installed");
        const QString failure = m_flrig.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void init()
    {
        testsupport::clearPreferences();
        m_appDir = std::make_unique<testsupport::AppDir>();
    }

    // Runs after a failed test too, so the window is gone before init() replaces the application
    // folder.
    void cleanup() { m_window.reset(); }

    void connectionTestAndFeatures()
    {
        // The port is passed as a number here and as text in modeAndFrequencyOnFlrig(), which
        // covers both ways of constructing a connection.
        flRigConnection connection(QStringLiteral("127.0.0.1"), m_flrig.port());
        QVERIFY(connection.testconnection());
        QVERIFY(connection.IsConnected());
        for (const char *method : {"rig.get_vfo", "rig.get_mode", "rig.set_vfo", "rig.set_mode", "rig.cwio_text",
                                   "rig.cwio_set_wpm", "main.get_version"})
            QVERIFY2(connection.RighasFeature(QString::fromLatin1(method)), method);
        // The one call expected to be missing; cwCalls() shows what follows from that when sending
        // is to be stopped.
        QVERIFY(!connection.RighasFeature(QStringLiteral("rig.cwio_send")));
        QCOMPARE(connection.modes(), (QStringList{"LSB", "USB"}));
        QVERIFY(connection.featureSummary().endsWith(QStringLiteral(" Modes: LSB, USB")));
        QCOMPARE(connection.flRigGetVersion(), std::optional<QString>(QStringLiteral("1.4.7")));
    }

    void modeAndFrequencyOnFlrig_data()
    {
        QTest::addColumn<double>("hertz");
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("radioMode");
        // Each row starts from USB, so LSB proves that the mode was really switched, while USB in
        // the last two rows means it was left alone.
        QTest::newRow("SSB on 40 m is LSB") << 7060000.0 << "SSB" << "LSB";
        QTest::newRow("SSB on 20 m is USB") << 14101000.0 << "SSB" << "USB";
        QTest::newRow("mode flrig does not list changes nothing") << 7060000.0 << "FM" << "USB";
        QTest::newRow("CW where only CW is left to send") << 7060000.0 << "CW" << "USB";
    }
    void modeAndFrequencyOnFlrig()
    {
        QFETCH(double, hertz);
        QFETCH(QString, requested);
        QFETCH(QString, radioMode);
        // Sets the starting mode on flrig directly, because the previous row may have left it on
        // LSB.
        QVERIFY(m_flrig.call(QStringLiteral("rig.set_mode"), {QStringLiteral("USB")}));
        flRigConnection connection(QStringLiteral("127.0.0.1"), QString::number(m_flrig.port()));
        QVERIFY(connection.testconnection());
        // The frequency comes before the mode, since the sideband for SSB depends on it: 7060000
        // Hz expects LSB, 14101000 Hz expects USB.
        QVERIFY(connection.SetFrequency(hertz));
        QCOMPARE(m_flrig.vfo(), std::optional<double>(hertz));
        // Also true for a mode that flrig does not list, such as FM, so only the comparison on
        // flrig's side shows what happened.
        QVERIFY(connection.SetMode(requested));
        QCOMPARE(m_flrig.mode(), radioMode);
    }

    void cwCalls()
    {
        // No radio is attached, so this checks that the calls are accepted and not that anything
        // is keyed.
        flRigConnection connection(QStringLiteral("127.0.0.1"), m_flrig.port());
        QVERIFY(connection.testconnection());
        QVERIFY(connection.Set_WPM(30));
        QVERIFY(connection.SendCW(QStringLiteral("CQ TEST")));
        // flrig 1.4.7 has no rig.cwio_send: the stop cannot be sent
        QVERIFY(!connection.StopCWtoflRig());
    }

    // What one reading does to the selectors and the band table (no connection,
    // so nothing is sent back). The window starts on band 40 and mode CW.
    void followingOneReading_data()
    {
        QTest::addColumn<double>("hertz");
        QTest::addColumn<QString>("radioMode");
        QTest::addColumn<QString>("band");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("row");
        QTest::addColumn<qint64>("lastFrequency");
        QTest::addColumn<QString>("status");
        // The fraction is cut off and not rounded: 3560000.7 is kept as 3560000, where rounding
        // would give 3560001.
        QTest::newRow("LSB on 80 m") << 3560000.7 << "LSB" << "80" << "SSB" << "80" << qint64(3560000) << "";
        // The selector stays on its starting band 40, yet the mode follows and the band table
        // still records the frequency under 30.
        QTest::newRow("30 m is not a contest band") << 10120000.0 << "USB" << "40" << "SSB" << "30"
                                                    << qint64(10120000) << "";
        // One hertz above 7.2 MHz belongs to no band, so row 40 keeps its 0 and the selector does
        // not move.
        QTest::newRow("outside every band") << 7200001.0 << "CW-R" << "40" << "CW" << "40" << qint64(0) << "";
        // The two parts of a reading are taken separately: the band moves to 80 although FM leaves
        // the mode at CW.
        QTest::newRow("mode not in the contest") << 3700000.0 << "FM" << "80" << "CW" << "80" << qint64(3700000)
                                                 << "";
        // Neither selector moves and row 80 stays at 0; the only trace of the reading is the
        // status message.
        QTest::newRow("failed reading") << 0.0 << "ERROR" << "40" << "CW" << "80" << qint64(0) << Lost;
    }
    void followingOneReading()
    {
        QFETCH(double, hertz);
        QFETCH(QString, radioMode);
        QFETCH(QString, band);
        QFETCH(QString, mode);
        QFETCH(QString, row);
        QFETCH(qint64, lastFrequency);
        QFETCH(QString, status);
        m_window = std::make_unique<Quillontrabeck>();
        auto *bandBox = child<QComboBox>(m_window.get(), "comboBox_QSOband");
        auto *modeBox = child<QComboBox>(m_window.get(), "comboBox_QSOmode");
        // A fixed starting point, so that "unchanged" in the data rows has a definite value. An
        // entry that is not found would give index -1 and clear the selection.
        bandBox->setCurrentIndex(bandBox->findText(QStringLiteral("40")));
        modeBox->setCurrentIndex(modeBox->findText(QStringLiteral("CW")));
        // Removes any message from starting up, so that the comparison at the end sees only what
        // this reading caused.
        m_window->statusBar()->clearMessage();

        // Hands the reading in directly, without a reader thread, so the results can be compared
        // at once without waiting.
        child<RadioControl>(m_window.get(), "radioControl")->UI_Signal_CAT_Freq_Mode(FreqMode(hertz, radioMode));
        QCOMPARE(bandBox->currentText(), band);
        QCOMPARE(modeBox->currentText(), mode);
        // The row is named apart from the selector's band, because the two differ for a frequency
        // such as 10120000 Hz.
        QCOMPARE(m_window->session().bandTable().frequencies(row).lastFrequency, lastFrequency);
        QCOMPARE(m_window->statusBar()->currentMessage(), status);
    }

    // Tuned on flrig's side, the band selector follows once; the band table
    // keeps the frequency, and the indicators show the connection.
    void windowFollowsTheRadio()
    {
        RadioControl *radio = connectedWindow();
        QVERIFY(radio);
        QVERIFY(radio->isConnected());
        QVERIFY(radio->flrigKeyer());
        auto *action = child<QAction>(m_window.get(), "action_CAT_flRigconnect");
        QVERIFY(action->isChecked());
        QCOMPARE(action->text(), QString("Trenne Verbindung"));
        QCOMPARE(child<QDockWidget>(m_window.get(), "dockWidget_CATCW")->windowTitle(),
                 QString("CW Makros (Verbunden mit flRig)"));

        auto *band = child<QComboBox>(m_window.get(), "comboBox_QSOband");
        auto *entry = child<EntryPanel>(m_window.get(), "entryPanel");
        // The first reading arrives through the event loop, so the band is waited for and not
        // compared at once.
        QTRY_COMPARE(band->currentText(), QString("80"));
        // Attached only after the move to 80, so that the count below covers just the change that
        // follows.
        QSignalSpy bandChanges(entry, &EntryPanel::bandChanged);
        QVERIFY(m_flrig.tune(7123000));
        QTRY_COMPARE_WITH_TIMEOUT(band->currentText(), QString("40"), 5000);
        // Waits three more polling cycles, so that a selector jumping back and forth between
        // window and radio would show up as further band changes.
        QTest::qWait(3 * ReadfromflRig::CycleMs);
        QCOMPARE(bandChanges.size(), 1);
        // the band change sent the radio's own frequency back, not the band's default
        QCOMPARE(m_flrig.vfo(), std::optional<double>(7123000.0));

        // picking a band tunes the radio to that band's last frequency
        band->setCurrentIndex(band->findText(QStringLiteral("80")));
        // This is the frequency set in connectedWindow(). It is compared without waiting, so the
        // new frequency has to be sent before setCurrentIndex() returns.
        QCOMPARE(m_flrig.vfo(), std::optional<double>(3560000.0));

        // Called a second time while connected, so now it disconnects.
        radio->UI_Helper_CAT_communication();
        QVERIFY(!radio->isConnected());
        // The reader must be gone together with the connection, or polling would go on after the
        // disconnect.
        QVERIFY(!radio->reader());
        QVERIFY(!radio->flrigKeyer());
        QVERIFY(!action->isChecked());
        QCOMPARE(action->text(), QString("Starte Verbindung zu flRig"));
        QCOMPARE(child<QDockWidget>(m_window.get(), "dockWidget_CATCW")->windowTitle(), Disconnected);
    }

    // flrig ends while connected: the status bar says so, the window does not
    // hang, and after a restart the band follows the radio again.
    void flrigStoppedAndRestarted()
    {
        RadioControl *radio = connectedWindow();
        QVERIFY(radio && radio->isConnected());
        m_flrig.stop();
        QTRY_COMPARE_WITH_TIMEOUT(m_window->statusBar()->currentMessage(), Lost, 3000);
        auto *band = child<QComboBox>(m_window.get(), "comboBox_QSOband");
        QElapsedTimer clock;
        clock.start();
        // Picks whichever band is not shown, because setting the current index again would emit no
        // change and nothing would be sent to the missing flrig.
        band->setCurrentIndex(band->findText(band->currentText() == "40" ? "80" : "40"));
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
        // Losing flrig does not end the connection; that is why the band can follow again below
        // without connecting anew.
        QVERIFY(radio->isConnected());

        // Comes back on the same port, so the address held by the window is still right.
        const QString failure = m_flrig.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(m_flrig.tune(7050000));
        QTRY_COMPARE_WITH_TIMEOUT(band->currentText(), QString("40"), 5000);
        // The selector may already stand on 40 from the change made above, so only this second
        // move surely shows that readings arrive again.
        QVERIFY(m_flrig.tune(3700000));
        QTRY_COMPARE_WITH_TIMEOUT(band->currentText(), QString("80"), 5000);
    }

    // A frozen flrig takes connections but never answers: a call on the GUI
    // thread gives up, the polling reports the loss, and thawed it goes on.
    void flrigFrozen()
    {
        RadioControl *radio = connectedWindow();
        QVERIFY(radio && radio->isConnected());
        auto *band = child<QComboBox>(m_window.get(), "comboBox_QSOband");
        // Makes sure that picking 40 below is a real change and therefore causes a call to flrig.
        QTRY_COMPARE(band->currentText(), QString("80"));
        m_flrig.freeze();
        QElapsedTimer clock;
        clock.start();
        band->setCurrentIndex(band->findText(QStringLiteral("40")));
        // Taken right after the band change, before any event loop runs, so it measures only the
        // time the GUI thread was held up.
        const qint64 blocked = clock.elapsed();
        qInfo("GUI thread blocked %lld ms by a frozen flrig", blocked);
        QVERIFY2(blocked < 3000, qPrintable(QString::number(blocked)));
        QTRY_COMPARE_WITH_TIMEOUT(m_window->statusBar()->currentMessage(), Lost, 4000);

        m_flrig.thaw();
        // The selector stands on 40 by now, so its return to 80 has to come from a new reading.
        QVERIFY(m_flrig.tune(3650000));
        QTRY_COMPARE_WITH_TIMEOUT(band->currentText(), QString("80"), 5000);

        // closing the window while flrig is frozen must not hang either
        m_flrig.freeze();
        // Times the window's destructor, which has to end the polling even though flrig gives no
        // answer.
        clock.restart();
        m_window.reset();
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
        // The following tests share this flrig, so it must not stay suspended.
        m_flrig.thaw();
    }

    void connectFailsWithoutFlrig()
    {
        setCatPreferences(QStringLiteral("127.0.0.1"), QString::number(closedPort()));
        m_window = std::make_unique<Quillontrabeck>();
        m_window->show();
        QString boxText;
        // Queued before the action is triggered: the message box runs its own event loop inside
        // trigger(), and the timer fires there to read and close it.
        QTimer::singleShot(0, this, [&boxText] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            boxText = box->windowTitle() + QLatin1Char('|') + box->text();
            box->accept();
        });
        auto *action = child<QAction>(m_window.get(), "action_CAT_flRigconnect");
        action->trigger();
        // Only the start and the end are compared, since the port in use differs from run to run.
        QVERIFY(boxText.startsWith(QStringLiteral("Verbindung zu flRig|Verbindung zu flRig IP 127.0.0.1:")));
        QVERIFY(boxText.endsWith(QStringLiteral(" abgebrochen oder nicht möglich. Oder Lesen von Frequenz oder "
                                                "Mode nicht unterstützt.")));
        // Triggering a checkable action toggles its tick, so a failed attempt has to take it back.
        QVERIFY(!action->isChecked());
        QCOMPARE(child<QDockWidget>(m_window.get(), "dockWidget_CATCW")->windowTitle(), Disconnected);
        QVERIFY(!child<RadioControl>(m_window.get(), "radioControl")->isConnected());
    }

    // The test button tries the fields as typed; OK stores the address trimmed.
    void settingsDialog()
    {
        m_window = std::make_unique<Quillontrabeck>();
        m_window->show();
        const int flrigPort = m_flrig.port();
        const int deadPort = closedPort();
        QStringList seen;
        // The dialog blocks inside trigger(), so the whole visit to it is played from this queued
        // function.
        QTimer::singleShot(0, this, [&seen, flrigPort, deadPort] {
            QWidget *dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            auto *address = child<QLineEdit>(dialog, "ipv4address");
            auto *port = child<QSpinBox>(dialog, "catport");
            auto *button = child<QPushButton>(dialog, "init_cat_button");
            // Values are only collected here and compared once the dialog is closed. A failing
            // check in this function would return before accept() and leave the dialog open.
            seen << address->text() << QString::number(port->value());
            // Probes the limits of the spin box: 0 becomes 1, and 99999999 becomes 9999999.
            port->setValue(0);
            seen << QString::number(port->value());
            port->setValue(99999999);
            seen << QString::number(port->value());

            port->setValue(flrigPort);
            // The test has finished when click() returns, so text and colour can be read straight
            // away.
            button->click();
            seen << button->text() << button->styleSheet();
            port->setValue(deadPort);
            button->click();
            seen << button->text() << button->styleSheet();
            // With blanks around the address the test button turns red even though the port is
            // right; the blanks are dropped only when OK stores the address.
            address->setText(QStringLiteral("  127.0.0.1 "));
            port->setValue(flrigPort);
            button->click();
            seen << button->styleSheet();
            child<QCheckBox>(dialog, "flrigautoconnect")->setChecked(true);
            qobject_cast<QDialog *>(dialog)->accept();
        });
        child<QAction>(m_window.get(), "actionCATSettings")->trigger();
        // In order: address and port shown with cleared preferences, the two clamped ports, then
        // text and colour for the live port, the same for the dead port, and the colour for the
        // address with blanks.
        QCOMPARE(seen, (QStringList{"127.0.0.1", "12345", "1", "9999999", "Verbunden mit flRig Version: 1.4.7",
                                    "QPushButton{color : green;}", "Teste Verbindung", "QPushButton{color : red;}",
                                    "QPushButton{color : red;}"}));
        QSettings store(QStringLiteral("Quillontrabeck"), QStringLiteral("Quillontrabeck"));
        QCOMPARE(store.value(prefkeys::CatAddress).toString(), QString("127.0.0.1"));
        // The last port typed is the one stored, not the dead one tried in between.
        QCOMPARE(store.value(prefkeys::CatPort).toString(), QString::number(flrigPort));
        QCOMPARE(store.value(prefkeys::CatAutoEnable).toInt(), 1);
    }

    // Switched on in the preferences, the program connects by itself shortly after start.
    void autoConnectAtStart()
    {
        setCatPreferences(QStringLiteral("127.0.0.1"), QString::number(m_flrig.port()));
        // Set together with the address before the window is made, as nothing in this test asks
        // for a connection.
        QSettings(QStringLiteral("Quillontrabeck"), QStringLiteral("Quillontrabeck"))
            .setValue(prefkeys::CatAutoEnable, 1);
        m_window = std::make_unique<Quillontrabeck>();
        m_window->show();
        auto *radio = child<RadioControl>(m_window.get(), "radioControl");
        // Constructing and showing the window must not connect yet; that happens later from the
        // event loop, which the wait below keeps running for up to three seconds.
        QVERIFY(!radio->isConnected());
        QTRY_VERIFY_WITH_TIMEOUT(radio->isConnected(), 3000);
    }
};

// As the class lives in this source file, its moc output is included after it.
QTB_TEST_MAIN(TestFlrig)
#include "tst_flrig.moc"
