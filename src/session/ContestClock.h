#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class Backgroundworker;

// Owns the one-second tick thread. A contest switch stops the running thread and
// starts a new one; a stopped thread deletes itself once it has finished, so
// exactly one tick runs at a time and none outlives its owner unwaited.
class ContestClock : public QObject {
    Q_OBJECT
public:
    explicit ContestClock(QObject *parent = nullptr);
    ~ContestClock() override;

    void start();
    // Stops the running thread at once, also in the middle of its sleep; does not wait.
    void stop();
    bool isRunning() const;

signals:
    // Once a second while running, delivered in the owner's thread.
    void tick();

private:
    QPointer<Backgroundworker> m_worker;
};
