/*
 * Passes on the ticks of a worker thread that start() replaces and stop() ends, and counts holds
 * during which start() does nothing.
 */
#include "session/ContestClock.h"

#include "session/Backgroundworker.h"

ContestClock::ContestClock(QObject *parent)
    : QObject(parent)
{
}

ContestClock::~ContestClock()
{
    if (m_worker) {
        m_worker->stop();
        m_worker->wait();
    }
}

void ContestClock::start()
{
    if (m_holds > 0)
        return; // the last release starts the tick
    stop();
    auto *worker = new Backgroundworker(this);
    // a replaced worker lives until its thread has finished
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    // The worker emits from its own thread; queuing moves the tick to this object's thread.
    connect(worker, &Backgroundworker::tick, this, &ContestClock::tick, Qt::QueuedConnection);
    m_worker = worker;
    worker->start();
}

void ContestClock::stop()
{
    if (m_worker)
        m_worker->stop();
}

bool ContestClock::isRunning() const
{
    return m_worker && m_worker->isRunning();
}

void ContestClock::hold()
{
    ++m_holds;
    stop();
}

void ContestClock::release()
{
    if (m_holds == 0)
        return;
    // The count drops before start() checks it. Two nested holds go 2, 1, 0, and only the last
    // step starts a worker.
    if (--m_holds == 0)
        start();
}
