// A first start as a new operator meets it: no configuration, the welcome box,
// the station dialog, the new-contest dialog, two contacts, close. The next
// start must continue that log instead of leading to a new contest.
//
// The real program runs under its own X server and gets only keystrokes.

#include "ProgramUnderX.h"
#include "TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

using programx::Contact;

namespace {

const QString Welcome = QStringLiteral("^Stationskonfiguration wird geladen");
const QString Station = QStringLiteral("^Quillontrabeck - Einstellungen");
const QString NewContest = QStringLiteral("^Quillontrabeck - Starte neue Übung");
const QString CloseBox = QStringLiteral("^Quillontrabeck wirklich beenden");

} // namespace

class TestFirstStart : public QObject {
    Q_OBJECT

    std::unique_ptr<programx::ProgramUnderX> m_x;
    std::unique_ptr<testsupport::AppDir> m_appDir; // removed only after the program is gone
    QString answer(const QString &title)
    {
        const QString failure = m_x->waitForWindow(title);
        return failure.isEmpty() ? m_x->dismiss(title) : failure;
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

    void firstStartEndsInALogThatComesBack()
    {
        m_appDir = std::make_unique<testsupport::AppDir>();
        const QString appDir = m_appDir->path();
        const QString autosave = appDir + QStringLiteral("autosave.json");
        QVERIFY(QFile::remove(appDir + QStringLiteral("config.json"))); // a first start
        // the standard contest takes place today, so its preset date is today
        const QString definition = appDir + QStringLiteral("contestsettings/TIRQ_40m_80m.contest");
        QFile file(definition);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QJsonObject contest = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        contest.insert(QStringLiteral("ValidDate"), QDate::currentDate().toString(Qt::ISODate));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(contest).toJson());
        file.close();

        STEP(m_x->start(appDir));
        STEP(answer(Welcome));
        // the station dialog wants a call sign before OK
        STEP(m_x->waitForWindow(Station));
        STEP(m_x->focus(m_x->shownWindow(Station)));
        STEP(m_x->type(Contact{QStringLiteral("OE3XYZ"), QString()}));
        STEP(answer(NewContest)); // OK with the preset contest, date and file
        STEP(answer(Station));    // the station settings for the new contest

        STEP(m_x->focusMainWindow());
        STEP(m_x->type({QStringLiteral("3ABC"), QStringLiteral("am")}));
        STEP(programx::waitForAutosave(autosave, 1));
        STEP(m_x->type({QStringLiteral("1XYZ"), QStringLiteral("wie")}));
        STEP(programx::waitForAutosave(autosave, 2));

        // "Menü" > "Einstellungen speichern und beenden", then "Beenden"
        STEP(m_x->pressKeys({QStringLiteral("alt"), QStringLiteral("Down"), QStringLiteral("Up"), QStringLiteral("Return")}));
        STEP(answer(CloseBox));
        QVERIFY2(!m_x->keepRunning(5000).isEmpty(), "the program does not end after \"Beenden\"");

        // the next start restores the log and leads to no new contest
        STEP(m_x->startRestored(appDir));
        STEP(m_x->keepRunning(800)); // the launcher would come 500 ms after the restore
        QVERIFY2(m_x->shownWindow(NewContest).isEmpty(), "the restart leads to a new contest");
        STEP(m_x->type({QStringLiteral("5QRS"), QStringLiteral("ll")}));
        STEP(programx::waitForAutosave(autosave, 3));
        QCOMPARE(programx::autosaveCalls(autosave), (QStringList{"OE3ABC", "OE1XYZ", "OE5QRS"}));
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

QTEST_GUILESS_MAIN(TestFirstStart)
#include "tst_firststart.moc"
