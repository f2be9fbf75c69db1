/*
 * Drives the main window against a Python HTTP server process and checks what the server stored,
 * what the submission control reports and what the user sees. initTestCase starts the server once
 * and learns its port from its first output line; test rows then choose the server's behaviour
 * through the path or query of the addresses put in the preferences. A window from openWindow must
 * exist before submission(), session() or action() is used, and cleanup destroys it after each
 * row. The server and its upload record outlive the single tests, so tests that count uploads note
 * the number first and look only at later ones.
 */
#include "TestSupport.h"

#include "app/Quillontrabeck.h"
#include "app/SubmissionControl.h"
#include "net/UploadForm.h"
#include "session/ContestClock.h"
#include "session/LogSession.h"
#include "session/Preferences.h"

#include <QAction>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

using testsupport::readAll;

// A port on which nothing listens.
int closedPort()
{
    // Listening without a port number lets the system pick a free one. The probe is destroyed on
    // return and closes the port again, so a later connection to it is refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

} // namespace

// The submission, the call-list download and the update check against a real
// HTTP server process (tests/peers/logserver.py) on a loopback port.
class TestSubmission : public QObject {
    Q_OBJECT
    QProcess m_server;
    // Handed to the server as its --dir and read back for uploads.jsonl. It is removed with the
    // test object, after cleanupTestCase has ended the server.
    QTemporaryDir m_store;
    // Stays 0 until initTestCase has read the server's port, so server() gives usable addresses
    // only after that.
    int m_port = 0;
    // Declared before m_window and so destroyed after it; openWindow keeps the same order when it
    // replaces both.
    std::unique_ptr<testsupport::AppDir> m_appDir;
    std::unique_ptr<Quillontrabeck> m_window;

    // The first part of the path selects the server's behaviour, and the upload code appends its
    // script to it: server("ok") leads to a request for /ok/cgi-bin/upload.cgi.
    QString server(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(path);
    }
    SubmissionControl *submission() const
    {
        return testsupport::child<SubmissionControl>(m_window.get(), "submissionControl");
    }
    QAction *action(const char *name) const { return testsupport::child<QAction>(m_window.get(), name); }
    LogSession &session() const { return m_window->session(); }

    // Every upload the server received, oldest first.
    QList<QJsonObject> uploads() const
    {
        // The record is read afresh on each call, so a repeated call inside QTRY_COMPARE sees
        // uploads that arrived meanwhile. The newline that ends the last record yields an empty
        // piece, which is skipped.
        QList<QJsonObject> all;
        for (const QByteArray &line : readAll(m_store.filePath("uploads.jsonl")).split('\n')) {
            if (!line.isEmpty())
                all << QJsonDocument::fromJson(line).object();
        }
        return all;
    }
    // The count is an earlier uploads().size(). With 3 before and 5 now, mid(3) returns the last
    // two; with nothing new the list is empty.
    QList<QJsonObject> uploadsSince(int count) const { return uploads().mid(count); }

    // A window whose servers are the test server; `logServer` is the log server's address.
    void openWindow(const QString &logServer, const QString &versionQuery = QStringLiteral("v=1.12"))
    {
        // The old window has to be gone before its preferences are cleared and its directory is
        // replaced under it.
        m_window.reset();
        testsupport::clearPreferences();
        QSettings settings(QStringLiteral("Quillontrabeck"), QStringLiteral("Quillontrabeck"));
        settings.setValue(prefkeys::LogServer, logServer);
        settings.setValue(prefkeys::CallListAddress, server(QStringLiteral("downloads/OeCallList.txt?size=2000")));
        settings.setValue(prefkeys::VersionSource, server(QStringLiteral("version?") + versionQuery));
        // The addresses must be written out before the window is constructed, because the update
        // check runs without a trigger and would otherwise ask a different address.
        settings.sync();
        m_appDir = std::make_unique<testsupport::AppDir>();
        m_window = std::make_unique<Quillontrabeck>();
        m_window->runPendingRestore();
        // Set in lower case on purpose: submit() expects OE1TST at the server, which shows that
        // the call sign is capitalised on the way.
        session().setConfigValue(QStringLiteral("Stationcall"), QStringLiteral("oe1tst"));
    }

    QStringList statusBoxTexts() const
    {
        // Boxes are found by object name anywhere below the window, so an empty list means that no
        // status box exists and a second box would show up as a second entry.
        QStringList texts;
        for (QMessageBox *box : m_window->findChildren<QMessageBox *>(QStringLiteral("submitStatusBox")))
            texts << box->text();
        return texts;
    }

private slots:
    void initTestCase()
    {
        m_server.setProgram(QStringLiteral("python3"));
        m_server.setArguments({QStringLiteral(QTB_FIXTURES_DIR "/../peers/logserver.py"), QStringLiteral("--dir"),
                               m_store.path()});
        m_server.start();
        QVERIFY2(m_server.waitForStarted(5000), "python3 does not start");
        // Waits for a complete line, since a partly read one could cut the port number short.
        QTRY_VERIFY_WITH_TIMEOUT(m_server.canReadLine(), 10000);
        const QByteArray line = m_server.readLine().trimmed();
        QVERIFY2(line.startsWith("PORT "), line.constData());
        // Skips the five characters of "PORT ", so "PORT 50123" gives 50123.
        m_port = line.mid(5).toInt();
        // A printed port alone does not prove that connections are accepted. A failure here ends
        // the whole run at once instead of letting each test run into its timeout.
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(m_port));
        QVERIFY2(probe.waitForConnected(5000), "the log server does not answer");
    }

    void cleanupTestCase()
    {
        // The window goes first, so no transfer of its own is still open when the server is
        // killed.
        m_window.reset();
        m_server.kill(); // by its process id
        m_server.waitForFinished(5000);
    }

    // Qt Test runs this after every data row, also when a failed check has left the test early, so
    // no window is carried into the next row.
    void cleanup() { m_window.reset(); }

    // The log and a native copy reach the server under the station's call sign;
    // only a reply that quotes the sent file's digest in lower case counts.
    void submit_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("status");
        QTest::newRow("digest confirmed") << "ok" << upload::successText();
        QTest::newRow("digest in capitals") << "capitals" << upload::notConfirmedText();
        QTest::newRow("no marker") << "nomarker" << upload::notConfirmedText();
    }

    void submit()
    {
        QFETCH(QString, mode);
        QFETCH(QString, status);
        openWindow(server(mode));
        // Taken before the trigger; uploads of earlier rows are still in the server's record.
        const int before = uploads().size();
        // Both spies have to be connected before the action is triggered, or a report could pass
        // unseen.
        QSignalSpy shown(submission(), &SubmissionControl::submissionReported);
        QSignalSpy silent(submission(), &SubmissionControl::nativeSubmissionReported);
        action("actionContest_log_submit_now")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(silent.size(), 1, 15000);
        QCOMPARE(shown.first().first().toString(), status);
        // Both uploads go to the same server mode, so the native copy must earn the same verdict
        // as the submission.
        QCOMPARE(silent.first().first().toString(), status);
        // the submission's status is shown, the native one only logged
        QCOMPARE(statusBoxTexts(), QStringList{status});

        const QList<QJsonObject> received = uploadsSince(before);
        QCOMPARE(received.size(), 2);
        const QString folder = session().saveFolder();
        for (const QJsonObject &upload : received) {
            // The comparison depends on order: the call sign field has to precede the file in the
            // form.
            QCOMPARE(upload["fields"].toVariant().toStringList(), (QStringList{"call_sign", "logfile"}));
            QCOMPARE(upload["call_sign"].toString(), QStringLiteral("OE1TST"));
            const QString name = upload["filename"].toString();
            const QString path = upload["path"].toString();
            // The two uploads run side by side and may arrive in either order, so the file name
            // decides which script is expected.
            if (name == QLatin1String("submitlog.tmp")) {
                QCOMPARE(path, "/" + mode + "/cgi-bin/upload.cgi");
                QVERIFY(readAll(upload["stored"].toString()).startsWith("START-OF-LOG"));
            } else {
                QCOMPARE(name, QStringLiteral("submittirq.tmp.TIRQ"));
                QCOMPARE(path, "/" + mode + "/cgi-bin/tirqfileupload.cgi");
            }
            // Compares byte for byte with the file in the save folder, which therefore has to
            // remain there after the upload.
            QCOMPARE(readAll(upload["stored"].toString()), readAll(folder + name));
        }
    }

    // A server that never answers and a port where none listens: two attempts
    // each, the second one's failure is shown, and the window never waits.
    void unreachableServer_data()
    {
        QTest::addColumn<bool>("hang");
        QTest::addColumn<QString>("statusStart");
        QTest::newRow("accepts, never answers") << true << "Zeitüberschreitung der Verbindung - Timeout to server - ";
        QTest::newRow("connection refused") << false << "Unbekannter Verbindungsfehler -";
    }

    void unreachableServer()
    {
        QFETCH(bool, hang);
        QFETCH(QString, statusStart);
        // The refused row needs no server mode, as no request gets through. Its port is looked up
        // here, just before use, so that it is still free.
        openWindow(hang ? server(QStringLiteral("hang")) : QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
        const int before = uploads().size();
        QSignalSpy shown(submission(), &SubmissionControl::submissionReported);
        action("actionContest_log_submit_now")->trigger();
        // Checked straight after trigger(), before the event loop runs again. If the action waited
        // for the server, the upload would already be over here.
        if (hang)
            QVERIFY(submission()->uploadsRunning()); // the menu returned while the upload waits
        // The limit has to cover both attempts, each of which runs into its own timeout on the
        // hanging server.
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 20000);
        const QString status = shown.first().first().toString();
        QVERIFY2(status.startsWith(statusStart), qPrintable(status));
        // A single box is expected although two attempts failed, so the first failure must stay
        // silent.
        QCOMPARE(statusBoxTexts(), QStringList{status});
        if (hang) {
            // Only a server that accepts can record attempts. The native copy goes to the same
            // address, so it is left out by its file name.
            int attempts = 0;
            for (const QJsonObject &upload : uploadsSince(before))
                attempts += upload["filename"].toString() == QLatin1String("submitlog.tmp") ? 1 : 0;
            QCOMPARE(attempts, 2);
            QVERIFY(status.endsWith(QLatin1Char(' ')));
        }
    }

    // This upload uses the configured server but not the session: it goes out as TESTCALL, not as
    // the station call set by openWindow, and no native copy accompanies it, hence one upload.
    void testUploadSendsFourBytes()
    {
        openWindow(server(QStringLiteral("ok")));
        const int before = uploads().size();
        QSignalSpy shown(submission(), &SubmissionControl::submissionReported);
        action("actionLog_upload_test")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 15000);
        QCOMPARE(shown.first().first().toString(), upload::successText());
        const QList<QJsonObject> received = uploadsSince(before);
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first()["call_sign"].toString(), QStringLiteral("TESTCALL"));
        QCOMPARE(received.first()["filename"].toString(), QStringLiteral("TESTCALL.log.tmp"));
        QCOMPARE(readAll(received.first()["stored"].toString()), QByteArray("Test"));
    }

    void otherContestSubmitsAdif()
    {
        openWindow(server(QStringLiteral("ok")));
        // The contest decides the file format, so it has to be switched before the submission
        // writes the log.
        QVERIFY(m_window->switchContestByName(QStringLiteral("PELM_2m_70cm.contest")));
        const int before = uploads().size();
        QSignalSpy shown(submission(), &SubmissionControl::submissionReported);
        action("actionContest_log_submit_now")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 15000);
        // The report covers only the submission; the native copy may reach the server later, so
        // its arrival is waited for.
        QTRY_COMPARE(uploadsSince(before).size(), 2);
        for (const QJsonObject &upload : uploadsSince(before)) {
            if (upload["filename"].toString() == QLatin1String("submitlog.tmp")) {
                const QByteArray sent = readAll(upload["stored"].toString());
                // <EOH> ends an ADIF header, while START-OF-LOG opens a Cabrillo file such as the
                // one submit() expects from the default contest.
                QVERIFY(sent.contains("<EOH>"));
                QVERIFY(!sent.contains("START-OF-LOG"));
            }
        }
    }

    // Without a station call sign the files are written but nothing is sent, no
    // box appears, and the close sequence does not wait for uploads never started.
    void emptyStationCallSendsNothing()
    {
        openWindow(server(QStringLiteral("ok")));
        // Overrides the call sign that openWindow has just set.
        session().setConfigValue(QStringLiteral("Stationcall"), QString());
        const QString folder = session().saveFolder();
        // Removed first, so that its existence further down proves that this call wrote it.
        QFile::remove(folder + "submitlog.tmp");
        const int before = uploads().size();
        submission()->submitBeforeClose();
        QVERIFY(!submission()->uploadsRunning());
        QVERIFY(QFileInfo::exists(folder + "submitlog.tmp"));
        QVERIFY(QFileInfo::exists(folder + "submittirq.tmp.TIRQ"));
        // An upload started by mistake needs time to arrive; without this pause the count would
        // match merely because it was read too early.
        QTest::qWait(300);
        QCOMPARE(uploads().size(), before);
        QVERIFY(statusBoxTexts().isEmpty());
    }

    // submitBeforeClose returns only when both uploads are finished, so the test needs neither spy
    // nor timeout and can count right after the call.
    void closeWaitsForBothUploads()
    {
        openWindow(server(QStringLiteral("ok")));
        const int before = uploads().size();
        submission()->submitBeforeClose();
        QVERIFY(!submission()->uploadsRunning());
        QCOMPARE(uploadsSince(before).size(), 2);
    }

    // With automatic submission on, the tick in the second after a period's end
    // plus one minute submits on the contest day. The period's end is a minute,
    // so this waits for the next full minute (at most one).
    void automaticSubmissionAtPeriodEnd()
    {
        openWindow(server(QStringLiteral("ok")));
        // Looks three seconds ahead, cuts that to its minute and takes the following one, which
        // leaves at least about three seconds for the set-up. At 12:34:58 this gives 12:35:01,
        // then 12:35, then a boundary of 12:36:00; the period's end becomes "1235", one minute
        // earlier.
        const QDateTime boundary = [] {
            const QDateTime soon = QDateTime::currentDateTimeUtc().addSecs(3);
            return QDateTime(soon.date(), QTime(soon.time().hour(), soon.time().minute())).addSecs(60);
        }();
        const QString end = boundary.addSecs(-60).toString(QStringLiteral("HHmm"));
        // Starts from an existing contest and replaces only its times, so the remaining settings
        // stay valid.
        QJsonObject definition =
            QJsonDocument::fromJson(readAll(session().appDir() + "contestsettings/TIRQ_40m_80m.contest")).object();
        definition["TimeON"] = QJsonArray{end};
        definition["TimeOFF"] = QJsonArray{end};
        QFile file(session().appDir() + "contestsettings/Ende.contest");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(definition).toJson());
        // Closing writes the buffered text to disk before the contest is loaded from the file by
        // name.
        file.close();
        QVERIFY(m_window->switchContestByName(QStringLiteral("Ende.contest")));
        m_window->clock().stop(); // the test drives the tick itself
        action("actionSubmitLogbyEndofContest")->setChecked(true);

        const int before = uploads().size();
        QSignalSpy shown(submission(), &SubmissionControl::submissionReported);
        m_window->UI_Signal_Update(); // before the minute is over: nothing
        // Aims 200 ms into the boundary second while events keep running, so the tick falls
        // neither before it nor close to its end.
        while (QDateTime::currentDateTimeUtc() < boundary.addMSecs(200))
            QTest::qWait(20);
        // The submission depends on a tick within this one second. A stalled machine is reported
        // as such here, not as a missing submission further down.
        QVERIFY2(QDateTime::currentDateTimeUtc() < boundary.addMSecs(900), "the test missed its second");
        m_window->UI_Signal_Update();
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 15000);
        QCOMPARE(shown.first().first().toString(), upload::successText());
        // the native copy goes up beside the submission and may arrive after its report
        QTRY_COMPARE_WITH_TIMEOUT(uploadsSince(before).size(), 2, 15000);
    }

    // A reply longer than 1000 bytes becomes OeCallList.tmp and the call list is
    // reloaded from it with its multiplier calls; a shorter one or an error page
    // leaves everything as it was.
    void callListDownload_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("stored");
        // This row and the next lie on either side of the limit: 1001 bytes are taken, exactly
        // 1000 are not.
        QTest::newRow("1001 bytes") << "size=1001" << true;
        QTest::newRow("1000 bytes") << "size=1000" << false;
        // At 2000 bytes this reply is long enough, so only its status can be the reason to reject
        // it.
        QTest::newRow("error page") << "size=2000&status=404" << false;
    }

    void callListDownload()
    {
        QFETCH(QString, query);
        QFETCH(bool, stored);
        openWindow(server(QStringLiteral("ok")));
        // Has to follow openWindow, which clears the preferences and stores an address of its own.
        // The download picks up this later value, so the address is read when the action runs.
        QSettings(QStringLiteral("Quillontrabeck"), QStringLiteral("Quillontrabeck"))
            .setValue(prefkeys::CallListAddress, server("downloads/OeCallList.txt?" + query));
        const QString tmp = session().saveFolder() + "OeCallList.tmp";
        QSignalSpy done(submission(), &SubmissionControl::calllistUpdated);
        action("actionLoadOECalllist")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 10000);
        // calllistUpdated is also emitted when the reply is rejected, so all rows can wait for it
        // and then check for the presence or absence of the file.
        QCOMPARE(QFileInfo::exists(tmp), stored);
        // The rejected rows expect this call to be missing, so it can only have come from the
        // downloaded list.
        QCOMPARE(session().callList().contains("OE9ZZZ"), stored);
        QCOMPARE(session().multiCalls().contains("OE9ZZZ"), stored);
        if (stored) {
            QCOMPARE(done.first().first().toString(),
                     QStringLiteral("Aktuelle Namensliste als .tmp ins Benutzerverzeichnis geladen"));
            QCOMPARE(readAll(tmp).size(), 1001);
            auto *multis = testsupport::child<QTableWidget>(m_window.get(), "tableWidget_stats_callmultis");
            // The table in the window has to be refilled too, not just the session's lists.
            QVERIFY(!multis->findItems("OE9ZZZ", Qt::MatchContains).isEmpty());
        }
    }

    // The update menu shows its title only for a newer published version; a
    // version between single quotes is no version.
    void updateCheck_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("offered");
        QTest::newRow("same version") << "v=1.12" << false;
        QTest::newRow("newer version") << "v=1.13" << true;
        // The number is newer, as in the row above, so only the quoting can keep it from being
        // offered.
        QTest::newRow("single quotes") << "v=1.13&quote=single" << false;
    }

    void updateCheck()
    {
        QFETCH(QString, query);
        QFETCH(bool, offered);
        openWindow(server(QStringLiteral("ok")), query);
        auto *menu = testsupport::child<QMenu>(m_window.get(), "menuUPDATE_VERFUEGBAR");
        QCOMPARE(menu->title(), QString()); // nothing before the check has an answer
        // The window starts the check by itself. Its answer can arrive only once events are
        // processed, which begins in the wait below, so the spy is connected in time.
        QSignalSpy checked(submission(), &SubmissionControl::updateChecked);
        QTRY_COMPARE_WITH_TIMEOUT(checked.size(), 1, 10000);
        QCOMPARE(checked.first().first().toBool(), offered);
        QCOMPARE(menu->title(), offered ? QStringLiteral("UPDATE VERFÜGBAR ! ! !") : QString());
        QCOMPARE(action("action_MenuAutoupdate")->isVisible(), offered);
    }
};

QTB_TEST_MAIN(TestSubmission)
#include "tst_submission.moc"
