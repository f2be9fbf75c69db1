#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QTimer>

// Keeps every background job (map renderings, uploads, downloads, the update check)
// until its thread has finished, also when a newer job of the same kind has
// replaced it, and waits a bounded time for the running ones at exit.
class JobPool : public QObject {
    Q_OBJECT
public:
    explicit JobPool(QObject *parent = nullptr);
    // Waits up to 3 s for each job still running: none may outlive the program unwaited.
    ~JobPool() override;

    // Takes the job, starts it and deletes it once its thread has finished.
    void start(QThread *job);
    int running() const;
    // Waits up to `msecs` for each running job; true when none runs any more.
    bool waitAll(unsigned long msecs);

private:
    QList<QPointer<QThread>> m_jobs;
    // Jobs build and drop their working buffers (map images, the network stack's
    // set-up) in their threads' own heaps, which keep the freed pages: 2.5 MB
    // after start-up with 10,000 contacts. When the jobs have ended and a moment
    // has passed, those pages go back to the system.
    QTimer m_settled;
};
