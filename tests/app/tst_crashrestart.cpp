// The operator's worst day: the program dies in the middle of a contest (power
// cut, crash) and is started again. Every contact typed before the crash must
// come back, and the next contact must continue the same log.
//
// This runs the real program under its own X server and types the contacts as
// keystrokes, the way an operator does; nothing inside the program is called.

#include "ProgramUnderX.h"
#include "TestSupport.h"

#include <QRegularExpression>

#include <memory>

using programx::Contact;

namespace {

const Contact BeforeCrash[] = {
    {"3ABC", "am"},
    {"1XYZ", "wie"},
    {"5QRS", "ll"},
    {"9KLM", "fk"},
};
const Contact AfterRestart = {"6TUV", "gu"};

} // namespace

class TestCrashRestart : public QObject {
    Q_OBJECT

    std::unique_ptr<programx::ProgramUnderX> m_x;
    std::unique_ptr<testsupport::AppDir> m_appDir; // removed only after the program is gone

    QString typeContact(const Contact &contact, const QString &autosave, int expectedCount)
    {
        const QString failure = m_x->type(contact);
        return failure.isEmpty() ? programx::waitForAutosave(autosave, expectedCount) : failure;
    }

private slots:
    void initTestCase()
    {
        if (!programx::ProgramUnderX::toolsAvailable())
            QSKIP("needs Xvfb and xdotool");
        QVERIFY2(QFile::exists(programx::ProgramUnderX::programPath()), "build the program first");
        m_x = std::make_unique<programx::ProgramUnderX>();
        STEP(m_x->startXServer());
    }

    void killedProgramRestoresEveryContact()
    {
        m_appDir = std::make_unique<testsupport::AppDir>(); // config.json of a contest running today
        const QString appDir = m_appDir->path();
        const QString autosave = appDir + QStringLiteral("autosave.json");

        STEP(m_x->startRestored(appDir));
        int count = 0;
        for (const Contact &contact : BeforeCrash)
            STEP(typeContact(contact, autosave, ++count));
        STEP(m_x->kill());

        STEP(m_x->startRestored(appDir));
        STEP(typeContact(AfterRestart, autosave, ++count));
        STEP(m_x->kill());

        // The last write came from the restarted program's memory: it only holds
        // everything when the restart found every contact of the first run.
        QVector<Contact> expected(std::begin(BeforeCrash), std::end(BeforeCrash));
        expected << AfterRestart;
        const nativelog::LogFileContent content = nativelog::readAutosave(autosave);
        QVERIFY2(content.ok(), qPrintable(content.error));
        QCOMPARE(content.log.size(), expected.size());
        const QRegularExpression timestamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d{6}$"));
        for (int i = 0; i < expected.size(); ++i) {
            const QsoRecord record = content.log.records().at(i);
            QCOMPARE(record.size(), int(qso::FieldCount));
            QCOMPARE(content.log.ids().at(i), QString::number(i));
            QCOMPARE(record.at(qso::Id), QString::number(i));
            QVERIFY2(timestamp.match(record.at(qso::Time)).hasMatch(), qPrintable(record.at(qso::Time)));
            QCOMPARE(record.at(qso::Callsign), expected.at(i).callsign());
            QCOMPARE(record.at(qso::Band), QString("80"));
            QCOMPARE(record.at(qso::Mode), QString("SSB"));
            QCOMPARE(record.at(qso::RstSent), QString("59"));
            QCOMPARE(record.at(qso::RstReceived), QString("59"));
            QCOMPARE(record.at(qso::Exchange), expected.at(i).typedExchange.toUpper());
            QCOMPARE(record.at(qso::Dupe), QString());
        }
    }

    void cleanup()
    {
        m_x->stopProgram();
        if (QTest::currentTestFailed())
            qWarning().noquote() << "program output:\n" << m_x->output();
        m_appDir.reset();
    }

    void cleanupTestCase() { m_x.reset(); }
};

QTEST_GUILESS_MAIN(TestCrashRestart)
#include "tst_crashrestart.moc"
