/*
 * Drives the main window through its actions, keys and widgets and checks the resulting style
 * sheets, ticks, dock states and message texts. Before a test runs, init() clears the preferences
 * and makes a new application folder. Anything a test wants the window to find, such as a stored
 * font level or a handbook file, is put in place before the window is constructed. Widgets are
 * looked up by object name, so renaming one in the form breaks the test that uses it.
 */
#include "TestSupport.h"

#include "app/Quillontrabeck.h"
#include "session/Preferences.h"
#include "ui/ViewControl.h"
#include "ui/ViewSettings.h"

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTextBrowser>

using testsupport::child;

class TestViews : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::AppDir> m_appDir;

private slots:
    // QtTest calls this before every test function and again for every data row, so no row sees
    // what an earlier one stored.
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
        // The menu falls back to the normal entry, but the clock keeps an empty sheet, unlike
        // stored level 5, which sets 30pt.
        QTest::newRow("unknown level 3 changes nothing") << "3" << "actionfontnormal" << "";
    }
    void fontLevels()
    {
        QFETCH(QString, stored);
        QFETCH(QString, checked);
        QFETCH(QString, clockSheet);
        // Stored before the window exists, because the checks follow construction directly with no
        // action triggered in between.
        QSettings("Quillontrabeck", "Quillontrabeck").setValue(prefkeys::AppFontsize, stored);
        Quillontrabeck window;
        QCOMPARE(child<QLabel>(&window, "label_clockdock")->styleSheet(), clockSheet);
        // Goes through the whole menu, so a second ticked entry fails as well: for "7"
        // actionfontgiant must be ticked and the others must not.
        for (QAction *action : child<QMenu>(&window, "menuSchriftgr_e_setzen")->actions())
            QCOMPARE(action->isChecked(), action->objectName() == checked);
        if (stored == "3")
            QVERIFY(window.styleSheet().isEmpty()); // the form's own, which has none
    }

    // Without a handbook address "Hilfe" shows the handbook that came with the
    // program, pictures and all, beside the window.
    void helpShowsTheShippedHandbook()
    {
        // QFile does not create missing folders, so without this the open() below would fail.
        QDir(m_appDir->path()).mkpath("handbook");
        QFile handbook(m_appDir->path() + "/handbook/Handbuch.md");
        QVERIFY(handbook.open(QIODevice::WriteOnly));
        handbook.write("# Handbuch\n\nMit **Return** wird geloggt.\n");
        // Closing flushes the buffered text to disk before the window looks for the file.
        handbook.close();
        Quillontrabeck window;
        child<QAction>(&window, "actionHelp")->trigger();
        auto *text = window.findChild<QTextBrowser *>("handbookText");
        QVERIFY(text);
        // The asterisks around Return must be gone, which shows that the Markdown was rendered and
        // not displayed as raw text.
        QVERIFY(text->toPlainText().contains("Mit Return wird geloggt."));
        QVERIFY(!text->window()->isModal());
    }

    void bigThenNormalKeepsCaptionSize()
    {
        Quillontrabeck window;
        child<QAction>(&window, "actionfontbig")->trigger();
        QVERIFY(window.styleSheet().contains(".QLineEdit{ font-size: 24pt;}"));
        const QLabel *caption = child<QLabel>(&window, "label_multicalls");
        // The caption has a size of its own, 12pt, which neither the big nor the normal level may
        // change.
        QCOMPARE(caption->styleSheet(), QString("QLabel { font-size: 12pt;}"));
        child<QAction>(&window, "actionfontnormal")->trigger();
        // An exact comparison, so a rule left over from the big level, such as the 24pt one for
        // QLineEdit, would fail here.
        QCOMPARE(window.styleSheet(), QString(".QMenu{ font-size: 10pt;}"));
        QCOMPARE(caption->styleSheet(), QString("QLabel { font-size: 12pt;}"));
        QVERIFY(child<QAction>(&window, "actionfontnormal")->isChecked());
        QVERIFY(!child<QAction>(&window, "actionfontbig")->isChecked());
        QCOMPARE(window.findChild<ViewControl *>("viewControl")->fontLevel(), QString("5")); // what is stored
    }

    void dockToggles()
    {
        Quillontrabeck window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QAction *statsAction = child<QAction>(&window, "actionStatsdock");
        const QDockWidget *stats = child<QDockWidget>(&window, "dockWidget_stats");
        QVERIFY(statsAction->isChecked());
        QTest::keyClick(&window, Qt::Key_F10);
        // Polls with the event loop running, since the dock need not be hidden yet when keyClick()
        // returns.
        QTRY_VERIFY(stats->isHidden());
        QVERIFY(!statsAction->isChecked());
        QTest::keyClick(&window, Qt::Key_F10);
        QTRY_VERIFY(!stats->isHidden());
        QVERIFY(statsAction->isChecked());

        QDockWidget *catcw = child<QDockWidget>(&window, "dockWidget_CATCW");
        QDockWidget *clock = child<QDockWidget>(&window, "dockWidget_clock");
        // Both docks float first, so that the action's effect on each can be told apart: the clock
        // goes back, dockWidget_CATCW stays out.
        catcw->setFloating(true);
        clock->setFloating(true);
        child<QAction>(&window, "actionDockallWindows")->trigger();
        QVERIFY(!clock->isFloating());
        QVERIFY(catcw->isFloating());
    }

    void closingADockUnticksItsAction()
    {
        Quillontrabeck window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QAction *clockAction = child<QAction>(&window, "actiontimedock");
        QDockWidget *clock = child<QDockWidget>(&window, "dockWidget_clock");
        QVERIFY(clockAction->isChecked());
        // Closes the dock itself and not through its action; the tick has to follow at once, as
        // the next check does not wait.
        clock->close();
        QVERIFY(!clockAction->isChecked());
        QVERIFY(clock->isHidden());
    }

    void entryFieldsShowTheirFocus()
    {
        Quillontrabeck window;
        window.show();
        window.activateWindow();
        // Keyboard focus only takes effect in an active window, so being exposed is not enough
        // here.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QLineEdit *exchange = child<QLineEdit>(&window, "lineEdit_districtdirect");
        exchange->setFocus();
        QTRY_COMPARE(exchange->styleSheet(), QString("QLineEdit{background : lightblue;}"));
        // Moving the focus to another field is what makes the first one lose it and drop its
        // colour.
        child<QLineEdit>(&window, "lineEdit_Othercall")->setFocus();
        QTRY_COMPARE(exchange->styleSheet(), QString()); // the style's own look, frame and all
    }

    void windowSystemWarning()
    {
        QVERIFY(!view::isProblematicSession("x11"));
        QVERIFY(view::isProblematicSession("wayland"));
        const QString text = view::windowSystemWarningText("wayland");
        QVERIFY(text.startsWith("Es wurde \n WAYLAND \n als Window compositor detektiert." + QString(89, ' ')
                                + "Abdocken"));
        QVERIFY(text.endsWith(QString(88, ' ') + "Siehe Handbuch!"));

        // The variable belongs to the whole process, so it is set back to x11 at the end of the
        // test.
        qputenv("XDG_SESSION_TYPE", "wayland");
        Quillontrabeck window;
        window.findChild<ViewControl *>("viewControl")->Utils_Check_LinuxWindowComposer();
        // The call has already returned by now, so the box must still exist as a child of the
        // window without having blocked the caller.
        auto *box = window.findChild<QMessageBox *>("windowSystemWarning");
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QString("Linux Window Manager Hinweis"));
        qputenv("XDG_SESSION_TYPE", "x11");
    }

    void shortcutList()
    {
        const QStringList lines = view::shortcutListText().split('\n');
        // split() would turn a trailing newline into an empty last entry, so the text has to end
        // right after its last shortcut.
        QCOMPARE(lines.size(), 15);
        QCOMPARE(lines.at(0), QString("Folgende Kürzel können genutzt werden: "));
        QCOMPARE(lines.at(1), QString(17, ' ') + "Alt + W: Löschen der aktuellen QSO Eingabe (Wipe) ");
        QCOMPARE(lines.at(2), QString(17, ' ') + "Strg + S: Speichern ");
        QCOMPARE(lines.last(), QString(17, ' ') + "Einfügen:  Wie Enter jedoch wird eine definiertes CW Makro geschickt");
    }
};

// The class is declared in this source file, so its moc output has to be included here too.
QTB_TEST_MAIN(TestViews)
#include "tst_views.moc"
