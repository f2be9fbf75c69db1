/*
 * Checks how the main window starts, sorts its contact list, closes and reacts to clock ticks, and
 * how fast the tick thread stops. The window reads preferences and files while it is constructed,
 * so each test arranges those first and then creates its own window. The preferences are shared by
 * the whole process: init() clears them, and the tests open the same store to plant or inspect
 * values. Closing runs a modal dialog, whose answer is queued before close() is called.
 */
#include "TestSupport.h"

#include "app/Quillontrabeck.h"
#include "session/Backgroundworker.h"
#include "session/ContestClock.h"
#include "session/LogSession.h"
#include "session/Preferences.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTreeWidget>

using testsupport::child;

namespace {

// Answers the next modal box with `button` (an object name) or with Escape.
void answerCloseDialog(const QString &button)
{
    // The name is captured by value because the lambda runs after this function has returned,
    // inside the event loop of the dialog.
    QTimer::singleShot(0, [button] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        if (button.isEmpty())
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->findChild<QPushButton *>(button)->click();
    });
}

// Confirms the next modal dialog as it comes up.
void acceptNextDialog()
{
    // Has to be called before the action that opens the dialog. It accepts the dialog directly, so
    // the test needs no button name.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->accept();
    });
}

using testsupport::readAll;

// Replaces the whole file. True means that it opened and took every byte; the content is flushed
// when the file object goes out of scope on return.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Reads the rows from top to bottom as displayed. Column 0 is hidden in the window but still holds
// the contact ids.
QStringList columnTexts(QTreeWidget *tree, int column)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(column);
    return texts;
}

} // namespace

// Holds no window, as the tests differ in what must be in place before one is constructed.
class TestMainWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::AppDir> m_appDir;

private slots:
    void init()
    {
        testsupport::clearPreferences();
        m_appDir = std::make_unique<testsupport::AppDir>();
    }

    void firstStartWithoutPreferences()
    {
        // With nothing remembered, the title ends after the separator, saving is disabled for lack
        // of a log file, and the save folder is the application folder.
        Quillontrabeck window;
        QCOMPARE(window.windowTitle(), QString("Quillontrabeck (Version: 1.12) | "));
        QVERIFY(!child<QAction>(&window, "actionSave")->isEnabled());
        QCOMPARE(window.session().saveFolder(), m_appDir->path());
        QCOMPARE(window.session().appDir(), m_appDir->path());
        QVERIFY(child<QTreeWidget>(&window, "treeWidget")->isColumnHidden(0));
        const QTabWidget *tabs = child<QTabWidget>(&window, "tabWidget");
        QVERIFY(!tabs->isTabVisible(1));
        QVERIFY(tabs->tabBar()->isHidden());
        QCOMPARE(tabs->currentIndex(), 0);
        QVERIFY(window.clock().isRunning());
        QVERIFY(window.session().log().isEmpty());
    }

    void rememberedFilesThatAreGone()
    {
        {
            // The inner scope destroys the settings object, which writes the values out before the
            // window looks for them.
            QSettings store("Quillontrabeck", "Quillontrabeck");
            store.setValue(prefkeys::LastAutosaveFile, "/gone/contest.TIRQ");
            store.setValue(prefkeys::DefaultSavefolder, "/gone/folder/");
        }
        Quillontrabeck window;
        // The two lost paths are treated differently: the log file stays current and can be saved
        // again, while the save folder falls back to the application folder.
        QVERIFY(!child<QAction>(&window, "actionSave")->isEnabled());
        QCOMPARE(window.windowTitle(), QString("Quillontrabeck (Version: 1.12) | /gone/contest.TIRQ"));
        QCOMPARE(window.session().saveFolder(), m_appDir->path());
        // The caller owns the dialog. Declared after the window, it is deleted before it.
        std::unique_ptr<QMessageBox> box(window.createCloseDialog());
        QVERIFY(box->text().isEmpty());
    }

    void rebuildSortsByDisplayText()
    {
        Quillontrabeck window;
        // Done at once, so that the delayed restore cannot replace the log loaded below.
        window.runPendingRestore();
        LogSession &session = window.session();
        // Contacts of the contest date show the time alone, those of another day show the date as
        // well.
        session.setConfigValue("Contestdate", "2023-05-01");
        QsoLog log;
        for (const auto &[id, time] : QList<QPair<QString, QString>>{{"0", "2023-05-01 140000"},
                                                                     {"1", "2023-04-30 071500"},
                                                                     {"2", "2023-05-01 210000"},
                                                                     {"3", "2023-05-01 050000"}})
            log.insert({id, time, "OE1A", "80", "SSB", "59", "59", "W", "", "", "", ""});
        session.loadLog(log);
        QTreeWidget *tree = child<QTreeWidget>(&window, "treeWidget");
        // The order is that of the texts, not of time: "2023-04-30 07:15" sorts between "14:00"
        // and "21:00", although it is the earliest contact.
        QCOMPARE(columnTexts(tree, 1), (QStringList{"05:00", "14:00", "2023-04-30 07:15", "21:00"}));
        QCOMPARE(columnTexts(tree, 0), (QStringList{"3", "0", "1", "2"}));
        QVERIFY(session.log().ids() == (QVector<QString>{"0", "1", "2", "3"})); // the log keeps its order
    }

    void addingOneRowAppendsUnsorted()
    {
        Quillontrabeck window;
        window.debug_generate_many_QSO(20);
        window.debug_generate_many_QSO_wind(5);
        QCOMPARE(window.session().log().size(), 25);
        // The ids 0 to 24 are taken, so the next one is 25.
        QCOMPARE(window.session().log().nextId(), QString("25"));
        QTreeWidget *tree = child<QTreeWidget>(&window, "treeWidget");
        QCOMPARE(tree->topLevelItemCount(), 25);
        // the last five rows are appended in log order after the sorted twenty
        QCOMPARE(columnTexts(tree, 0).mid(20), (QStringList{"20", "21", "22", "23", "24"}));
    }

    void closeCancelledChangesNothing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Abbrechen") << "closeCancel";
        // An empty name makes answerCloseDialog() press Escape, which must count as cancelling.
        QTest::newRow("Escape") << "";
    }
    void closeCancelledChangesNothing()
    {
        QFETCH(QString, button);
        const QString configPath = m_appDir->path() + "config.json";
        // Read before the window exists, so a write during start or close would show up in the
        // comparison.
        const QByteArray configBefore = readAll(configPath);
        Quillontrabeck window;
        window.show();
        answerCloseDialog(button);
        QVERIFY(!window.close());
        QCOMPARE(readAll(configPath), configBefore);
        QVERIFY(window.isVisible());
        QVERIFY(window.clock().isRunning());
        // init() emptied the store, so a single key here would come from the cancelled close.
        QVERIFY(QSettings("Quillontrabeck", "Quillontrabeck").allKeys().isEmpty());
        QVERIFY(!QFile::exists(m_appDir->path() + "autosave.json"));
    }

    void closeQuitStoresFoldersOnly_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("viewStored");
        // Both buttons close the window and store the folders. The flag tells whether the log
        // file, the geometry and the header widths are written too.
        QTest::newRow("Beenden") << "closeQuit" << false;
        QTest::newRow("Beenden und Log speichern") << "closeSave" << true;
    }
    void closeQuitStoresFoldersOnly()
    {
        QFETCH(QString, button);
        QFETCH(bool, viewStored);
        // Removed first, so that finding it after the close shows that this run wrote it.
        QFile::remove(m_appDir->path() + "config.json");
        const QString logFile = m_appDir->path() + "contest.TIRQ";
        // the log file of the last run, not written yet
        QSettings("Quillontrabeck", "Quillontrabeck").setValue(prefkeys::LastAutosaveFile, logFile);
        Quillontrabeck window;
        QCOMPARE(window.currentLogFile(), logFile);
        // the close has to store it again
        QSettings("Quillontrabeck", "Quillontrabeck").remove(prefkeys::LastAutosaveFile);
        window.show();
        answerCloseDialog(button);
        QVERIFY(window.close());
        QVERIFY(QFile::exists(m_appDir->path() + "config.json"));
        QCOMPARE(QFile::exists(logFile), viewStored); // only the save button writes the log
        QSettings store("Quillontrabeck", "Quillontrabeck");
        QCOMPARE(store.value(prefkeys::DefaultSavefolder).toString(), m_appDir->path());
        QCOMPARE(store.value(prefkeys::LastAutosaveFile).toString(), logFile);
        QCOMPARE(store.contains(prefkeys::Geometry), viewStored);
        QCOMPARE(store.contains(prefkeys::HeaderWidths), viewStored);
        // The clock may stop a little after close() has returned, so the check polls.
        QTRY_VERIFY(!window.clock().isRunning());
    }

    void tickWritesClockAndTimeField()
    {
        // a contest whose only period is over at any time of the day
        const QString shipped = m_appDir->path() + "contestsettings/TIRQ_40m_80m.contest";
        QByteArray definition = readAll(shipped);
        // One period from 0000 to 0000 replaces the two shipped ones. Its end lies at the start of
        // the day and has passed whenever the test runs.
        definition.replace("\"TimeON\": [\"0500\", \"1400\"]", "\"TimeON\": [\"0000\"]");
        definition.replace("\"TimeOFF\": [\"0800\", \"1700\"]", "\"TimeOFF\": [\"0000\"]");
        // replace() does nothing when its text is missing, so this catches a shipped definition
        // that is worded differently.
        QVERIFY(definition.contains("\"TimeOFF\": [\"0000\"]"));
        QVERIFY(writeAll(m_appDir->path() + "contestsettings/Midnight.contest", definition));

        Quillontrabeck window;
        window.runPendingRestore();
        QVERIFY(window.switchContestByName("Midnight.contest"));
        // Runs one tick by hand, so the labels can be checked without waiting for the worker.
        window.UI_Signal_Update();
        const QString clock = child<QLabel>(&window, "label_clockdock")->text();
        QVERIFY(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(clock).hasMatch());
        QCOMPARE(child<QLabel>(&window, "label_contesttimer")->text(), QString("TIRQ 80/40m beendet"));
        QTimeEdit *timeField = child<QTimeEdit>(&window, "timeQSO");
        // The field follows UTC, not local time; five seconds leave room for a slow run.
        QVERIFY(qAbs(timeField->dateTime().secsTo(QDateTime::currentDateTimeUtc())) < 5);

        // manual log entry: the operator's time stays
        acceptNextDialog();
        child<QAction>(&window, "action_UseSystemtimeforQSO")->trigger();
        QVERIFY(timeField->isEnabled());
        // A time far in the past, so a tick that overwrote the field could not go unnoticed.
        const QDateTime manual(QDate(2020, 5, 1), QTime(7, 15), Qt::UTC);
        timeField->setDateTime(manual);
        window.UI_Signal_Update();
        QCOMPARE(timeField->dateTime(), manual);
    }

    void workerStopsInTheMiddleOfItsSleep()
    {
        Backgroundworker worker;
        QSignalSpy ticks(&worker, &Backgroundworker::tick);
        worker.start();
        // Waiting for a tick makes sure that the thread is running and about to sleep when stop()
        // is called.
        QVERIFY(ticks.wait(2000));
        QCOMPARE(ticks.first().first().toString(), QString("update"));
        worker.stop();
        // it sleeps a whole second between ticks; a stop must not wait that out
        QVERIFY(worker.wait(800));
    }
};

QTB_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
