/*
 * Builds the real main window in each window test and checks what the user sees of it: font style
 * sheets, ticked menu actions, docks, focus colours and warning texts. Preferences are cleared
 * before each test, so a window only finds the settings that its own test stored. The tests reach
 * the widgets through the window's ui member. Those that depend on key presses or focus first show
 * the window and wait for the window system, because neither arrives reliably before that.
 */
#include "TestSupport.h"

#include "session/Preferences.h"
#include "app/Quillontrabeck.h"
#include "ui/ViewSettings.h"
#include "ui_window.h"

#include <QMessageBox>

class TestViews : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::AppDir> m_appDir;

private slots:
    // Qt Test calls this before each test function and before each data row, so the four rows of
    // fontLevels don't see one another's stored level. The new AppDir is constructed before the
    // assignment destroys the previous one.
    void init()
    {
        testsupport::clearPreferences();
        m_appDir = std::make_unique<testsupport::AppDir>();
    }

    void fontLevels_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("checked");
        QTest::addColumn<QString>("clockSheet");
        QTest::newRow("small") << "4" << "actionfontsmall" << "QLabel { font-size: 20pt;}";
        QTest::newRow("normal") << "5" << "actionfontnormal" << "QLabel { font-size: 30pt;}";
        QTest::newRow("giant") << "7" << "actionfontgiant" << "QLabel { font-size: 60pt;}";
        // Level 3 has no entry of its own: the clock label gets no sheet, the window keeps its
        // default sheet and the normal action is ticked.
        QTest::newRow("unknown level 3 changes nothing") << "3" << "actionfontnormal" << "";
    }
    void fontLevels()
    {
        QFETCH(QString, stored);
        QFETCH(QString, checked);
        QFETCH(QString, clockSheet);
        // The level must be in the store before the window is constructed, since nothing later in
        // this test loads it.
        QSettings("Quillontrabeck", "Quillontrabeck").setValue(prefkeys::AppFontsize, stored);
        Quillontrabeck window;
        QCOMPARE(window.ui->label_clockdock->styleSheet(), clockSheet);
        // Comparing each action with the expected name also proves that the others are not ticked:
        // for level 7 only actionfontgiant may be.
        for (QAction *action : window.ui->menuSchriftgr_e_setzen->actions())
            QCOMPARE(action->isChecked(), action->objectName() == checked);
        if (stored == "3")
            QCOMPARE(window.styleSheet(), window.defaultstylesheet);
    }

    // Going back to normal does not undo everything: the caption label keeps the 12pt it got from
    // the big level, while the window sheet shrinks to the menu rule alone.
    void bigThenNormalKeepsCaptionSize()
    {
        Quillontrabeck window;
        window.ui->actionfontbig->trigger();
        QVERIFY(window.styleSheet().contains(".QLineEdit{ font-size: 24pt;}"));
        QCOMPARE(window.ui->label_multicalls->styleSheet(), QString("QLabel { font-size: 12pt;}"));
        window.ui->actionfontnormal->trigger();
        // The exact comparison also shows that the 24pt rule for QLineEdit is gone.
        QCOMPARE(window.styleSheet(), QString(".QMenu{ font-size: 10pt;}"));
        QCOMPARE(window.ui->label_multicalls->styleSheet(), QString("QLabel { font-size: 12pt;}"));
        QVERIFY(window.ui->actionfontnormal->isChecked());
        QVERIFY(!window.ui->actionfontbig->isChecked());
        QCOMPARE(window.appFontsize, QString("5"));
    }

    void dockToggles()
    {
        Quillontrabeck window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.ui->actionStatsdock->isChecked());
        QTest::keyClick(&window, Qt::Key_F10);
        // The key is handled through the event loop, so the state is polled instead of read once.
        QTRY_VERIFY(window.ui->dockWidget_stats->isHidden());
        QVERIFY(!window.ui->actionStatsdock->isChecked());
        QTest::keyClick(&window, Qt::Key_F10);
        QTRY_VERIFY(!window.ui->dockWidget_stats->isHidden());
        QVERIFY(window.ui->actionStatsdock->isChecked());

        window.ui->dockWidget_CATCW->setFloating(true);
        window.ui->dockWidget_clock->setFloating(true);
        // Docking all windows brings the clock back but leaves the CATCW dock floating; both are
        // floated first so that the difference shows.
        window.ui->actionDockallWindows->trigger();
        QVERIFY(!window.ui->dockWidget_clock->isFloating());
        QVERIFY(window.ui->dockWidget_CATCW->isFloating());
    }

    void closingADockUnticksItsAction()
    {
        Quillontrabeck window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.ui->actiontimedock->isChecked());
        // Closing the dock directly bypasses its menu action, so the tick has to follow the dock's
        // visibility.
        window.ui->dockWidget_clock->close();
        QVERIFY(!window.ui->actiontimedock->isChecked());
        QVERIFY(window.ui->dockWidget_clock->isHidden());
    }

    void entryFieldsShowTheirFocus()
    {
        Quillontrabeck window;
        window.show();
        window.activateWindow();
        // Without an active window setFocus would only note the field, and no focus event would
        // change the colour.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.ui->lineEdit_districtdirect->setFocus();
        QTRY_COMPARE(window.ui->lineEdit_districtdirect->styleSheet(), QString("QLineEdit{background : lightblue;}"));
        window.ui->lineEdit_Othercall->setFocus();
        QTRY_COMPARE(window.ui->lineEdit_districtdirect->styleSheet(), QString("QLineEdit{background : transparent;}"));
    }

    void windowSystemWarning()
    {
        QVERIFY(!view::isProblematicSession("x11"));
        QVERIFY(view::isProblematicSession("wayland"));
        const QString text = view::windowSystemWarningText("wayland");
        // The session name appears in capitals, and 89 blanks separate the first sentence from the
        // next.
        QVERIFY(text.startsWith("Es wurde \n WAYLAND \n als Window compositor detektiert." + QString(89, ' ')
                                + "Abdocken"));
        QVERIFY(text.endsWith(QString(88, ' ') + "Siehe Handbuch!"));

        qputenv("XDG_SESSION_TYPE", "wayland");
        Quillontrabeck window;
        window.Utils_Check_LinuxWindowComposer();
        auto *box = window.findChild<QMessageBox *>("windowSystemWarning");
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QString("Linux Window Manager Hinweis"));
        // The variable belongs to the whole process and would otherwise still say wayland for the
        // tests that follow.
        qputenv("XDG_SESSION_TYPE", "x11");
    }

    void shortcutList()
    {
        const QStringList lines = view::shortcutListText().split('\n');
        // Splitting keeps empty parts, so a trailing line break would give a sixteenth line and
        // fail here.
        QCOMPARE(lines.size(), 15);
        QCOMPARE(lines.at(0), QString("Folgende Kürzel können genutzt werden: "));
        QCOMPARE(lines.at(1), QString("Strg + W: Löschen der aktuellen QSO Eingabe (Wipe) "));
        QCOMPARE(lines.at(2), QString(17, ' ') + "Strg + S: Speichern ");
        QCOMPARE(lines.last(), QString(17, ' ') + "Einfügen:  Wie Enter jedoch wird eine definiertes CW Makro geschickt");
    }
};

QTB_TEST_MAIN(TestViews)
#include "tst_views.moc"
