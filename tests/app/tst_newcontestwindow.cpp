// Starting a new contest on the real window: the dialog's outcome, the old
// contacts kept on disk, one tick afterwards, the launcher at start and the
// change of the save folder.

#include "TestSupport.h"

#include "app/Quillontrabeck.h"
#include "files/NativeLogFile.h"
#include "session/Backgroundworker.h"
#include "session/ContestClock.h"
#include "session/LogSession.h"
#include "session/Preferences.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include <functional>
#include <memory>

using testsupport::child;

namespace {

// The tests identify dialogs by window title, and these two recur in several expected sequences.
const QString NewContestTitle = QStringLiteral("Quillontrabeck - Starte neue Übung");
const QString StationTitle = QStringLiteral("Quillontrabeck - Einstellungen");

// Answers the modal dialogs the window opens, one handler per dialog in order;
// a dialog nobody expected is rejected so the test cannot hang.
class ModalAnswers : public QObject {
public:
    using Handler = std::function<void(QWidget *)>;
    // Create it before the action that opens the first dialog: that action blocks, and the timer
    // keeps firing inside the dialogs' event loops.
    explicit ModalAnswers(QList<Handler> handlers) : m_handlers(std::move(handlers))
    {
        connect(&m_poll, &QTimer::timeout, this, &ModalAnswers::poll);
        m_poll.start(10);
    }
    QStringList seen; // window titles, in order

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        // A dialog that stays open across several polls is answered once.
        if (!modal || modal == m_last)
            return;
        // Remembered before the handler runs, because a handler can start another event loop in
        // which this method is entered again.
        m_last = modal;
        seen << modal->windowTitle();
        // The index moves on before the handler is called, so a dialog opened from within a
        // handler gets the next one.
        if (m_next < m_handlers.size())
            m_handlers.at(m_next++)(modal);
        else if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
    }
    QList<Handler> m_handlers;
    int m_next = 0;
    // A QPointer turns null when its dialog is deleted, so a later dialog at the same address
    // still counts as new.
    QPointer<QWidget> m_last;
    QTimer m_poll;
};

void reject(QWidget *modal)
{
    qobject_cast<QDialog *>(modal)->reject();
}

// Clicks the real button, so the box reports Cancel as the button pressed.
void pressCancel(QWidget *modal)
{
    qobject_cast<QMessageBox *>(modal)->button(QMessageBox::Cancel)->click();
}

// The button is looked up by its standard role, since its text varies between "OK" and "OK (Log
// öffnen)".
QPushButton *okOf(QWidget *dialog)
{
    return dialog->findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Ok);
}

QStringList callsOf(const QsoLog &log)
{
    QStringList calls;
    for (const QsoRecord &record : log.records())
        calls << record.at(qso::Callsign);
    return calls;
}

// Builds contacts with the ids 0, 1, 2 and so on, one second apart from 06:00:10 today: i = 0
// gives "060010", i = 2 gives "060012". The seconds stay valid up to i = 49.
QsoLog logOf(const QStringList &calls)
{
    QsoLog log;
    const QString day = QDate::currentDate().toString(Qt::ISODate);
    for (int i = 0; i < calls.size(); ++i)
        log.insert({QString::number(i), day + " 0600" + QString::number(10 + i), calls.at(i), "80", "SSB", "59", "59",
                    "AM", "", "", "", ""});
    return log;
}

// Every contact in the autosave copies of `saveFolder`, copy by copy.
QList<QStringList> autosaveCopies(const QString &saveFolder)
{
    // A missing folder gives an empty list, whereas a copy of an empty log gives one empty entry.
    // The tests tell these two cases apart.
    QList<QStringList> copies;
    const QDir folder(saveFolder + "autosave");
    for (const QString &name : folder.entryList({"*.TIRQ"}, QDir::Files, QDir::Name))
        copies << callsOf(nativelog::readNativeFile(folder.filePath(name)).log);
    return copies;
}

} // namespace

class TestNewContestWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::AppDir> m_appDir;
    // Declared after the folder, so it is destroyed before it.
    std::unique_ptr<Quillontrabeck> m_window;

    LogSession &session() const { return m_window->session(); }
    QString folder() const { return m_appDir->path(); }
    // Can be called again within a test to start the program with other preferences. The new
    // window is then constructed before the assignment destroys the old one.
    void openWindow()
    {
        m_window = std::make_unique<Quillontrabeck>();
        m_window->runPendingRestore();
        session().setConfigValue("Contestdate", QDate::currentDate().toString(Qt::ISODate));
    }
    // Adds contacts through the session and bypasses the entry widgets, so calls and times are
    // fixed.
    void logContacts(const QStringList &calls)
    {
        const QsoLog contacts = logOf(calls);
        for (const QsoRecord &record : contacts.records()) {
            QsoRecord next = record;
            // logOf() numbers from 0 each time, so the id is replaced by the next free one of the
            // running log.
            next[qso::Id] = session().log().nextId();
            session().addContact(next);
        }
    }
    // The expected result is one: none would mean that the clock was not resumed after a dialog,
    // two that it was started twice.
    int runningTicks() const
    {
        int running = 0;
        for (const Backgroundworker *worker : m_window->clock().findChildren<Backgroundworker *>())
            running += worker->isRunning() ? 1 : 0;
        return running;
    }
    // Gives the name a new log file gets in the save folder: year, month and day, then the contest
    // name with "_" in place of "/", as in "TIRQ 80_40m".
    QString thisYears(const QString &monthDay, const QString &contestPart) const
    {
        return folder() + QString::number(QDate::currentDate().year()) + "-" + monthDay + "-" + contestPart + ".TIRQ";
    }

private slots:
    // Preferences and folder have to be ready before the window is constructed.
    void init()
    {
        testsupport::clearPreferences();
        m_appDir = std::make_unique<testsupport::AppDir>();
        openWindow();
    }
    // Destroys the window while its folder still exists, before the next init() replaces it.
    void cleanup() { m_window.reset(); }

    void cancelAppliesNothing()
    {
        logContacts({"OE3ABC", "OE1XYZ"});
        const ConfigDict config = session().config();
        // Cancelling the question about saving does not end the sequence; the new contest dialog
        // still opens, and rejecting that one is what leaves everything unchanged.
        ModalAnswers answers({pressCancel, reject});
        child<QAction>(m_window.get(), "actionNewContest")->trigger();

        QCOMPARE(answers.seen, (QStringList{"Speichern ?", NewContestTitle}));
        QCOMPARE(callsOf(session().log()), (QStringList{"OE3ABC", "OE1XYZ"}));
        QVERIFY(session().config() == config);
        QCOMPARE(session().contestFileName(), QString("TIRQ_40m_80m.contest"));
        // Nothing was replaced, so no copy was due and not even the folder was created.
        QVERIFY(!QDir(folder() + "autosave").exists());
        // The clock must be released on the cancel path as well, or the ticks would stay off.
        QVERIFY(!m_window->clock().isHeld());
        QTRY_COMPARE(runningTicks(), 1);
    }

    void okStartsANewLogAndKeepsTheOldContacts()
    {
        logContacts({"OE3ABC", "OE1XYZ"});
        // The name is made of the date and contest chosen in the dialog; "PELM 2m/70cm" is written
        // with "_" because a slash would separate folders.
        const QString newFile = folder() + "2031-06-13-PELM 2m_70cm.TIRQ";
        QString okText;
        // The handlers run while trigger() is blocked, so they can capture local variables by
        // reference. The last one rejects the station dialog, which does not undo the new contest.
        ModalAnswers answers({pressCancel,
                              [&](QWidget *dialog) {
                                  dialog->findChild<QComboBox *>("ComboBox_ContestList")->setCurrentText("PELM_2m_70cm.contest");
                                  dialog->findChild<QDateEdit *>("Contest_date_picker")->setDate(QDate(2031, 6, 13));
                                  dialog->findChild<QCheckBox *>("Checkbox_Autoupload")->setChecked(true);
                                  // Read before the click, since the dialog closes with it.
                                  okText = okOf(dialog)->text();
                                  okOf(dialog)->click();
                              },
                              reject});
        child<QAction>(m_window.get(), "actionNewContest")->trigger();

        QCOMPARE(answers.seen, (QStringList{"Speichern ?", NewContestTitle, StationTitle}));
        QCOMPARE(okText, QString("OK"));
        QVERIFY(session().log().isEmpty());
        QCOMPARE(child<QTreeWidget>(m_window.get(), "treeWidget")->topLevelItemCount(), 0);
        QCOMPARE(session().contestFileName(), QString("PELM_2m_70cm.contest"));
        QCOMPARE(session().config().value("Contestdate"), QString("2031-06-13"));
        // The check box is stored as text, not as a boolean.
        QCOMPARE(session().config().value("LogUpload"), QString("True"));
        QVERIFY(child<QAction>(m_window.get(), "actionSubmitLogbyEndofContest")->isChecked());

        // the new log file belongs to the new contest; the old contacts are in a copy
        QCOMPARE(m_window->currentLogFile(), newFile);
        QVERIFY(m_window->windowTitle().endsWith("| " + newFile));
        QVERIFY(child<QAction>(m_window.get(), "actionSave")->isEnabled());
        QCOMPARE(QSettings("Quillontrabeck", "Quillontrabeck").value(prefkeys::LastAutosaveFile).toString(), newFile);
        const nativelog::LogFileContent written = nativelog::readNativeFile(newFile);
        QVERIFY2(written.ok(), qPrintable(written.error));
        QVERIFY(written.log.isEmpty());
        QCOMPARE(written.config.value("Contestdefinitionfile"), QString("PELM_2m_70cm.contest"));
        // Looks for the old contacts among the copies without fixing how many copies there are.
        QVERIFY(autosaveCopies(folder()).contains(QStringList{"OE3ABC", "OE1XYZ"}));
        // The autosave has to follow the new, empty log; otherwise the next restore would bring
        // the old contacts back.
        session().flushAutosave();
        QVERIFY(nativelog::readAutosave(folder() + "autosave.json").log.isEmpty());
        QTRY_COMPARE(runningTicks(), 1);
    }

    // The opened log names another definition: opening switches to it, the
    // dialog's definition is applied over it, and one tick runs afterwards.
    void okWithAnExistingFileOpensIt()
    {
        // The handler below changes nothing in the dialog, so this has to be the name that its
        // preset date and contest produce.
        const QString existing = thisYears("04-27", "TIRQ 80_40m");
        ConfigDict config = session().config();
        // Differs from the dialog's choice on purpose, so the checks can tell which of the two
        // definitions was applied last.
        config.set("Contestdefinitionfile", "KORVA_Postleitzahl.contest");
        config.set("Stationcall", "OE3OLD");
        QVERIFY(nativelog::writeNativeFile(existing, config, logOf({"OE1AAA", "OE2BBB", "OE3CCC"})).isEmpty());
        logContacts({"OE5ZZZ"});

        QString okText;
        ModalAnswers answers({pressCancel,
                              [&](QWidget *dialog) {
                                  okText = okOf(dialog)->text();
                                  okOf(dialog)->click();
                              },
                              reject});
        child<QAction>(m_window.get(), "actionNewContest")->trigger();

        QCOMPARE(answers.seen, (QStringList{"Speichern ?", NewContestTitle, StationTitle}));
        // The button text announces that a file of this name exists and will be opened, not
        // overwritten.
        QCOMPARE(okText, QString("OK (Log öffnen)"));
        QCOMPARE(callsOf(session().log()), (QStringList{"OE1AAA", "OE2BBB", "OE3CCC"}));
        // Contacts and station data come from the opened file, the definition from the dialog.
        QCOMPARE(session().config().value("Stationcall"), QString("OE3OLD"));
        QCOMPARE(session().contestFileName(), QString("TIRQ_40m_80m.contest"));
        // The definition on disk has to match the session, or the next start would load the one
        // named in the opened file.
        QCOMPARE(stationconfig::readConfigJson(folder() + "config.json").config.value("Contestdefinitionfile"),
                 QString("TIRQ_40m_80m.contest"));
        QCOMPARE(m_window->currentLogFile(), existing);
        // The contact logged before the switch is not part of the opened file, so it must survive
        // in a copy.
        QVERIFY(autosaveCopies(folder()).contains(QStringList{"OE5ZZZ"}));
        QVERIFY(!m_window->clock().isHeld());
        QTRY_COMPARE(runningTicks(), 1);
    }

    void launcherForAnOldContest_data()
    {
        QTest::addColumn<QString>("contestDate");
        // The first day past the limit; a contest without a date is treated in the same way.
        QTest::newRow("31 days back") << QDate::currentDate().addDays(-31).toString(Qt::ISODate);
        QTest::newRow("no date") << QString();
    }
    void launcherForAnOldContest()
    {
        QFETCH(QString, contestDate);
        // Set before the second openWindow(), because the window takes its log file from the
        // preferences when it is constructed.
        QSettings("Quillontrabeck", "Quillontrabeck").setValue(prefkeys::LastAutosaveFile, folder() + "alt.TIRQ");
        openWindow();
        QVERIFY(m_window->windowTitle().endsWith("alt.TIRQ"));
        // Written after openWindow(), whose restore would otherwise pick these contacts up before
        // the contest date is changed.
        QVERIFY(nativelog::writeAutosave(folder() + "autosave.json", logOf({"OE1OLD", "OE3OLD"})).isEmpty());
        session().setConfigValue("Contestdate", contestDate);
        m_window->save_config();

        QString titleThen;
        QString dateThen;
        // Takes title and date while the launcher is open, to show that the old file and date are
        // dropped before the operator decides.
        ModalAnswers answers({[&](QWidget *dialog) {
            titleThen = m_window->windowTitle();
            dateThen = session().config().value("Contestdate");
            reject(dialog);
        }});
        m_window->load_autosave();
        // The launcher may open after load_autosave() has returned, so the list of titles is
        // polled.
        QTRY_COMPARE(answers.seen, QStringList{NewContestTitle});

        QCOMPARE(titleThen, QString("Quillontrabeck (Version: 1.12) | "));
        QCOMPARE(dateThen, QString("2000-01-01"));
        QVERIFY(session().log().isEmpty());
        // The old contacts leave the log but not the disk: a copy is there although the launcher
        // was rejected.
        QVERIFY(autosaveCopies(folder()).contains(QStringList{"OE1OLD", "OE3OLD"}));
        QTRY_COMPARE(runningTicks(), 1);
    }

    void saveFolderRefusedWhileTheLogHoldsContacts()
    {
        logContacts({"OE3ABC"});
        QString text;
        // A folder chooser would add its own title to answers.seen, so the comparison below also
        // shows that none was opened.
        ModalAnswers answers({[&](QWidget *box) {
            text = qobject_cast<QMessageBox *>(box)->text();
            qobject_cast<QMessageBox *>(box)->accept();
        }});
        child<QAction>(m_window.get(), "actionSetContestfolder")->trigger();

        QCOMPARE(answers.seen, QStringList{"Wechseln des Speicherordner"}); // no folder chooser
        QCOMPARE(text, QString("ACHTUNG! Ein Wechseln des Speicherordners mit Einträgen in der QSO Liste ist nicht möglich"));
        QCOMPARE(session().saveFolder(), folder());
        QCOMPARE(callsOf(session().log()), QStringList{"OE3ABC"});
    }

    // The new folder's log comes back and is not overwritten on the way.
    void saveFolderChangeRestoresThatFolder()
    {
        // Prepared as the folder of another run, with its own autosave.json and config.json.
        QTemporaryDir other;
        ConfigDict config = stationconfig::freshConfig();
        config.set("Stationcall", "OE3NEW");
        // Today's date keeps the contest within the restore limit; an old one would bring up the
        // launcher instead.
        config.set("Contestdate", QDate::currentDate().toString(Qt::ISODate));
        QVERIFY(nativelog::writeAutosave(other.filePath("autosave.json"), logOf({"OE1NEW", "OE2NEW"})).isEmpty());
        QFile file(other.filePath("config.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(stationconfig::configJsonBytes(config));
        file.close();

        ModalAnswers answers({[&](QWidget *chooser) {
                                  auto *dialog = qobject_cast<QFileDialog *>(chooser);
                                  QVERIFY(dialog);
                                  dialog->setDirectory(other.path());
                                  // QFileDialog::accept() is protected, while QDialog::accept() is
                                  // public and virtual. The cast makes the call possible and still
                                  // reaches the chooser's override.
                                  static_cast<QDialog *>(dialog)->accept(); // the chooser's own accept
                              },
                              reject});
        child<QAction>(m_window.get(), "actionSetContestfolder")->trigger();

        // The second dialog asks whether to delete the contacts. Rejecting it does not stop the
        // change of folder.
        QCOMPARE(answers.seen, (QStringList{"Aktuellen Contestordner festlegen...", "ACHTUNG: Wirklich alle QSO löschen ?"}));
        // The session keeps the folder with a trailing slash because file names are appended to it
        // directly; the title shows it without one.
        QCOMPARE(session().saveFolder(), other.path() + "/");
        QVERIFY(m_window->windowTitle().endsWith("| " + other.path()));
        QCOMPARE(callsOf(session().log()), (QStringList{"OE1NEW", "OE2NEW"}));
        QCOMPARE(session().config().value("Stationcall"), QString("OE3NEW"));
        // Forces a pending save out first, so an empty log written over the new folder's file
        // would be noticed here.
        session().flushAutosave();
        QCOMPARE(callsOf(nativelog::readAutosave(other.filePath("autosave.json")).log), (QStringList{"OE1NEW", "OE2NEW"}));
        QCOMPARE(autosaveCopies(folder()), QList<QStringList>{QStringList{}}); // the empty log, in the old folder
    }
};

QTB_TEST_MAIN(TestNewContestWindow)
#include "tst_newcontestwindow.moc"
