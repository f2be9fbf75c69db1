/*
 * Routes text, stop and speed requests to one of two sinks, looked up anew for each request, so a
 * changed keyer type or connection counts from the next one.
 */
#include "rig/CwKeying.h"

#include "rig/CwSink.h"

#include <utility>

CwKeying::CwKeying(SinkSource flrig, SinkSource winkeyer)
    : m_flrig(std::move(flrig))
    , m_winkeyer(std::move(winkeyer))
{
}

CwSink *CwKeying::activeSink() const
{
    const SinkSource &source = m_type == QLatin1String("WinKeyer") ? m_winkeyer
                               : m_type == QLatin1String("flRig")  ? m_flrig
                                                                   : SinkSource();
    // Any other type leaves an empty std::function, which would throw if called.
    CwSink *sink = source ? source() : nullptr;
    return sink && sink->isConnected() ? sink : nullptr;
}

void CwKeying::send(const QString &message)
{
    if (CwSink *sink = activeSink())
        sink->sendText(message.toUpper());
}

void CwKeying::stop()
{
    if (CwSink *sink = activeSink())
        sink->stop();
}

void CwKeying::setSpeed(int wpm)
{
    if (CwSink *sink = activeSink())
        sink->setSpeed(wpm);
}
