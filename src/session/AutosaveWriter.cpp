/*
 * Writes files in a background thread from a queue that holds at most one waiting text per path.
 * write() adds or replaces a job and wakes run(), which writes it without holding the lock and
 * stores the outcome. reportOutcomes() then emits the stored outcomes, called either through the
 * event loop or directly by flush(). One mutex guards the queue, the flags and the outcomes.
 */
#include "session/AutosaveWriter.h"

#include "base/Logging.h"
#include "base/SafeFile.h"

#include <algorithm>

AutosaveWriter::AutosaveWriter(QObject *parent)
    : QObject(parent)
    , m_thread([this] { run(); })
{
}

AutosaveWriter::~AutosaveWriter()
{
    {
        // Setting the flag under the lock keeps it from slipping in between the thread's check and
        // its sleep, where the notification would be lost and join() would hang.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ending = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void AutosaveWriter::write(const QString &path, const QByteArray &bytes)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A job being written has already left the queue, so it is not altered. If texts 2 and 3
        // arrive while 1 is being written, 1 and then 3 reach the disk.
        const auto same = std::find_if(m_waiting.begin(), m_waiting.end(),
                                       [&path](const Job &job) { return job.path == path; });
        if (same != m_waiting.end())
            same->bytes = bytes; // each text is the whole log: the newer one replaces the older
        else
            m_waiting.push_back(Job{path, bytes});
    }
    m_wake.notify_one();
}

void AutosaveWriter::flush()
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // An empty queue is not enough, as the last job leaves it before its write begins.
        m_idle.wait(lock, [this] { return m_waiting.empty() && !m_writing; });
    }
    reportOutcomes();
}

void AutosaveWriter::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_ending || !m_waiting.empty(); });
        if (m_waiting.empty())
            return; // ending, and nothing is left to write
        Job job = std::move(m_waiting.front());
        m_waiting.pop_front();
        m_writing = true;
        lock.unlock();

        const QString error = safefile::writeFileAtomically(job.path, job.bytes);
        if (!error.isEmpty())
            LOG_ERROR("Writing {} failed: {}", job.path, error);
        job.bytes.clear(); // the session's next append need not copy the text

        // The outcome is stored under the same lock that clears m_writing, so a woken flush()
        // finds it.
        lock.lock();
        m_writing = false;
        m_outcomes.append(Outcome{job.path, error});
        if (m_waiting.empty())
            m_idle.notify_all();
        // queued to this object: dropped if the writer is gone before the report
        QMetaObject::invokeMethod(this, &AutosaveWriter::reportOutcomes, Qt::QueuedConnection);
    }
}

void AutosaveWriter::reportOutcomes()
{
    // Emitting happens after the lock is released, because a slot that calls write() would
    // otherwise deadlock on the mutex.
    QVector<Outcome> outcomes;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        outcomes.swap(m_outcomes);
    }
    for (const Outcome &outcome : std::as_const(outcomes))
        emit written(outcome.path, outcome.error);
}
