// The thread owners: exactly one tick runs after any number of restarts, a stop
// ends the tick, a job lives until its thread has finished, and the autosave
// writer's thread leaves nothing unwritten.

#include "TestSupport.h"

#include "session/AutosaveWriter.h"
#include "session/Backgroundworker.h"
#include "session/ContestClock.h"
#include "session/JobPool.h"

#include <QPointer>
#include <QSemaphore>
#include <QSignalSpy>

namespace {

using testsupport::readAll;

// A job that runs until it is released.
class HeldJob : public QThread {
public:
    explicit HeldJob(QSemaphore &release) : m_release(release) {}

protected:
    void run() override { m_release.acquire(); }

private:
    QSemaphore &m_release;
};

} // namespace

class TestThreads : public QObject {
    Q_OBJECT

private slots:
    void clockRestartsLeaveOneTick()
    {
        ContestClock clock;
        QSignalSpy ticks(&clock, &ContestClock::tick);
        clock.start();
        clock.start(); // a contest switch inside another one
        clock.start();
        QVERIFY(ticks.wait(3000));
        // the replaced workers end and delete themselves; one keeps running
        QTRY_COMPARE_WITH_TIMEOUT(clock.findChildren<Backgroundworker *>().size(), 1, 3000);
        QVERIFY(clock.isRunning());

        clock.stop();
        QTRY_VERIFY_WITH_TIMEOUT(!clock.isRunning(), 5000);
    }

    void poolKeepsAJobUntilItsThreadEnds()
    {
        QSemaphore release;
        QPointer<HeldJob> job;
        {
            JobPool pool;
            job = new HeldJob(release);
            pool.start(job);
            QCOMPARE(pool.running(), 1);
            QVERIFY(!pool.waitAll(50)); // still held
            release.release();
            QVERIFY(pool.waitAll(3000));
            QCOMPARE(pool.running(), 0);
            // deleted on its finished signal, through the event loop
            QTRY_VERIFY_WITH_TIMEOUT(job.isNull(), 3000);
        }
    }

    void poolAtExitLetsGoOfAStuckJob()
    {
        // a job still running when the pool goes is never destroyed while it runs
        QSemaphore release;
        auto *job = new HeldJob(release);
        {
            JobPool pool;
            pool.start(job);
            // the pool's end waits its bounded time, then lets the job go
        }
        QVERIFY(job->isRunning());
        QVERIFY(job->parent() == nullptr);
        release.release();
        QVERIFY(job->wait(3000));
        delete job;
    }

    void autosaveWriterLandsTheLastTextAndReportsEveryWrite()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("autosave.json");
        const QString missing = dir.filePath("gone/autosave.json");
        AutosaveWriter writer;
        QSignalSpy written(&writer, &AutosaveWriter::written);
        for (int i = 0; i < 200; ++i) {
            writer.write(path, QByteArray::number(i));
            if (i % 50 == 0)
                writer.write(missing, QByteArray::number(i));
        }
        writer.flush();
        QCOMPARE(readAll(path), QByteArray("199"));
        // texts overtaken by newer ones may be left out, and the two files' writes
        // may come in either order; every write done is reported
        int writtenFine = 0;
        int failures = 0;
        for (const QList<QVariant> &outcome : std::as_const(written)) {
            if (outcome.at(0).toString() == missing) {
                QVERIFY2(outcome.at(1).toString().contains("existiert nicht"), qPrintable(outcome.at(1).toString()));
                ++failures;
            } else {
                QCOMPARE(outcome.at(0).toString(), path);
                QCOMPARE(outcome.at(1).toString(), QString());
                ++writtenFine;
            }
        }
        QVERIFY(writtenFine >= 1);
        QVERIFY(failures >= 1);
        // nothing arrives later through the event loop
        const qsizetype reported = written.size();
        QCoreApplication::processEvents();
        QCOMPARE(written.size(), reported);
    }

    void autosaveWriterEndsOnlyWithTheLastTextOnDisk()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("autosave.json");
        const QByteArray big(4 << 20, 'x'); // long enough that its write is still under way
        {
            AutosaveWriter writer;
            writer.write(path, big);
            writer.write(path, big + "1");
            writer.write(path, "last");
        }
        QCOMPARE(readAll(path), QByteArray("last"));
    }
};

QTB_TEST_MAIN(TestThreads)
#include "tst_threads.moc"
