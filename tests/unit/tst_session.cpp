// The session without any window: commands change the state, the derived
// results always equal a walk over the whole log, and every change is announced.

#include "TestSupport.h"

#include "base/SafeFile.h"
#include "files/NativeLogFile.h"
#include "session/LogSession.h"
#include "stats/Statistics.h"

#include <QSignalSpy>

namespace {

// Fills a record by position, twelve fields in all, so the order of the braces has to follow the
// field order of QsoRecord. Band and mode default to 80 and SSB, so two calls with the same call
// sign and no further arguments describe the same contact twice, which the duplicate checks below
// rely on.
QsoRecord contact(const QString &id, const QString &call, const QString &exchange, const QString &band = "80",
                  const QString &mode = "SSB")
{
    // Today's date with a fixed time of day, so contacts made on the same day carry equal times
    // and differ only in what a test passes in.
    const QString time = QDate::currentDate().toString(Qt::ISODate) + " 120000";
    return {id, time, call, band, mode, "59", "59", exchange, "", "", "", ""};
}

} // namespace

// Qt Test runs init() and cleanup() around each test function and each data row, so every case
// starts with a new folder and an empty log. The two verify helpers recompute from the log what
// the session keeps up to date step by step; a failed QCOMPARE inside them returns only from the
// helper, so the calling test runs on although it is already marked as failed.
class TestSession : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::AppDir> m_appDir;
    // Declared after the folder, so it is also destroyed before it.
    std::unique_ptr<LogSession> m_session;

    // What a walk over the whole log gives, to compare the kept results with.
    void verifyDerivedEqualsFullWalk()
    {
        const ContestDefinition &contest = m_session->contest();
        // Starts from empty inputs, so nothing the session has kept can leak into the result it is
        // compared with.
        const stats::StatsColouring walked =
            stats::colourStatistics(m_session->log(), m_session->districts(), {}, {}, {});
        QCOMPARE(m_session->workedDistricts(), walked.workedDistricts());
        // The score is fed the districts from the walk, not the session's own set, so an error in
        // the kept set cannot appear on both sides and cancel out. A missing Category key is
        // passed as nullopt, which keeps it apart from a key with an empty value.
        const score::ScoreResult full = score::calculateScore(
            m_session->log(), contest.contestName, contest.contestTimes, m_session->districts(),
            m_session->multiCalls(), walked.workedDistricts(), m_session->config().value("OffgridTrue"),
            m_session->config().contains("Category") ? std::optional<QString>(m_session->config().value("Category"))
                                                     : std::nullopt);
        QCOMPARE(m_session->score().keys, full.keys);
        QCOMPARE(m_session->score().scoreLabel, full.scoreLabel);
        QCOMPARE(m_session->score().details, full.details);
    }

    // autosave.json on disk is what a full write of the log gives.
    void verifyAutosaveFile()
    {
        // Pending text has to be on disk before the file is read, otherwise the comparison could
        // meet an older state of the log.
        m_session->flushAutosave();
        QByteArray bytes;
        QString error;
        QVERIFY2(safefile::readFile(m_session->autosavePath(), &bytes, &error), qPrintable(error));
        QCOMPARE(bytes, nativelog::autosaveBytes(m_session->log()));
    }

private slots:
    void init()
    {
        m_appDir = std::make_unique<testsupport::AppDir>();
        m_session = std::make_unique<LogSession>(m_appDir->path());
        m_session->applyStandardContest();
        m_session->startup_load_oecalls();
        m_session->startup_load_defaultdistricts();
        QVERIFY(m_session->load_config());
        // Without this the session would still wait for a restore and hold back its autosave, and
        // verifyAutosaveFile() would find no current file.
        m_session->markAutosaveRestored();
    }
    void cleanup()
    {
        // The session goes first because it still writes its last autosave into the folder while
        // it ends.
        m_session.reset();
        m_appDir.reset();
    }

    void commandsKeepDerivedResultsAndAnnounceThem()
    {
        QSignalSpy added(m_session.get(), &LogSession::contactAdded);
        QSignalSpy reset(m_session.get(), &LogSession::logReset);
        QSignalSpy derived(m_session.get(), &LogSession::derivedChanged);

        m_session->addContact(contact("0", "OE3ABC", "AM"));
        m_session->addContact(contact("1", "OE1XYZ", "WIE", "40"));
        m_session->addContact(contact("2", "OE3ABC", "AM")); // a duplicate
        QCOMPARE(added.count(), 3);
        QCOMPARE(derived.count(), 3); // one refresh per change
        // The mode is asked for in lower case although the log holds SSB, so the comparison must
        // ignore case. The next check changes only the mode to CW, which makes it a new contact.
        QVERIFY(m_session->isDuplicate("OE3ABC", "ssb", "80", contact("9", "", "").at(qso::Time)));
        QVERIFY(!m_session->isDuplicate("OE3ABC", "CW", "80", contact("9", "", "").at(qso::Time)));
        verifyDerivedEqualsFullWalk();
        verifyAutosaveFile();

        // The same id with the exchange changed from WIE to BA. A session that only added the new
        // values would still count WIE, and the comparison with the full walk would show it.
        QsoRecord edited = contact("1", "OE1XYZ", "BA", "40");
        m_session->replaceContact(edited);
        QCOMPARE(m_session->log().value("1"), edited);
        verifyDerivedEqualsFullWalk();
        verifyAutosaveFile();

        // Removes the first OE3ABC, the contact that made number 2 a duplicate.
        m_session->removeContact("0");
        QCOMPARE(m_session->log().size(), 2);
        // the duplicate marks follow: the remaining OE3ABC is the first one now
        QCOMPARE(m_session->log().value("2").at(qso::Dupe), QString());
        verifyDerivedEqualsFullWalk();
        verifyAutosaveFile();
        // One reset for the edit and one for the removal; the three contacts before them were
        // announced through contactAdded.
        QCOMPARE(reset.count(), 2);
        // appending after an edit and a deletion: the kept results carry on from the changed log
        m_session->addContact(contact("3", "OE5XYZ", "LL", "40"));
        verifyDerivedEqualsFullWalk();
        verifyAutosaveFile();

        m_session->clear();
        QVERIFY(m_session->log().isEmpty());
        QCOMPARE(reset.count(), 3);
        verifyDerivedEqualsFullWalk();
        // Id 0 is used again after the clearing, so nothing remembered from the earlier contact
        // with that id may remain.
        m_session->addContact(contact("0", "OE3ABC", "AM"));
        verifyDerivedEqualsFullWalk();
        verifyAutosaveFile();

        QsoLog loaded;
        loaded.insert(contact("7", "OE1XYZ", "WIE"));
        // Loading bypasses addContact(), so the kept results must be built from the loaded log
        // before the next contact can be judged against it.
        m_session->loadLog(loaded);
        m_session->addContact(contact("8", "OE1XYZ", "WIE")); // a duplicate of the loaded one
        verifyDerivedEqualsFullWalk();
        verifyAutosaveFile();
    }

    void autosaveWaitsForTheRestore()
    {
        // a session whose restore has not run must not replace the last session's log
        const QString path = m_appDir->path() + "autosave.json";
        QsoLog previous;
        previous.insert(contact("0", "OE5QRS", "LL"));
        // writeAutosave() returns the error text, so an empty result means success.
        QVERIFY(nativelog::writeAutosave(path, previous).isEmpty());

        LogSession fresh(m_appDir->path());
        fresh.applyStandardContest();
        QVERIFY(fresh.restorePending());
        // Uses the same id as the saved contact but another call sign, so an overwritten file
        // would be noticed in the comparison of the records.
        fresh.addContact(contact("0", "OE3ABC", "AM"));
        fresh.flushAutosave();
        QCOMPARE(nativelog::readAutosave(path).log.records(), previous.records());

        fresh.markAutosaveRestored();
        // The contact was added while the autosave was held back, so the current log is handed
        // over explicitly once writing is allowed.
        fresh.autosavenow();
        fresh.flushAutosave();
        QCOMPARE(nativelog::readAutosave(path).log.records(), fresh.log().records());
    }

    void sessionEndsOnlyWithTheLastContactOnDisk()
    {
        // the program ends right after the operator's last Return
        const QString path = m_appDir->path() + "autosave.json";
        // Lives outside the block because the session is already destroyed when the file is
        // compared.
        QVector<QsoRecord> logged;
        {
            LogSession session(m_appDir->path());
            session.applyStandardContest();
            session.markAutosaveRestored();
            // Logs OE3A0 to OE3A49 without any flush, so only the end of the session can guarantee
            // that the last contact is in the file.
            for (int i = 0; i < 50; ++i)
                session.addContact(contact(QString::number(i), QStringLiteral("OE3A%1").arg(i), "AM"));
            logged = session.log().records();
        }
        QCOMPARE(nativelog::readAutosave(path).log.records(), logged);
    }

    void restoreReadsOrKeepsTheAutosave_data()
    {
        QTest::addColumn<int>("cutAt"); // bytes of a two-contact file kept; -1: no file
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("contacts");
        QTest::addColumn<bool>("keptAside");
        // 100000 is more than the file holds, so left() returns all of it.
        QTest::newRow("whole") << 100000 << true << 2 << false;
        // -2 drops the last 20 bytes: the first contact stays readable and is restored, and the
        // damaged file is still set aside.
        QTest::newRow("cut in the second contact") << -2 << true << 1 << true;
        // An empty file counts as found, unlike a missing one, and is set aside as damaged.
        QTest::newRow("empty") << 0 << true << 0 << true;
        QTest::newRow("missing") << -1 << false << 0 << false;
    }
    void restoreReadsOrKeepsTheAutosave()
    {
        QFETCH(int, cutAt);
        QFETCH(bool, found);
        QFETCH(int, contacts);
        QFETCH(bool, keptAside);
        const QString path = m_appDir->path() + "autosave.json";
        QsoLog previous;
        previous.insert(contact("0", "OE5QRS", "LL"));
        previous.insert(contact("1", "OE3ABC", "AM"));
        QByteArray bytes = nativelog::autosaveBytes(previous);
        bytes = cutAt == -2 ? bytes.left(bytes.size() - 20) : bytes.left(cutAt);
        if (cutAt != -1)
            QVERIFY(safefile::writeFileAtomically(path, bytes).isEmpty());

        // Not marked as restored, so the pending state can only be ended by
        // readAutosaveForRestore() itself, in the row without a file too.
        LogSession fresh(m_appDir->path());
        fresh.applyStandardContest();
        const LogSession::AutosaveRestore restore = fresh.readAutosaveForRestore();
        QCOMPARE(restore.found, found);
        QCOMPARE(restore.log.size(), contacts);
        QCOMPARE(!restore.keptPath.isEmpty(), keptAside);
        QVERIFY(!fresh.restorePending()); // autosave.json may be written from now on
        if (keptAside) {
            // the damaged bytes are kept as they were, and autosave.json is free for the log
            QByteArray kept;
            QVERIFY(safefile::readFile(restore.keptPath, &kept, nullptr));
            QCOMPARE(kept, bytes);
            QVERIFY(!QFile::exists(path));
        }
    }

    void blockedAutosaveReportsAndKeepsTheFile()
    {
        const QString path = m_appDir->path() + "autosave.json";
        QVERIFY(safefile::writeFileAtomically(path, "not json").isEmpty());
        QSignalSpy written(m_session.get(), &LogSession::writeFinished);
        m_session->blockAutosave();
        m_session->addContact(contact("0", "OE3ABC", "AM"));
        // No flush or event loop comes before this check, so the refusal has to be reported during
        // addContact() itself.
        QCOMPARE(written.count(), 1);
        QCOMPARE(written.first().at(0).toString(), path);
        QVERIFY(!written.first().at(1).toString().isEmpty());
        QByteArray bytes;
        QVERIFY(safefile::readFile(path, &bytes, nullptr));
        QCOMPARE(bytes, QByteArray("not json"));
    }

    void contestSwitch()
    {
        QSignalSpy changed(m_session.get(), &LogSession::contestChanged);
        const ContestDefinition before = m_session->contest();
        // A failed switch must leave no half-changed state: the definition stays equal to the
        // earlier copy and nothing is announced.
        QVERIFY(!m_session->switchContest("missing.contest"));
        QCOMPARE(m_session->contest(), before);
        QCOMPARE(changed.count(), 0);

        QVERIFY(m_session->switchContest("../../PELM_2m_70cm.contest")); // only a name inside contestsettings/
        QCOMPARE(m_session->contestFileName(), QString("PELM_2m_70cm.contest"));
        QCOMPARE(m_session->config().value("Contestdefinitionfile"), QString("PELM_2m_70cm.contest"));
        QCOMPARE(changed.count(), 1);
        QVERIFY(!m_session->districts().isEmpty());

        // the active one is not switched again; an unusable name falls back to the standard one
        QVERIFY(m_session->switchContestOrStandard("PELM_2m_70cm.contest", "test"));
        QCOMPARE(changed.count(), 1);
        // The call succeeds although the name is unusable, because ending on the standard contest
        // counts as success.
        QVERIFY(m_session->switchContestOrStandard("broken.contest", "test"));
        QCOMPARE(m_session->contestFileName(), ContestDefinition::standardFileName());
    }
};

// The moc file is included after the class because a Q_OBJECT class defined in a .cpp file needs
// its generated code in the same translation unit.
QTB_TEST_MAIN(TestSession)
#include "tst_session.moc"
