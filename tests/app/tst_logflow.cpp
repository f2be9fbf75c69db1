/*
 * Drives the real main window through logging, saving, opening, restoring, editing, deleting and
 * clearing contacts, then checks the session, the widgets and the files on disk. init() gives each
 * test function and data row a new application folder and window, so no state carries over. The
 * tests act on widgets found by object name and read the outcome through session() or the
 * nativelog readers. Tests that look at autosave.json call flushAutosave() first. A modal box
 * blocks the call that opens it, so its answer has to be queued before that call.
 */
#include "TestSupport.h"

#include "app/Quillontrabeck.h"
#include "files/NativeLogFile.h"
#include "session/LogSession.h"
#include "ui/StatisticsPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

namespace {
// Answers the next modal message box with the button of `role`.
void answerNextBox(QMessageBox::ButtonRole role)
{
    // The zero timer fires inside the event loop of the box, because the test itself is blocked
    // there. If no message box is up at that moment, the check fails.
    QTimer::singleShot(0, [role] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        for (QAbstractButton *button : box->buttons()) {
            // The role decides, not the label, so the German button texts do not matter here.
            if (box->buttonRole(button) == role) {
                button->click();
                return;
            }
        }
        QFAIL("no such button");
    });
}

// Builds a contact of twelve fields, dated today at 06:00:00 in the stored form "yyyy-MM-dd
// HHmmss". Two records with the same call and the defaults differ in their id alone, which makes
// the second one a duplicate.
QsoRecord record(const QString &id, const QString &call, const QString &band = "80", const QString &exchange = "AM")
{
    return {id, QDate::currentDate().toString(Qt::ISODate) + " 060000", call, band, "SSB", "59", "59", exchange,
            "", "", "", ""};
}

QStringList callsOf(const QsoLog &log)
{
    QStringList calls;
    for (const QsoRecord &r : log.records())
        calls << r.at(qso::Callsign);
    return calls;
}
} // namespace

class TestLogFlow : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::AppDir> m_appDir;
    // Declared after m_appDir, so the window is destroyed first and its folder still exists while
    // it shuts down.
    std::unique_ptr<Quillontrabeck> m_window;

    // the window's widgets and actions, by object name
    template <typename T>
    T *child(const char *name) const { return testsupport::child<T>(m_window.get(), name); }
    // The reference belongs to the current window and dangles once m_window is reset.
    LogSession &session() const { return m_window->session(); }
    // Sets call and exchange and leaves band and mode as the window has them;
    // statisticsFollowTheLog() relies on the band being 80. The click is handled before this
    // returns, so a test can read the log right away.
    void logContact(const QString &call, const QString &exchange)
    {
        child<QLineEdit>("lineEdit_Othercall")->setText(call);
        child<QLineEdit>("lineEdit_districtdirect")->setText(exchange);
        child<QPushButton>("pushButton_logQSO")->click();
    }
    // Opens the row's contact on the edit tab the way the operator does (Ctrl+Return).
    void editRow(int row)
    {
        // The row is a position in the tree, not a contact id. The shortcut acts on the current
        // item, so that has to be set before the key press.
        QTreeWidget *tree = child<QTreeWidget>("treeWidget");
        tree->setCurrentItem(tree->topLevelItem(row));
        QTest::keyClick(tree, Qt::Key_Return, Qt::ControlModifier);
    }

private slots:
    // The order matters: the window reads the preferences and its folder while it is constructed,
    // so both have to be ready before it.
    void init()
    {
        testsupport::clearPreferences();
        m_appDir = std::make_unique<testsupport::AppDir>();
        m_window = std::make_unique<Quillontrabeck>();
        // the restore the program runs one second after start, before anything is logged
        m_window->runPendingRestore();
        // Comes after the restore, which can itself change the contest date.
        session().setConfigValue("Contestdate", QDate::currentDate().toString(Qt::ISODate));
    }
    // Ends the window before the next init() clears the preferences and replaces the folder under
    // it.
    void cleanup() { m_window.reset(); }

    void loggingWritesAutosaveAtOnce()
    {
        logContact("OE3ABC", "AM");
        logContact("OE1XYZ", "BA");
        session().flushAutosave();
        const nativelog::LogFileContent saved = nativelog::readAutosave(m_appDir->path() + "autosave.json");
        QVERIFY2(saved.ok(), qPrintable(saved.error));
        QCOMPARE(callsOf(saved.log), (QStringList{"OE3ABC", "OE1XYZ"}));
    }

    // A failed write must not cost a contact: log and tree still take both entries, and the
    // failure is reported beside them.
    void unwritableSaveFolderKeepsLogging()
    {
        // The parent folder does not exist either, so no file can be opened for writing there.
        session().setSaveFolder("/nonexistent-quillontrabeck/folder/");
        logContact("OE3ABC", "AM");
        logContact("OE1XYZ", "BA");
        QCOMPARE(callsOf(session().log()), (QStringList{"OE3ABC", "OE1XYZ"}));
        QCOMPARE(child<QTreeWidget>("treeWidget")->topLevelItemCount(), 2);
        session().flushAutosave();
        // told once per file, not at every contact
        const auto boxes = m_window->findChildren<QMessageBox *>("writeFailure");
        // The box does not block, since logContact() returned without a queued answer. It is found
        // as a child of the window by its object name.
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.first()->text().contains("autosave.json"), qPrintable(boxes.first()->text()));
        QVERIFY(m_window->statusBar()->currentMessage().contains("autosave.json"));
    }

    void saveTargets_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("written");
        // An extension other than .TIRQ is kept and .TIRQ is added behind it, so "submittirq.tmp"
        // becomes "submittirq.tmp.TIRQ".
        QTest::newRow("upload copy") << "submittirq.tmp" << "submittirq.tmp.TIRQ";
        QTest::newRow("already .TIRQ") << "mylog.TIRQ" << "mylog.TIRQ";
        QTest::newRow("no extension") << "x" << "x.TIRQ";
    }
    void saveTargets()
    {
        QFETCH(QString, target);
        QFETCH(QString, written);
        logContact("OE3ABC", "AM");
        // Taken before the save, so the comparison below shows that writing to a given path does
        // not make that path the current log file.
        const QString title = m_window->windowTitle();
        m_window->menu_savelogstofile(m_appDir->path() + target);
        const nativelog::LogFileContent file = nativelog::readNativeFile(m_appDir->path() + written);
        QVERIFY2(file.ok(), qPrintable(file.error));
        QCOMPARE(callsOf(file.log), QStringList{"OE3ABC"});
        QCOMPARE(m_window->windowTitle(), title); // the current log file stays
        QVERIFY(m_window->currentLogFile().isEmpty());
    }

    void autosaveCopyOnPeriodEnd()
    {
        logContact("OE3ABC", "AM");
        // The word "Autosave" is not used as a file name here: it asks for a copy in the autosave
        // folder, named after the contest definition.
        m_window->menu_savelogstofile("Autosave");
        // The wildcard covers whatever precedes the contest part, so the test does not depend on
        // that prefix.
        const QStringList copies = QDir(m_appDir->path() + "autosave").entryList({"*-TIRQ_40m_80m-autosave.TIRQ"});
        QCOMPARE(copies.size(), 1);
    }

    void openingABrokenFileKeepsTheLog_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not JSON") << QByteArray("this is no log");
        // Valid JSON, but the array holds a configuration object and no second element with the
        // contacts.
        QTest::newRow("one element") << QByteArray("[{}]");
        // The contact has eleven fields where a record has twelve, so the whole file is refused
        // rather than the one contact skipped.
        QTest::newRow("record of eleven") << QByteArray(R"([{"Contestdefinitionfile": "x"}, {"0": ["0","2023-05-01 050000","OE1A","80","SSB","59","59","W","","",""]}])");
    }
    // A file is either taken over completely or not at all: after the error box the earlier
    // contact is still there and no current log file is set.
    void openingABrokenFileKeepsTheLog()
    {
        QFETCH(QByteArray, content);
        logContact("OE3ABC", "AM");
        const QString path = m_appDir->path() + "broken.TIRQ";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing writes the buffered bytes out, so the window reads the complete content.
        file.close();
        answerNextBox(QMessageBox::AcceptRole);
        m_window->menu_openlogfile(path);
        QCOMPARE(callsOf(session().log()), QStringList{"OE3ABC"});
        QVERIFY(m_window->currentLogFile().isEmpty());
    }

    void openingSwitchesToTheNamedContest_data()
    {
        QTest::addColumn<QString>("definition");
        QTest::addColumn<QString>("contest");
        QTest::newRow("PELM") << "PELM_2m_70cm.contest" << "PELM 2m/70cm";
        // A definition that does not exist is no error when opening: the contacts load and the
        // contest becomes TIRQ 80/40m.
        QTest::newRow("missing file falls back") << "gone.contest" << "TIRQ 80/40m";
        // The file name alone counts, so a path inside a log file cannot lead out of the
        // definitions folder.
        QTest::newRow("folder part dropped") << "../../contestsettings/PELM_2m_70cm.contest" << "PELM 2m/70cm";
    }
    void openingSwitchesToTheNamedContest()
    {
        QFETCH(QString, definition);
        QFETCH(QString, contest);
        // Starts from the running configuration and changes three keys, so the other entries of
        // the written file stay valid.
        ConfigDict config = session().config();
        config.set("Contestdefinitionfile", definition);
        config.set("Mydistrict", "BA");
        // The blank entry is dropped and the calls are put in upper case, so three entries give
        // two items and "oe3abc" shows as OE3ABC.
        config.set("Operatorlist", QStringList{"oe3abc", "", "OE1XYZ"});
        QsoLog log;
        log.insert(record("0", "OE1AAA", "2m"));
        // Same call, band, mode and time as contact 0, but stored without the duplicate mark. The
        // mark found later can come from the opening alone.
        log.insert(record("1", "OE1AAA", "2m"));
        const QString path = m_appDir->path() + "other.TIRQ";
        // The writer returns an error text, which is empty on success.
        QVERIFY(nativelog::writeNativeFile(path, config, log).isEmpty());

        m_window->menu_openlogfile(path);
        QCOMPARE(session().contest().contestName, contest);
        QCOMPARE(session().log().size(), 2);
        QCOMPARE(session().log().value("1").at(qso::Dupe), QString("DUPE")); // recomputed on opening
        QCOMPARE(m_window->currentLogFile(), path);
        QVERIFY(m_window->windowTitle().endsWith(path));
        QVERIFY(child<QAction>("actionSave")->isEnabled());
        QCOMPARE(child<QLabel>("label_my_exec")->text(), QString("BA"));
        QCOMPARE(child<QComboBox>("comboBox_operator")->count(), 2);
        QCOMPARE(child<QComboBox>("comboBox_operator")->itemText(0), QString("OE3ABC"));
    }

    void restoreWithinThirtyOneDays_data()
    {
        QTest::addColumn<int>("daysBack");
        QTest::addColumn<int>("restored");
        // The limit lies between these rows: a contest 30 days back still gets its two contacts
        // restored, one 31 days back starts with an empty log.
        QTest::newRow("30 days") << 30 << 2;
        QTest::newRow("31 days") << 31 << 0;
    }
    void restoreWithinThirtyOneDays()
    {
        QFETCH(int, daysBack);
        QFETCH(int, restored);
        QsoLog log;
        log.insert(record("0", "OE1AAA"));
        log.insert(record("1", "OE3BBB", "40"));
        // Written directly to disk, so the session knows nothing of these contacts until
        // load_autosave() reads them.
        QVERIFY(nativelog::writeAutosave(m_appDir->path() + "autosave.json", log).isEmpty());
        ConfigDict config = session().config();
        config.set("Contestdefinitionfile", "TIRQ_40m_80m.contest");
        config.set("Contestdate", QDate::currentDate().addDays(-daysBack).toString(Qt::ISODate));
        session().setConfig(config);
        // Puts the shifted contest date into config.json as well, so session and disk agree when
        // the restore starts.
        m_window->save_config();

        m_window->load_autosave();
        QCOMPARE(session().log().size(), restored);
        if (restored) {
            QCOMPARE(child<QComboBox>("comboBox_QSOband")->currentText(), QString("40")); // the last contact's band
        } else {
            // the old contest's contacts are kept before anything rewrites autosave.json
            QCOMPARE(QDir(m_appDir->path() + "autosave").entryList(QDir::Files).size(), 1);
        }
    }

    void brokenConfigGivesTheFreshOne_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not JSON") << QByteArray("{ broken");
        // Readable JSON without a definition file counts as broken too. Its station call is lost:
        // the result is "OE", not OE3XYZ.
        QTest::newRow("no definition file") << QByteArray(R"({"Stationcall": "OE3XYZ"})");
        QTest::newRow("missing") << QByteArray();
    }
    void brokenConfigGivesTheFreshOne()
    {
        QFETCH(QByteArray, content);
        QFile file(m_appDir->path() + "config.json");
        // The row without content stands for a config.json that does not exist.
        if (content.isEmpty()) {
            file.remove();
        } else {
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
            file.close();
        }
        // the welcome box, then the station dialog, which the operator cancels here
        QStringList seen;
        // The two boxes come one after the other within load_config(), so the second answer is
        // queued from inside the first, before accept() lets the station dialog open. Capturing
        // seen by reference works because load_config() returns after both are closed.
        QTimer::singleShot(0, [&seen] {
            auto *welcome = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(welcome);
            seen << welcome->windowTitle();
            QTimer::singleShot(0, [&seen] {
                auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                seen << dialog->metaObject()->className();
                dialog->reject();
            });
            welcome->accept();
        });
        m_window->load_config();
        QCOMPARE(seen, (QStringList{"Stationskonfiguration wird geladen", "Dialog_StationSettings"}));
        QCOMPARE(session().config().value("Stationcall"), QString("OE"));
        QCOMPARE(session().config().value("Contestdate"), QString("2020-05-01"));
    }

    // Unlike a broken config.json, a readable one that names a missing definition loses that one
    // entry: the station call survives and no dialog needs an answer.
    void configNamingAMissingDefinitionKeepsTheStation()
    {
        ConfigDict config = session().config();
        config.set("Stationcall", "OE3XYZ");
        config.set("Contestdefinitionfile", "gone.contest");
        QFile file(m_appDir->path() + "config.json");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(stationconfig::configJsonBytes(config));
        file.close();
        // Moves to another contest first. Otherwise TIRQ 80/40m could simply be left over from the
        // start and would not prove the fallback.
        QVERIFY(m_window->switchContestByName("PELM_2m_70cm.contest"));
        m_window->load_config();
        QCOMPARE(session().contest().contestName, QString("TIRQ 80/40m"));
        QCOMPARE(session().config().value("Stationcall"), QString("OE3XYZ"));
        QCOMPARE(session().config().value("Contestdefinitionfile"), QString("TIRQ_40m_80m.contest"));
    }

    void editingFollowsTheDuplicateRule()
    {
        logContact("OE3ABC", "AM");
        logContact("OE1XYZ", "BA");
        const QTabWidget *tabs = child<QTabWidget>("tabWidget");
        QLineEdit *editedCall = child<QLineEdit>("lineEdit_Othercall_2");
        editRow(1);
        // Editing swaps the tabs: page 1 is shown and page 0 hidden until the update is confirmed.
        QVERIFY(tabs->isTabVisible(1));
        QVERIFY(!tabs->isTabVisible(0));
        QCOMPARE(editedCall->text(), QString("OE1XYZ"));
        // Lower case on purpose; the stored call must come out as OE3ABC and so match contact 0.
        editedCall->setText("oe3abc");
        child<QCheckBox>("checkBox_isdupe")->setChecked(false);
        child<QLabel>("timeQSO_2")->setText(QDate::currentDate().toString(Qt::ISODate) + " 235959");
        child<QPushButton>("pushButton_updateqso")->click();
        QVERIFY(tabs->isTabVisible(0));
        QVERIFY(!tabs->isTabVisible(1));
        const QsoRecord edited = session().log().value("1");
        QCOMPARE(edited.at(qso::Callsign), QString("OE3ABC"));
        // same call, band, mode and period as contact 0: the box's tick does not last
        const bool samePeriod = session().Utils_Check_QSO_in_Timesegment(edited.at(qso::Time))
                                == session().Utils_Check_QSO_in_Timesegment(session().log().value("0").at(qso::Time));
        // Contact 0 has the time at which the test runs, so whether 23:59:59 shares its period
        // depends on the hour. The expectation is therefore computed with the session's own period
        // function.
        QCOMPARE(edited.at(qso::Dupe), samePeriod ? QString("DUPE") : QString());
        QCOMPARE(session().log().ids(), (QVector<QString>{"0", "1"})); // an edit keeps its place
    }

    void deletingWithCancelStillSaves()
    {
        logContact("OE3ABC", "AM");
        session().flushAutosave();
        // Removing the file makes its return a proof that a new save took place after the
        // cancelled deletion.
        QFile::remove(m_appDir->path() + "autosave.json");
        const QTreeWidget *tree = child<QTreeWidget>("treeWidget");
        editRow(0);
        answerNextBox(QMessageBox::RejectRole);
        child<QPushButton>("pushButton_qsodelete")->click();
        QCOMPARE(session().log().size(), 1);
        session().flushAutosave();
        QVERIFY(QFile::exists(m_appDir->path() + "autosave.json"));

        // The cancelled deletion left the contact on the edit tab, so the button can be pressed
        // again without editRow().
        answerNextBox(QMessageBox::AcceptRole);
        child<QPushButton>("pushButton_qsodelete")->click();
        QVERIFY(session().log().isEmpty());
        QCOMPARE(tree->topLevelItemCount(), 0);
        session().flushAutosave();
        QCOMPARE(nativelog::readAutosave(m_appDir->path() + "autosave.json").log.size(), 0);
    }

    void statisticsFollowTheLog()
    {
        logContact("OE3ABC", "AM");
        logContact("OE1XYZ", "AM");
        QTableWidgetItem *am = nullptr;
        const QTableWidget *table = child<QTableWidget>("tableWidget_stats");
        // Finds the cell by its text, so the layout of the table may change. The outer loop ends
        // with the row that holds the match.
        for (int r = 0; r < table->rowCount() && !am; ++r)
            for (int c = 0; c < table->columnCount(); ++c)
                if (table->item(r, c) && table->item(r, c)->text() == "AM")
                    am = table->item(r, c);
        QVERIFY(am);
        QCOMPARE(am->background().color(), QColor(m_window->findChild<StatisticsPanel *>("statisticsPanel")->colours().at(0)));
        // Two contacts with the same exchange list the district once, while the score below still
        // counts both because their calls differ.
        QCOMPARE(session().workedDistricts().value("80"), QStringList{"AM"});
        QVERIFY(child<QLabel>("label_score")->text().startsWith("2 QSO | "));
        QCOMPARE(session().score().keySet.size(), 2);

        // deleting the contacts whitens the cell again
        m_window->menu_clearallqso_noakn();
        // Read through the same item pointer as before, so the panel has to recolour its cells in
        // place; rebuilding the table would leave the pointer dangling.
        QCOMPARE(am->background().color(), QColor(Qt::white));
        QCOMPARE(child<QLabel>("label_score")->text(), QString("0 QSO | 0 Punkte"));
    }

    void clearAllNeedsTheSafetyCode()
    {
        logContact("OE3ABC", "AM");
        QTimer::singleShot(0, [] {
            QWidget *dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            auto *field = dialog->findChild<QLineEdit *>("lineEdit_safetycode");
            // The code is case-sensitive: "ok" does not clear the log, and Escape then leaves the
            // dialog with a false result.
            QTest::keyClicks(field, "ok");
            QTest::keyClick(field, Qt::Key_Escape);
        });
        QVERIFY(!m_window->menu_clearallqso());
        QCOMPARE(session().log().size(), 1);
        QTimer::singleShot(0, [] {
            QWidget *dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            QTest::keyClicks(dialog->findChild<QLineEdit *>("lineEdit_safetycode"), "OK");
            QTest::keyClick(dialog->findChild<QLineEdit *>("lineEdit_safetycode"), Qt::Key_Return);
        });
        QVERIFY(m_window->menu_clearallqso());
        QVERIFY(session().log().isEmpty());
        // the box promises a copy in the autosave folder: it holds every contact cleared
        const QStringList copies = QDir(m_appDir->path() + "autosave").entryList({"*.TIRQ"}, QDir::Files);
        // One copy exists after a cancelled and a confirmed attempt.
        QCOMPARE(copies.size(), 1);
        const nativelog::LogFileContent kept =
            nativelog::readNativeFile(m_appDir->path() + "autosave/" + copies.first());
        QVERIFY2(kept.ok(), qPrintable(kept.error));
        QCOMPARE(kept.log.size(), 1);
        QCOMPARE(kept.log.value("0").at(qso::Callsign), QString("OE3ABC"));
    }
};

// The moc include below is needed because the Q_OBJECT class is declared in this source file and
// not in a header.
QTB_TEST_MAIN(TestLogFlow)
#include "tst_logflow.moc"
