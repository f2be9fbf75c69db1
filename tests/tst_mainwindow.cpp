/*
 * Checks the main window around the entry fields: its state after start, the order of the contact
 * list, what closing stores, what a clock tick changes and how the worker thread stops. Before
 * each test init clears the preferences and makes a new application folder, and most tests then
 * build their own window on the stack, some after planting preferences or removing files first.
 * Closing opens a modal box that blocks the caller, so the closing tests queue the answer before
 * they call close().
 */
#include "TestSupport.h"

#include "session/Backgroundworker.h"
#include "session/Preferences.h"
#include "app/Quillontrabeck.h"
#include "ui_window.h"

#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>

namespace {

// Answers the next modal box with `button` (an object name) or with Escape.
void answerCloseDialog(const QString &button)
{
    // The zero timer fires once an event loop runs again, which is the one of the modal box. The
    // name is captured by value because this function has returned by then.
    QTimer::singleShot(0, [button] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // A failed check leaves only this lambda; the test function itself carries on.
        QVERIFY(box);
        if (button.isEmpty())
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->findChild<QPushButton *>(button)->click();
    });
}

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList columnTexts(QTreeWidget *tree, int column)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(column);
    return texts;
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::AppDir> m_appDir;

private slots:
    void init()
    {
        testsupport::clearPreferences();
        m_appDir = std::make_unique<testsupport::AppDir>();
    }

    // With nothing remembered, the title ends after the bar, saving to a known file is disabled
    // and both folders are the application folder.
    void firstStartWithoutPreferences()
    {
        Quillontrabeck window;
        QCOMPARE(window.windowTitle(), QString("Quillontrabeck (Version: 1.12) | "));
        QVERIFY(!window.ui->actionSave->isEnabled());
        QCOMPARE(window.defaultSavefolder, m_appDir->path());
        QCOMPARE(window.appdir, m_appDir->path());
        // Column 0 carries the contact ids, which other tests read from the hidden column.
        QVERIFY(window.ui->treeWidget->isColumnHidden(0));
        QVERIFY(!window.ui->tabWidget->isTabVisible(1));
        QVERIFY(window.ui->tabWidget->tabBar()->isHidden());
        QCOMPARE(window.ui->tabWidget->currentIndex(), 0);
        QVERIFY(window.backgroundthread && window.backgroundthread->isRunning());
        QVERIFY(window.QSOdict.isEmpty());
    }

    void rememberedFilesThatAreGone()
    {
        {
            // The block ends the life of the store before the window is built, so the values are
            // written by the time they are read.
            QSettings store("Quillontrabeck", "Quillontrabeck");
            store.setValue(prefkeys::LastAutosaveFile, "/gone/contest.TIRQ");
            store.setValue(prefkeys::DefaultSavefolder, "/gone/folder/");
        }
        Quillontrabeck window;
        QVERIFY(!window.ui->actionSave->isEnabled());
        // The remembered path still appears in the title although the file is gone, but Save stays
        // disabled and the folder falls back to the application folder.
        QCOMPARE(window.windowTitle(), QString("Quillontrabeck (Version: 1.12) | /gone/contest.TIRQ"));
        QCOMPARE(window.defaultSavefolder, m_appDir->path());
        // Declared after the window and so deleted before it, which avoids a double delete even if
        // the window is its parent.
        std::unique_ptr<QMessageBox> box(window.createCloseDialog());
        QVERIFY(box->text().isEmpty());
    }

    // Contacts on the contest date show just the time, others the date as well. Sorting compares
    // these texts, so "2023-04-30 07:15" lands between "14:00" and "21:00", although it is the
    // earliest contact.
    void rebuildSortsByDisplayText()
    {
        Quillontrabeck window;
        window.configdict.set("Contestdate", "2023-05-01");
        for (const auto &[id, time] : QList<QPair<QString, QString>>{{"0", "2023-05-01 140000"},
                                                                     {"1", "2023-04-30 071500"},
                                                                     {"2", "2023-05-01 210000"},
                                                                     {"3", "2023-05-01 050000"}})
            window.QSOdict.insert({id, time, "OE1A", "80", "SSB", "59", "59", "W", "", "", "", ""});
        window.rebuildQsoList();
        QCOMPARE(columnTexts(window.ui->treeWidget, 1),
                 (QStringList{"05:00", "14:00", "2023-04-30 07:15", "21:00"}));
        QCOMPARE(columnTexts(window.ui->treeWidget, 0), (QStringList{"3", "0", "1", "2"}));
        QVERIFY(window.QSOdict.ids() == (QVector<QString>{"0", "1", "2", "3"})); // the log keeps its order
    }

    void addingOneRowAppendsUnsorted()
    {
        Quillontrabeck window;
        window.debug_generate_many_QSO(20);
        window.debug_generate_many_QSO_wind(5);
        QCOMPARE(window.QSOdict.size(), 25);
        // The ids run from "0" to "24" across both calls, so the next free one is "25".
        QCOMPARE(window.QSOdict.nextId(), QString("25"));
        QCOMPARE(window.ui->treeWidget->topLevelItemCount(), 25);
        // the last five rows are appended in log order after the sorted twenty
        QCOMPARE(columnTexts(window.ui->treeWidget, 0).mid(20), (QStringList{"20", "21", "22", "23", "24"}));
    }

    void closeCancelledChangesNothing_data()
    {
        QTest::addColumn<QString>("button");
        // The buttons are found by object name; the empty name in the other row stands for the
        // Escape key.
        QTest::newRow("Abbrechen") << "closeCancel";
        QTest::newRow("Escape") << "";
    }
    void closeCancelledChangesNothing()
    {
        QFETCH(QString, button);
        const QString configPath = m_appDir->path() + "config.json";
        // Read before the window is built, so a change made during its start would show up too.
        const QByteArray configBefore = readAll(configPath);
        Quillontrabeck window;
        window.show();
        answerCloseDialog(button);
        QVERIFY(!window.close());
        QCOMPARE(readAll(configPath), configBefore);
        QVERIFY(window.isVisible());
        QVERIFY(window.backgroundthread && window.backgroundthread->isRunning());
        // init emptied the store, so a single key here would mean that the cancelled close had
        // saved something.
        QVERIFY(QSettings("Quillontrabeck", "Quillontrabeck").allKeys().isEmpty());
        QVERIFY(!QFile::exists(m_appDir->path() + "autosave.json"));
    }

    // Both buttons store the folder and the last file; the save button also writes the log, the
    // window geometry and the column widths.
    void closeQuitStoresFoldersOnly_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("viewStored");
        QTest::newRow("Beenden") << "closeQuit" << false;
        QTest::newRow("Beenden und Log speichern") << "closeSave" << true;
    }
    void closeQuitStoresFoldersOnly()
    {
        QFETCH(QString, button);
        QFETCH(bool, viewStored);
        // With the file removed first, finding it afterwards proves that it was written again.
        QFile::remove(m_appDir->path() + "config.json");
        Quillontrabeck window;
        window.lastAutosaveFile = m_appDir->path() + "contest.TIRQ";
        window.show();
        answerCloseDialog(button);
        QVERIFY(window.close());
        QVERIFY(QFile::exists(m_appDir->path() + "config.json"));
        QCOMPARE(QFile::exists(window.lastAutosaveFile), viewStored); // only the save button writes the log
        QSettings store("Quillontrabeck", "Quillontrabeck");
        QCOMPARE(store.value(prefkeys::DefaultSavefolder).toString(), m_appDir->path());
        QVERIFY(store.contains(prefkeys::LastAutosaveFile));
        QCOMPARE(store.contains(prefkeys::Geometry), viewStored);
        QCOMPARE(store.contains(prefkeys::HeaderWidths), viewStored);
        // The thread may end, or its object be deleted, shortly after close() returns. Both count
        // as stopped, and the wait keeps the event loop running meanwhile.
        QVERIFY(window.backgroundthread.isNull() || !window.backgroundthread->isRunning()
                || QTest::qWaitFor([&] { return window.backgroundthread.isNull() || !window.backgroundthread->isRunning(); }));
    }

    void tickWritesClockAndTimeField()
    {
        Quillontrabeck window;
        window.contestname = "TIRQ 80/40m";
        // With start and end both at 0000, the contest is expected to show as over at whatever
        // hour the test runs.
        window.contesttimes = {{"0000", "0000"}};
        // Calls the slot directly with the text that the worker's tick carries, so the test need
        // not wait for the thread.
        window.UI_Signal_Update("update");
        QVERIFY(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(window.ui->label_clockdock->text()).hasMatch());
        QCOMPARE(window.ui->label_contesttimer->text(), QString("TIRQ 80/40m beendet"));
        QVERIFY(qAbs(window.ui->timeQSO->dateTime().secsTo(QDateTime::currentDateTimeUtc())) < 5);

        // manual log entry: the operator's time stays
        window.ui->action_UseSystemtimeforQSO->setChecked(false);
        const QDateTime manual(QDate(2020, 5, 1), QTime(7, 15), Qt::UTC);
        window.ui->timeQSO->setDateTime(manual);
        window.UI_Signal_Update("update");
        QCOMPARE(window.ui->timeQSO->dateTime(), manual);
    }

    void workerStopsInTheMiddleOfItsSleep()
    {
        Backgroundworker worker;
        // Connected before the thread starts, so the first tick cannot be missed.
        QSignalSpy ticks(&worker, &Backgroundworker::tick);
        worker.start();
        QVERIFY(ticks.wait(2000));
        QCOMPARE(ticks.first().first().toString(), QString("update"));
        worker.stop();
        // it sleeps a whole second between ticks; a stop must not wait that out
        QVERIFY(worker.wait(800));
    }
};

QTB_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
