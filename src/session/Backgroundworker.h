#pragma once

#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

// The one-second tick: emits "update", sleeps a second, again, until stopped.
// It touches no main-window state; the receiver handles the tick in its own thread.
class Backgroundworker : public QThread {
    Q_OBJECT
public:
    explicit Backgroundworker(QObject *parent = nullptr);
    ~Backgroundworker() override;

    // Ends the thread at once, also in the middle of its sleep; does not wait.
    // A stopped worker is not restarted: create a new one.
    void stop();

signals:
    void tick(const QString &value);

protected:
    void run() override;

private:
    QMutex m_mutex;
    QWaitCondition m_wake;
    bool m_stopped = false;
};
