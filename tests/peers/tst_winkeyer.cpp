/*
 * Runs the main window and the bare WinKeyer driver against an emulated keyer and compares the
 * exact bytes on the line with the state shown to the user. The window tests form one sequence in
 * slot order: initTestCase leaves the link connected, the following tests rely on that,
 * disconnectAndConnectAgain restores it, and lostKeyer ends it for good. hostOpenAnswer and
 * openFailures build their own emulator and link and do not need the window's. The emulator
 * accumulates what it receives, so a test clears that before it compares.
 */
#include "TestSupport.h"

#include "peers/KeyerEmulator.h"

#include "app/CwControl.h"
#include "app/Quillontrabeck.h"
#include "rig/WinkeyerConnection.h"
#include "session/Preferences.h"

#include <QAction>
#include <QDockWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSerialPort>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>

namespace {

// fromHex ignores the case of the digits, and adjacent literals are joined by the compiler, so
// callers can split a byte sequence into its commands.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Answers every warning box that comes up with OK and keeps its title and text.
class BoxAnswerer : public QObject {
public:
    // One entry per box in order of appearance, as "title | text", so the size also tells how many
    // boxes came up.
    QStringList seen;
    BoxAnswerer()
    {
        // A modal box blocks the code that opened it but runs an event loop of its own, in which
        // this timer still fires. As a child of the answerer it stops when the answerer goes out
        // of scope.
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] {
            // Without a modal widget, or with one of another kind, the cast gives null and this
            // tick does nothing.
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                // The texts are taken before the click, which closes the box.
                seen << box->windowTitle() + " | " + box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        timer->start(20);
    }
};

} // namespace

// The WinKeyer link against a keyer emulator on a real pseudo-terminal: the
// window connects at start, keys, follows the knob and notices a lost keyer.
class TestWinkeyer : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::AppDir> m_appDir;
    // Declared before m_window, so the window lets go of the port before the emulator disappears.
    std::unique_ptr<KeyerEmulator> m_keyer;
    std::unique_ptr<Quillontrabeck> m_window;
    // Owned by the window and valid only as long as it exists.
    CwControl *m_cw = nullptr;

    template <typename T>
    T *child(const char *name) const { return testsupport::child<T>(m_window.get(), name); }
    QSpinBox *speedBox() const { return child<QSpinBox>("spinBox_CWWPM"); }
    QAction *connectAction() const { return child<QAction>("actionWinKeyer_Autostart"); }
    QString dockTitle() const { return child<QDockWidget>("dockWidget_CATCW")->windowTitle(); }

private slots:
    // A port another program holds: the start-up connect shows the warning box,
    // and a connect once the port is free goes through.
    void initTestCase()
    {
        testsupport::clearPreferences();
        m_appDir = std::make_unique<testsupport::AppDir>();
        m_keyer = std::make_unique<KeyerEmulator>();
        QVERIFY(m_keyer->isValid());
        {
            // The port has to be in the preferences before the window is built, since the start-up
            // connect takes it from there. The inner block destroys the settings object, which
            // writes the values out.
            QSettings store("Quillontrabeck", "Quillontrabeck");
            m_keyer->storeAsWinKeyer(store);
        }
        // Opened before the window exists and kept open, so the start-up connect finds the port
        // taken.
        auto holder = std::make_unique<QSerialPort>(m_keyer->path());
        QVERIFY2(holder->open(QIODevice::ReadWrite), qPrintable(holder->errorString()));

        // Has to be running before the window connects, or the modal warning would hold up the
        // test for ever.
        BoxAnswerer answerer;
        m_window = std::make_unique<Quillontrabeck>();
        m_window->runPendingRestore();
        m_cw = m_window->findChild<CwControl *>("cwControl");
        QVERIFY(m_cw);
        QTRY_COMPARE_WITH_TIMEOUT(answerer.seen.size(), 1, 5000);
        QCOMPARE(answerer.seen.first(),
                 QString("Verbindung zu Winkeyer | Verbindung zu Winkeyer auf Anschluss %1 fehlgeschlagen. "
                         "Überprüfe Porteinstellungen und Zugriffsrechte. Möglicherweise nutzt eine andere Software "
                         "bereits diese Verbindung?")
                     .arg(m_keyer->path()));
        QVERIFY(!m_cw->WKconnected());
        QVERIFY(!connectAction()->isChecked());
        QCOMPARE(dockTitle(), QString("CW Makros (Nicht verbunden)"));
        // The failed attempt must not have written anything to the line.
        QVERIFY(m_keyer->received().isEmpty());

        // Frees the port; with the holder still open the next connect would fail like the first.
        holder.reset();
        connectAction()->trigger();
        QVERIFY(m_cw->WKconnected());
        QVERIFY(connectAction()->isChecked());
        QCOMPARE(connectAction()->text(), QString("WinKeyer trennen"));
        QCOMPARE(dockTitle(), QString("CW Makros (Verbunden mit WinKeyer)"));
        // host open twice, and the speed is not sent on connect
        QCOMPARE(m_keyer->received().toHex(' '), hex("00020002").toHex(' '));
    }

    void cleanupTestCase()
    {
        m_window.reset();
        m_keyer.reset();
    }

    // 0x02 sets the speed, so 99 and 5 arrive as 02 63 and 02 05. "cq de" is sent in capitals with
    // a blank and 7c appended, and the stop button sends 0a.
    void sentBytes()
    {
        m_keyer->clearReceived();
        speedBox()->setValue(99);
        speedBox()->setValue(5);
        m_cw->UI_Helper_SendCW_message("cq de");
        child<QPushButton>("pushButton_CWstop")->click();
        // Bytes arrive in order, so once the final 0a is there the earlier commands are complete
        // as well.
        QVERIFY(m_keyer->waitForTail(hex("0a")));
        QCOMPARE(m_keyer->received().toHex(' '), hex("02630205" "4351204445207c" "0a").toHex(' '));
    }

    void knobSetsSpeed_data()
    {
        QTest::addColumn<int>("knob");
        QTest::addColumn<int>("wpm");
        // The low six bits of the knob byte count up from 15 wpm: 0x80 is 0 + 15, 0x99 is 25 + 15
        // = 40 and 0xBF is 63 + 15 = 78.
        QTest::newRow("80") << 0x80 << 15;
        QTest::newRow("99") << 0x99 << 40;
        QTest::newRow("BF") << 0xBF << 78;
    }
    void knobSetsSpeed()
    {
        QFETCH(int, knob);
        QFETCH(int, wpm);
        m_keyer->clearReceived();
        m_keyer->sendByte(quint8(knob));
        QTRY_COMPARE(speedBox()->value(), wpm);
        // the new speed goes back to the keyer as a set-speed command
        QVERIFY(m_keyer->waitForTail(QByteArray("\x02", 1) + char(wpm)));
        // Exactly one two-byte command: setting the box from the knob must not send the speed
        // twice.
        QCOMPARE(m_keyer->received().size(), 2);
    }

    void statusAndEchoBytesChangeNothing()
    {
        const int before = speedBox()->value();
        m_keyer->clearReceived();
        // 0xC4 and 0xFF lie above the knob bytes 0x80 to 0xBF, and 'A' (0x41) lies below them, so
        // none may be taken for a speed.
        m_keyer->sendByte(0xC4);
        m_keyer->sendByte('A');
        m_keyer->sendByte(0xFF);
        QTest::qWait(1200); // more polls than bytes
        QCOMPARE(speedBox()->value(), before);
        QVERIFY(m_keyer->received().isEmpty());
        QVERIFY(m_cw->WKconnected());
    }

    void disconnectAndConnectAgain()
    {
        m_keyer->clearReceived();
        connectAction()->trigger();
        QVERIFY(!m_cw->WKconnected());
        QVERIFY(!connectAction()->isChecked());
        QCOMPARE(connectAction()->text(), QString("WinKeyer verbinden"));
        QCOMPARE(dockTitle(), QString("CW Makros (Nicht verbunden)"));
        // Waits for the close command, so that it is in the record before the steps that must add
        // nothing.
        QVERIFY(m_keyer->waitForTail(hex("0003")));
        // while disconnected nothing reaches the keyer
        speedBox()->setValue(20);
        m_cw->UI_Helper_SendCW_Stop();

        connectAction()->trigger();
        QVERIFY(m_cw->WKconnected());
        // Nothing was cleared since the start of the test, so this one comparison shows that the
        // speed 20 and the stop were dropped and were not sent later on reconnecting.
        QCOMPARE(m_keyer->received().toHex(' '), hex("0003" "00020002").toHex(' '));
        // The box stands at 20, so a change to 15 proves that the knob is read again.
        m_keyer->sendByte(0x80);
        QTRY_COMPARE(speedBox()->value(), 15);
    }

    // The keyer goes away: told once in the status bar, and the link closes.
    void lostKeyer()
    {
        QSignalSpy messages(m_window->statusBar(), &QStatusBar::messageChanged);
        m_keyer->close();
        QTRY_VERIFY_WITH_TIMEOUT(!m_cw->WKconnected(), 3000);
        QVERIFY(!connectAction()->isChecked());
        QCOMPARE(dockTitle(), QString("CW Makros (Nicht verbunden)"));
        // Leaves time for a repeated message, which the count below would reveal.
        QTest::qWait(600);
        // messageChanged also fires for other texts and when a message is cleared, so only the
        // exact text is counted.
        int told = 0;
        for (const QList<QVariant> &message : messages)
            told += message.at(0).toString() == "Verbindung zu WinKeyer verloren";
        QCOMPARE(told, 1);
    }

    // The driver alone: a keyer that stays silent after host open counts as connected.
    void hostOpenAnswer_data()
    {
        QTest::addColumn<bool>("answers");
        QTest::addColumn<QByteArray>("version");
        // the emulator answers each of the two host-open commands
        QTest::newRow("answering keyer") << true << QByteArray(2, KeyerEmulator::Version);
        QTest::newRow("silent keyer") << false << QByteArray();
    }
    void hostOpenAnswer()
    {
        QFETCH(bool, answers);
        QFETCH(QByteArray, version);
        KeyerEmulator keyer(answers);
        WinkeyerConnection link(keyer.path(), "1200", "EIGHTBITS", "PARITY_NONE", "STOPBITS_TWO", "RTSCTS");
        // The order matters: OpenSerial opens the port, and WK_Open then sends the host open over
        // it.
        const WinkeyerConnection::Result opened = link.OpenSerial();
        QVERIFY2(opened.ok, qPrintable(opened.text));
        QCOMPARE(opened.text, "WinKeyer connected to port " + keyer.path());
        const WinkeyerConnection::Result hostOpen = link.WK_Open();
        QVERIFY(hostOpen.ok);
        QCOMPARE(hostOpen.text, QString("Host open on WinKeyer device - successfull"));
        QVERIFY(link.WK_isconnected());
        QCOMPARE(link.versionBytes(), version);
        // WK_Close returns an error text, so an empty string means success.
        QCOMPARE(link.WK_Close(), QString());
        QVERIFY(!link.WK_isconnected());
        QVERIFY(keyer.waitForTail(hex("0003")));
    }

    void openFailures_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("bytesize");
        QTest::newRow("no such port") << "/dev/nonexistent-keyer" << "EIGHTBITS";
        // An empty device stands for the emulator's own path, which is known only inside the test.
        // The port is good here, so the open fails on the name alone.
        QTest::newRow("unknown data-bit name") << "" << "NINEBITS";
        QTest::newRow("held by another program") << "" << "EIGHTBITS";
    }
    void openFailures()
    {
        QFETCH(QString, device);
        QFETCH(QString, bytesize);
        KeyerEmulator keyer;
        if (device.isEmpty())
            device = keyer.path();
        QSerialPort holder(keyer.path());
        // Chosen by the row's name, which has to match the data tag exactly. In the other rows the
        // holder stays closed.
        if (QByteArray(QTest::currentDataTag()) == "held by another program")
            QVERIFY(holder.open(QIODevice::ReadWrite));
        WinkeyerConnection link(device, "1200", bytesize, "PARITY_NONE", "STOPBITS_TWO", "None");
        const WinkeyerConnection::Result opened = link.OpenSerial();
        QVERIFY(!opened.ok);
        // The three causes share one message, which repeats the settings as given, even the
        // unknown data-bit name.
        QCOMPARE(opened.text, QString("Unable to open serial port: %1 at 1200 %2 PARITY_NONE STOPBITS_TWO")
                                  .arg(device, bytesize));
        QVERIFY(!link.WK_isconnected());
        // Sending on a link that never opened returns an error text to the caller.
        QVERIFY(!link.WK_SendCW("x").isEmpty());
    }
};

QTB_TEST_MAIN(TestWinkeyer)
#include "tst_winkeyer.moc"
