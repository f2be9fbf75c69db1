#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVector>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// Writes autosave.json in a thread of its own, so that a slow disk never holds
// up the operator: syncing a few megabytes to a USB stick can take longer than
// typing the next call. Every text handed over is the whole log, so a text still
// waiting for its file is replaced by a newer one. Each write is atomic
// (safefile), and whatever is waiting is written before the writer goes.
class AutosaveWriter : public QObject {
    Q_OBJECT
public:
    explicit AutosaveWriter(QObject *parent = nullptr);
    // Writes every text still waiting, then ends the thread; outcomes not yet
    // reported are only logged.
    ~AutosaveWriter() override;
    AutosaveWriter(const AutosaveWriter &) = delete;
    AutosaveWriter &operator=(const AutosaveWriter &) = delete;

    // Replaces `path` with `bytes` soon; returns at once.
    void write(const QString &path, const QByteArray &bytes);
    // Waits until every text handed over is written and reports the outcomes
    // before it returns (before reading or renaming the file, and in tests).
    void flush();

signals:
    // One per write, in the thread that owns the writer: `error` is empty on success.
    void written(const QString &path, const QString &error);

private:
    struct Job {
        QString path;
        QByteArray bytes;
    };
    struct Outcome {
        QString path;
        QString error;
    };

    void run();
    void reportOutcomes();

    std::mutex m_mutex;
    std::condition_variable m_wake; // a job is waiting, or the writer goes
    std::condition_variable m_idle; // nothing waits and nothing is being written
    std::deque<Job> m_waiting;
    bool m_writing = false;
    bool m_ending = false;
    QVector<Outcome> m_outcomes; // written, not yet reported
    std::thread m_thread;        // last: starts once everything above exists
};
