#pragma once

#include "rig/HttpPost.h"

#include <QMutex>
#include <QPair>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <optional>

// One reading of the radio: frequency in Hz and mode name; (0, "ERROR") when
// flrig could not be read.
using FreqMode = QPair<double, QString>;

// Reads frequency and mode from flrig twice a second and reports each change.
// It keeps its own copy of the address and shares nothing with the window.
class ReadfromflRig : public QThread {
    Q_OBJECT
public:
    static constexpr int CycleMs = 500;
    // each call of a cycle gives up after this, so stop() is honoured within a second
    static constexpr http::Timeouts CallTimeouts{600, 600};

    explicit ReadfromflRig(const QString &serverUrl, QObject *parent = nullptr);
    ~ReadfromflRig() override;

    // Replaces the HTTP transport; only before start().
    void setTransport(http::PostFunction post) { m_post = std::move(post); }

    // No further call is started and nothing more is emitted.
    void stop();

    // Stops `reader` and waits up to `waitMs`: deleted once it has ended; one
    // that is still inside a call is detached and deletes itself when it ends,
    // so a running thread is never destroyed.
    static void stopAndRelease(ReadfromflRig *reader, int waitMs = 1000);

signals:
    void signal(const FreqMode &reading);

protected:
    void run() override;

private:
    bool stopped();
    std::optional<FreqMode> readOnce();

    const QString m_url;
    http::PostFunction m_post;
    QMutex m_mutex;
    QWaitCondition m_wake;
    bool m_stop = false; // guarded by m_mutex
};
