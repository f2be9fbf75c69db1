#pragma once

#include <QString>

#include <functional>

class CwSink;

// The one way CW leaves the program: to flrig or to the WinKeyer, by the keyer
// type the operator selected. With no keyer of that type connected, sending,
// stopping and speed changes do nothing and say nothing.
class CwKeying {
public:
    using SinkSource = std::function<CwSink *()>;
    CwKeying(SinkSource flrig, SinkSource winkeyer);

    void setKeyerType(const QString &type) { m_type = type; }
    const QString &keyerType() const { return m_type; }

    // The sink that takes CW now, or nullptr.
    CwSink *activeSink() const;

    // Upper-cases and sends; an empty message goes out too (the keyer's pause).
    void send(const QString &message);
    void stop();
    void setSpeed(int wpm);

private:
    SinkSource m_flrig;
    SinkSource m_winkeyer;
    QString m_type = QStringLiteral("flRig");
};
