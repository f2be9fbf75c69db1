// The thread owners: exactly one tick runs after any number of restarts, a stop
// ends the tick, and a job lives until its thread has finished.

#include "TestSupport.h"

#include "session/Backgroundworker.h"
#include "session/ContestClock.h"
#include "session/JobPool.h"

#include <QPointer>
#include <QSemaphore>
#include <QSignalSpy>

namespace {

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
};

QTB_TEST_MAIN(TestThreads)
#include "tst_threads.moc"
