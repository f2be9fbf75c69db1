#include "session/JobPool.h"

#include "base/Memory.h"

namespace {
// long enough for a burst of jobs (start-up, a resize, a contact) to end and
// for the images they handed over to replace the previous ones
constexpr int SettleMs = 2000;
} // namespace

JobPool::JobPool(QObject *parent)
    : QObject(parent)
{
    m_settled.setSingleShot(true);
    m_settled.setInterval(SettleMs);
    connect(&m_settled, &QTimer::timeout, this, [this] {
        if (running() == 0)
            memory::returnFreedMemory();
    });
}

JobPool::~JobPool()
{
    waitAll(3000);
    // a job that still runs is let go rather than destroyed running; the process end stops it
    for (const QPointer<QThread> &job : std::as_const(m_jobs)) {
        if (job && job->isRunning())
            job->setParent(nullptr);
    }
}

void JobPool::start(QThread *job)
{
    job->setParent(this);
    connect(job, &QThread::finished, job, &QObject::deleteLater);
    // restarted by every job that ends within the moment
    connect(job, &QObject::destroyed, &m_settled, qOverload<>(&QTimer::start));
    m_jobs.removeAll(QPointer<QThread>());
    m_jobs.append(job);
    job->start();
}

int JobPool::running() const
{
    int count = 0;
    for (const QPointer<QThread> &job : m_jobs)
        count += job && job->isRunning() ? 1 : 0;
    return count;
}

bool JobPool::waitAll(unsigned long msecs)
{
    bool allEnded = true;
    for (const QPointer<QThread> &job : std::as_const(m_jobs)) {
        if (job && !job->wait(msecs))
            allEnded = false;
    }
    return allEnded;
}
