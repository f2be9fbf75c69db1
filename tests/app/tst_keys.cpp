/*
 * Sends simulated key events to the widgets of one main window and checks the bytes an emulated
 * keyer received, the state of the widgets or the size of the log. The window and the emulator are
 * built once in initTestCase and shared, so the band, the speed, the run mode and the logged
 * contacts carry over from test to test. Before each test and each data row, init empties the two
 * entry fields and the recorded bytes. Preferences have to be stored before the window is
 * constructed, and the keyer link has to be up before the first key is sent.
 */
#include "TestSupport.h"

#include "peers/KeyerEmulator.h"

#include "app/CwControl.h"
#include "app/Quillontrabeck.h"
#include "session/LogSession.h"
#include "session/Preferences.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>

// The keyboard map on the real window: simulated keys at the widgets the
// operator has the focus in, with a keyer emulator recording what is keyed.
class TestKeys : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::AppDir> m_appDir;
    std::unique_ptr<KeyerEmulator> m_keyer;
    // Declared after the emulator, so member destruction also takes the window down first.
    std::unique_ptr<Quillontrabeck> m_window;

    template <typename T>
    T *child(const char *name) const { return testsupport::child<T>(m_window.get(), name); }
    QLineEdit *callField() const { return child<QLineEdit>("lineEdit_Othercall"); }
    QLineEdit *exchangeField() const { return child<QLineEdit>("lineEdit_districtdirect"); }
    QComboBox *bandSelector() const { return child<QComboBox>("comboBox_QSOband"); }

    // Nothing reached the keyer, not even after a few polls.
    bool nothingKeyed()
    {
        // Absence cannot be polled for, so the full time is waited while the event loop runs. The
        // answer covers everything since the last clearReceived().
        QTest::qWait(300);
        return m_keyer->received().isEmpty();
    }

private slots:
    void initTestCase()
    {
        testsupport::clearPreferences();
        m_appDir = std::make_unique<testsupport::AppDir>();
        m_keyer = std::make_unique<KeyerEmulator>();
        QVERIFY(m_keyer->isValid());
        {
            // The inner scope destroys the settings object, which writes its values out, before
            // the window is constructed.
            QSettings store("Quillontrabeck", "Quillontrabeck");
            m_keyer->storeAsWinKeyer(store);
            QStringList messages = Preferences::defaultCwMessages();
            // Entry 14 is the message the Insert key sends; both placeholders make the keyed text
            // depend on the entry fields still being filled.
            messages[14] = "TU $OTHERCALL $UREXCH";
            store.setValue(prefkeys::CwMessages, messages);
        }
        m_window = std::make_unique<Quillontrabeck>();
        m_window->runPendingRestore();
        // This call sign appears in the F1 text expected below, "CQ OE OE1XYZ".
        m_window->session().setConfigValue("Stationcall", "OE1XYZ");
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        auto *cw = m_window->findChild<CwControl *>("cwControl");
        QTRY_VERIFY_WITH_TIMEOUT(cw->WKconnected(), 5000);
    }
    void cleanupTestCase()
    {
        // The window goes first, while the keyer it is connected to still exists.
        m_window.reset();
        m_keyer.reset();
    }
    void init()
    {
        callField()->clear();
        exchangeField()->clear();
        m_keyer->clearReceived();
    }

    void functionKeyFromCallFieldOnly()
    {
        callField()->setFocus();
        QTest::keyClick(callField(), Qt::Key_F1);
        QVERIFY(m_keyer->waitForTail("CQ OE OE1XYZ |"));
        m_keyer->clearReceived();
        // the band selector is no watched object: F1 there does nothing
        bandSelector()->setFocus();
        QTest::keyClick(bandSelector(), Qt::Key_F1);
        QVERIFY(nothingKeyed());
    }

    void nextBandWrapsWithCtrlAlone()
    {
        QComboBox *bands = bandSelector();
        // With a single band the index would be 0 before and after, and the wrap would prove
        // nothing.
        QVERIFY(bands->count() >= 2);
        bands->setCurrentIndex(bands->count() - 1);
        QTest::keyClick(callField(), Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(bands->currentIndex(), bands->count() - 1);
        QTest::keyClick(callField(), Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(bands->currentIndex(), 0);
    }

    void numberSignSwitchesRunSnpAndIsTyped()
    {
        QLineEdit *comment = child<QLineEdit>("lineEdit_QSOcomment");
        auto *runSnp = child<QComboBox>("comboBox_CW_Run_SNP");
        auto *f1 = child<QPushButton>("pushButton_CW_F1");
        comment->clear();
        // The second '#' at the end brings RUN back, so the shared window leaves this test in the
        // mode it started with.
        QCOMPARE(runSnp->currentText(), QString("RUN"));
        QTest::keyClick(comment, '#');
        QCOMPARE(comment->text(), QString("#"));
        QCOMPARE(runSnp->currentText(), QString("SnP"));
        QCOMPARE(f1->text(), QString("F1 UR DE MY"));
        QCOMPARE(f1->toolTip(), QString("F1  $OTHERCALL DE $MYCALL"));
        QTest::keyClick(comment, '#');
        QCOMPARE(comment->text(), QString("##"));
        QCOMPARE(runSnp->currentText(), QString("RUN"));
        QCOMPARE(f1->text(), QString("F1 CQ OE"));
        comment->clear();
    }

    void insertSendsThenLogs_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("exchange");
        QTest::addColumn<bool>("logged");
        QTest::newRow("exchange entered") << "oe3abc" << "am" << true;
        QTest::newRow("exchange empty") << "oe3new" << "" << false;
    }
    void insertSendsThenLogs()
    {
        QFETCH(QString, call);
        QFETCH(QString, exchange);
        QFETCH(bool, logged);
        // Contacts from other tests stay in the shared log, so only the difference counts.
        const int before = m_window->session().log().size();
        QTest::keyClicks(callField(), call);
        QTest::keyClicks(exchangeField(), exchange);
        QTest::keyClick(exchangeField(), Qt::Key_Insert);
        // Compared without waiting: the contact must be in the log by the time the key event
        // returns.
        QCOMPARE(m_window->session().log().size(), before + (logged ? 1 : 0));
        if (logged) {
            // keyed before logging wiped the call and exchange fields
            QVERIFY(m_keyer->waitForTail("TU OE3ABC AM |"));
            QCOMPARE(callField()->text(), QString("OE"));
        } else {
            // An empty exchange stops both halves: no contact is added and no message goes out.
            QVERIFY(nothingKeyed());
        }
    }

    void directEntryWordByWord()
    {
        auto *direct = child<QLineEdit>("lineEdit_CW_message_direkt");
        QTest::keyClicks(direct, "cq ");
        QVERIFY(m_keyer->waitForTail("CQ |"));
        QVERIFY(direct->text().isEmpty());
        // a lone space goes out as the empty message: the keyer's pause only
        m_keyer->clearReceived();
        QTest::keyClicks(direct, " ");
        QVERIFY(m_keyer->waitForTail(" |"));
        // The tail " |" alone would also match the end of "CQ |", so the whole record is compared.
        QCOMPARE(m_keyer->received(), QByteArray(" |"));
    }

    void pageKeysStopAtTheSpeedLimits()
    {
        auto *speed = child<QSpinBox>("spinBox_CWWPM");
        speed->setValue(98);
        // The speed goes out as byte 2 followed by the value: 98 is 0x62.
        QVERIFY(m_keyer->waitForTail(QByteArray("\x02\x62", 2)));
        m_keyer->clearReceived();
        QTest::keyClick(callField(), Qt::Key_PageUp);
        QTest::keyClick(callField(), Qt::Key_PageUp);
        QCOMPARE(speed->value(), 99);
        QVERIFY(m_keyer->waitForTail(QByteArray("\x02\x63", 2)));
        // From 98 the first press gives 99 (0x63) and the second changes nothing, so exactly one
        // two-byte command may arrive.
        QCOMPARE(m_keyer->received().size(), 2);
        speed->setValue(5);
        QVERIFY(m_keyer->waitForTail(QByteArray("\x02\x05", 2)));
        m_keyer->clearReceived();
        QTest::keyClick(callField(), Qt::Key_PageDown);
        QCOMPARE(speed->value(), 5);
        QVERIFY(nothingKeyed());
    }

    void escapeStopsOnEntryTabOnly()
    {
        callField()->setFocus();
        QTest::keyClick(callField(), Qt::Key_Escape);
        QVERIFY(m_keyer->waitForTail("\x0a"));
        m_keyer->clearReceived();

        // Logging a contact gives the tree a top-level item to select.
        callField()->setText("OE5ABC");
        exchangeField()->setText("am");
        child<QPushButton>("pushButton_logQSO")->click();
        auto *tree = child<QTreeWidget>("treeWidget");
        auto *tabs = child<QTabWidget>("tabWidget");
        tree->setFocus();
        tree->setCurrentItem(tree->topLevelItem(0));
        QTest::keyClick(tree, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(tabs->currentWidget()->objectName(), QString("tab_3"));
        // the button's shortcut takes Escape (and clicks after its short animation)
        QTest::keyClick(tree, Qt::Key_Escape);
        QTRY_COMPARE(tabs->currentWidget()->objectName(), QString("tab_2"));
        // The record was last cleared before the contact was logged, so this covers the log button
        // and Ctrl+Return as well as Escape.
        QVERIFY(nothingKeyed());
    }
};

QTB_TEST_MAIN(TestKeys)
#include "tst_keys.moc"
