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

    // Starts a fresh tick thread in place of the running one; while held, the
    // tick waits for the last release instead.
    void start();
    // Stops the running thread at once, also in the middle of its sleep; does not wait.
    void stop();
    bool isRunning() const;

    // A contest switch holds the tick for its whole run, so the tick never sees a
    // half-applied contest. Holds nest (a switch inside a switch); the last
    // release starts exactly one fresh tick, whatever happened in between.
    void hold();
    void release();
    bool isHeld() const { return m_holds > 0; }

signals:
    // Once a second while running, delivered in the owner's thread.
    void tick();

private:
    QPointer<Backgroundworker> m_worker;
    int m_holds = 0;
};

// Holds the tick for the lifetime of the guard.
class ContestClockHold {
public:
    explicit ContestClockHold(ContestClock &clock) : m_clock(clock) { m_clock.hold(); }
    ~ContestClockHold() { m_clock.release(); }
    ContestClockHold(const ContestClockHold &) = delete;
    ContestClockHold &operator=(const ContestClockHold &) = delete;

private:
    ContestClock &m_clock;
};
