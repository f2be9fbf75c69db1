#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QThread>

// Keeps every background job (map renderings now; uploads and downloads later)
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
};
