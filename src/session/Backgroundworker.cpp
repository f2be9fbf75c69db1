/*
 * Emits a tick right after the start and again after each wait of up to a second, until stop()
 * sets the flag and wakes the thread.
 */
#include "session/Backgroundworker.h"

#include <QMutexLocker>

Backgroundworker::Backgroundworker(QObject *parent)
    : QThread(parent)
{
}

Backgroundworker::~Backgroundworker()
{
    // never destroy a running thread
    stop();
    wait();
}

void Backgroundworker::stop()
{
    QMutexLocker lock(&m_mutex);
    m_stopped = true;
    m_wake.wakeAll();
}

void Backgroundworker::run()
{
    QMutexLocker lock(&m_mutex);
    while (!m_stopped) {
        // Unlocked while emitting, so a directly connected slot can call stop() without
        // deadlocking.
        lock.unlock();
        emit tick(QStringLiteral("update"));
        lock.relock();
        if (!m_stopped)
            m_wake.wait(&m_mutex, 1000);
    }
}
