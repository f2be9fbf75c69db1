#pragma once

#include "rig/CwSink.h"

class flRigConnection;

// flrig as the CW keyer: text, speed and stop go through the open connection.
class FlrigKeyer : public CwSink {
public:
    explicit FlrigKeyer(flRigConnection &connection) : m_connection(connection) {}

    bool isConnected() const override;
    bool sendText(const QString &text) override;
    bool setSpeed(int wpm) override;
    bool stop() override;

private:
    flRigConnection &m_connection;
};
