#pragma once

#include <QString>

// Something that keys CW for the program: flrig or a WinKeyer. The CW keying
// front sends through the one the operator selected.
class CwSink {
public:
    virtual ~CwSink() = default;
    // True while the device can take text.
    virtual bool isConnected() const = 0;
    // Queues the (already prepared, upper-case) text for sending.
    virtual bool sendText(const QString &text) = 0;
    virtual bool setSpeed(int wpm) = 0;
    // Stops what is being sent and clears what is queued.
    virtual bool stop() = 0;
};
