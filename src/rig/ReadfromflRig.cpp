/*
 * Polls flrig over XML-RPC in a thread of its own and emits frequency and mode as a pair. run()
 * repeats readOnce(), which makes up to two calls through the transport, and then sleeps for
 * CycleMs. The stop flag, guarded by m_mutex, is checked between these steps, so a stop takes
 * effect at the next check. stopAndRelease() ends a reader without blocking its caller for longer
 * than the given wait.
 */
#include "rig/ReadfromflRig.h"

#include "base/Logging.h"
#include "rig/FlrigRules.h"
#include "rig/XmlRpcCodec.h"

#include <QMutexLocker>

ReadfromflRig::ReadfromflRig(const QString &serverUrl, QObject *parent)
    : QThread(parent)
    , m_url(serverUrl)
    , m_post(&http::post)
{
}

ReadfromflRig::~ReadfromflRig()
{
    // only reached once the thread has ended (stopAndRelease makes sure of it)
    stop();
    wait();
}

void ReadfromflRig::stop()
{
    QMutexLocker lock(&m_mutex);
    m_stop = true;
    m_wake.wakeAll();
}

bool ReadfromflRig::stopped()
{
    QMutexLocker lock(&m_mutex);
    return m_stop;
}

void ReadfromflRig::stopAndRelease(ReadfromflRig *reader, int waitMs)
{
    if (!reader)
        return;
    reader->stop();
    if (reader->wait(QDeadlineTimer(waitMs))) {
        delete reader;
        return;
    }
    LOG_WARNING("flrig polling did not end in time; it ends on its own");
    // Cuts off the receivers; it has to come before the connect below, which it would otherwise
    // remove as well.
    reader->disconnect();
    // Without a parent, no owner's destruction can delete the object while its thread still runs.
    reader->setParent(nullptr);
    connect(reader, &QThread::finished, reader, &QObject::deleteLater);
    // it may have ended between the wait and the connect
    if (reader->isFinished())
        reader->deleteLater();
}

std::optional<FreqMode> ReadfromflRig::readOnce()
{
    const auto callOnce = [this](const char *method) -> std::optional<QVariant> {
        const http::PostResult posted = m_post(m_url, xmlrpc::encodeCall(QString::fromLatin1(method)), CallTimeouts);
        if (!posted.ok)
            return std::nullopt;
        const xmlrpc::Reply reply = xmlrpc::decodeResponse(posted.body);
        if (!reply.ok)
            return std::nullopt;
        return reply.value;
    };
    const std::optional<QVariant> vfo = callOnce("rig.get_vfo");
    const std::optional<double> hertz = vfo ? flrig::frequency(*vfo) : std::nullopt;
    // A stop during the first call keeps the second one from being started.
    if (!hertz || stopped())
        return std::nullopt;
    const std::optional<QVariant> modeValue = callOnce("rig.get_mode");
    const std::optional<QString> mode = modeValue ? flrig::text(*modeValue) : std::nullopt;
    if (!mode)
        return std::nullopt;
    return FreqMode(*hertz, *mode);
}

void ReadfromflRig::run()
{
    std::optional<FreqMode> last;
    bool failing = false;
    while (!stopped()) {
        const std::optional<FreqMode> reading = readOnce();
        // A stop can make readOnce() return nothing too, and without this check that would be
        // emitted as an ERROR reading.
        if (stopped())
            break;
        if (!reading) {
            // logged once per outage, not twice a second
            if (!failing)
                LOG_WARNING("Reading frequency and mode from flrig at {} failed", m_url);
            failing = true;
            emit signal(FreqMode(0.0, QStringLiteral("ERROR")));
        } else {
            failing = false;
            if (reading != last) {
                last = reading;
                emit signal(*reading);
            }
        }
        // The flag is checked under the mutex that stop() takes, so a wake-up cannot fall between
        // check and sleep and be lost.
        QMutexLocker lock(&m_mutex);
        if (!m_stop)
            m_wake.wait(&m_mutex, QDeadlineTimer(CycleMs));
    }
}
