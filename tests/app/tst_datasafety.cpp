// autosave.json is all an operator has after a crash. These runs of the real
// program check that it is never lost or cut off: a contact typed before the
// restore joins the restored log, a full disk leaves the last complete file in
// place, and an unreadable file is kept aside with its complete contacts taken
// over instead of being overwritten by the next contact.
//
// The program runs under its own X server and gets its contacts as keystrokes.

#include "ProgramUnderX.h"
#include "TestSupport.h"

#include <QStorageInfo>

#include <memory>

using programx::autosaveCalls;
using programx::Contact;
using programx::waitForAutosave;

namespace {

const QString FailureBox = QStringLiteral("^Speichern fehlgeschlagen");
const QString UnreadableBox = QStringLiteral("^Autosave nicht lesbar");

QString letters(int n)
{
    return QString(QChar('A' + n / 26 % 26)) + QChar('A' + n % 26);
}

// Contacts already in autosave.json: OE1AAA, OE1AAB, ...
QStringList storedCalls(int count)
{
    QStringList calls;
    for (int i = 0; i < count; ++i)
        calls << QStringLiteral("OE1A") + letters(i);
    return calls;
}

// Contacts typed during a test: OE3BAA, OE3BAB, ... never worked before, so no
// exchange is filled in for them.
Contact typedContact(int n)
{
    return {QStringLiteral("3B") + letters(n), QStringLiteral("am")};
}

QByteArray autosaveOf(const QStringList &calls)
{
    const QString day = QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate);
    QsoLog log;
    for (int i = 0; i < calls.size(); ++i) {
        const QString id = QString::number(i);
        const QString time = QStringLiteral("%1 %2").arg(day, QTime(0, i % 60, i / 60).toString("HHmmss"));
        log.insert({id, time, calls.at(i), "80", "SSB", "59", "59", "AM", "", "", "", ""});
    }
    return nativelog::autosaveBytes(log);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QString lastId(const QString &autosave)
{
    const nativelog::LogFileContent content = nativelog::readAutosave(autosave);
    return content.log.isEmpty() ? QString() : content.log.ids().last();
}

bool run(const QString &program, const QStringList &args, QString *error)
{
    QProcess process;
    process.start(program, args);
    const bool ok = process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
                    && process.exitCode() == 0;
    if (!ok && error)
        *error = QString::fromLocal8Bit(process.readAllStandardError()).trimmed() + process.errorString();
    return ok;
}

} // namespace

class TestDataSafety : public QObject {
    Q_OBJECT

    std::unique_ptr<programx::ProgramUnderX> m_x;
    std::unique_ptr<testsupport::AppDir> m_appDir; // removed only after the program is gone
    std::unique_ptr<QTemporaryDir> m_mountPoint;
    bool m_mounted = false;

    // After a typed contact: either autosave.json holds `count` contacts, or the
    // program tells that it could not save (`refused`).
    QString waitSavedOrRefused(const QString &autosave, int count, bool *refused)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 5000) {
            *refused = !m_x->shownWindow(FailureBox).isEmpty();
            if (*refused || autosaveCalls(autosave).size() == count)
                return QString();
            QThread::msleep(50);
        }
        QString error;
        const int found = int(autosaveCalls(autosave, &error).size());
        return programx::stepError(QStringLiteral("neither saved nor refused"),
                                   QStringLiteral("%1 contacts expected, %2 found %3").arg(count).arg(found).arg(error));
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

    void init()
    {
        m_x->clearPreferences();
        m_x->clearOutput();
        m_appDir = std::make_unique<testsupport::AppDir>(); // config.json of a contest running today
    }

    // The operator starts typing while the window is still young: the contact
    // must join the restored log, not replace it.
    void contactTypedBeforeTheRestoreJoinsTheLog()
    {
        const QString appDir = m_appDir->path();
        const QString autosave = appDir + QStringLiteral("autosave.json");
        QStringList expected = storedCalls(20);
        QVERIFY(writeFile(autosave, autosaveOf(expected)));

        STEP(m_x->start(appDir));
        STEP(m_x->focusMainWindow()); // no waiting for the restore
        const Contact early = typedContact(0);
        STEP(m_x->type(early));
        expected << early.callsign();
        STEP(waitForAutosave(autosave, expected.size()));
        QCOMPARE(autosaveCalls(autosave), expected);
        QCOMPARE(lastId(autosave), QString("20"));

        // The window's own log held all of them: the next run continues it.
        STEP(m_x->kill());
        STEP(m_x->startRestored(appDir));
        const Contact next = typedContact(1);
        STEP(m_x->type(next));
        expected << next.callsign();
        STEP(waitForAutosave(autosave, expected.size()));
        QCOMPARE(autosaveCalls(autosave), expected);
        QCOMPARE(lastId(autosave), QString("21"));
    }

    void fullDiskLeavesTheLastCompleteAutosave()
    {
        m_mountPoint = std::make_unique<QTemporaryDir>();
        QString mountError;
        m_mounted = run(QStringLiteral("mount"),
                        {"-t", "tmpfs", "-o", "size=256k,mode=0700", "tmpfs", m_mountPoint->path()}, &mountError);
        if (!m_mounted)
            QSKIP(qPrintable(QStringLiteral("a full disk needs a small tmpfs, mounting failed (root needed): ")
                             + mountError));

        const QString saveFolder = m_mountPoint->path() + QLatin1Char('/');
        const QString autosave = saveFolder + QStringLiteral("autosave.json");
        const QString filler = saveFolder + QStringLiteral("filler");
        QVERIFY(QFile::copy(m_appDir->path() + QStringLiteral("config.json"), saveFolder + QStringLiteral("config.json")));
        m_x->setPreference(QStringLiteral("defaultSavefolder"), saveFolder);

        // A log just short of one block; with one block free it can be rewritten
        // (new file beside the old, then renamed) until it outgrows that block.
        const qint64 block = QStorageInfo(saveFolder).blockSize();
        int fitting = 0;
        while (autosaveOf(storedCalls(fitting + 1)).size() <= block)
            ++fitting;
        QStringList expected = storedCalls(fitting - 3);
        QVERIFY(writeFile(autosave, autosaveOf(expected)));
        QVERIFY(writeFile(filler, QByteArray(QStorageInfo(saveFolder).bytesAvailable() - block, 'x')));
        QCOMPARE(QStorageInfo(saveFolder).bytesAvailable(), block);

        STEP(m_x->startRestored(m_appDir->path()));
        const int stored = expected.size();
        int typed = 0;
        bool refused = false;
        for (; typed < 10 && !refused; ++typed) {
            STEP(m_x->type(typedContact(typed)));
            STEP(waitSavedOrRefused(autosave, expected.size() + 1, &refused));
            if (!refused)
                expected << typedContact(typed).callsign();
        }
        QVERIFY2(refused, "the disk never filled");
        QVERIFY2(expected.size() > stored, "not even the first typed contact was saved");
        QString error;
        QCOMPARE(autosaveCalls(autosave, &error), expected); // the previous file, whole
        QVERIFY2(error.isEmpty(), qPrintable(error));
        STEP(m_x->dismiss(FailureBox));

        // With space again the next contact saves the whole log of the window,
        // the refused contact included.
        QVERIFY(QFile::remove(filler));
        STEP(m_x->focusMainWindow());
        expected << typedContact(typed - 1).callsign() << typedContact(typed).callsign();
        STEP(m_x->type(typedContact(typed)));
        STEP(waitForAutosave(autosave, expected.size()));
        QCOMPARE(autosaveCalls(autosave), expected);

        STEP(m_x->kill());
        STEP(m_x->startRestored(m_appDir->path()));
        expected << typedContact(typed + 1).callsign();
        STEP(m_x->type(typedContact(typed + 1)));
        STEP(waitForAutosave(autosave, expected.size()));
        QCOMPARE(autosaveCalls(autosave), expected);
    }

    void unreadableAutosaveIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("rescued"); // the complete contacts taken over

        // cut in the middle of the 13th record, as a crash mid-write would leave it
        const QByteArray whole = autosaveOf(storedCalls(13));
        const qsizetype lastRecord = whole.indexOf("\"12\": [");
        QVERIFY(lastRecord > 0);
        QTest::newRow("truncated") << whole.left(lastRecord + (whole.size() - lastRecord) / 2) << storedCalls(12);
        QTest::newRow("empty") << QByteArray() << QStringList();
        QTest::newRow("garbage") << QByteArray::fromHex("89504e470d0a1a0a00ff13a7c3005b7b22") + QByteArray(300, '\x9d')
                                 << QStringList();
    }

    void unreadableAutosaveIsKeptAside()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, rescued);
        const QString appDir = m_appDir->path();
        const QString autosave = appDir + QStringLiteral("autosave.json");
        QVERIFY(writeFile(autosave, bytes));

        STEP(m_x->start(appDir));
        STEP(m_x->waitForWindow(UnreadableBox));
        const QStringList keptPattern{QStringLiteral("autosave-unlesbar-*.json")};
        const QStringList kept = QDir(appDir).entryList(keptPattern, QDir::Files);
        QCOMPARE(kept.size(), 1);
        const QString keptPath = appDir + kept.first();
        QCOMPARE(readFile(keptPath), bytes);
        STEP(m_x->dismiss(UnreadableBox));

        STEP(m_x->focusMainWindow());
        const Contact contact = typedContact(0);
        STEP(m_x->type(contact));
        const QStringList expected = QStringList(rescued) << contact.callsign();
        STEP(waitForAutosave(autosave, expected.size()));
        QCOMPARE(autosaveCalls(autosave), expected);
        QCOMPARE(lastId(autosave), QString::number(rescued.size()));
        QCOMPARE(QDir(appDir).entryList(keptPattern, QDir::Files), kept);
        QCOMPARE(readFile(keptPath), bytes);
    }

    void cleanup()
    {
        m_x->stopProgram();
        if (QTest::currentTestFailed())
            qWarning().noquote() << "program output:\n" << m_x->output();
        if (m_mounted) {
            QString error;
            if (!run(QStringLiteral("umount"), {m_mountPoint->path()}, &error))
                qWarning() << "umount failed:" << error;
            m_mounted = false;
        }
        m_mountPoint.reset();
        m_appDir.reset();
    }

    void cleanupTestCase() { m_x.reset(); }
};

QTEST_GUILESS_MAIN(TestDataSafety)
#include "tst_datasafety.moc"
