/*
 * Forwards the CwSink calls to the flrig connection, which is held by reference and must outlive
 * the keyer.
 */
#include "rig/FlrigKeyer.h"

#include "rig/FlrigConnection.h"

bool FlrigKeyer::isConnected() const
{
    return m_connection.IsConnected();
}

bool FlrigKeyer::sendText(const QString &text)
{
    return m_connection.SendCW(text);
}

bool FlrigKeyer::setSpeed(int wpm)
{
    return m_connection.Set_WPM(wpm);
}

bool FlrigKeyer::stop()
{
    return m_connection.StopCWtoflRig();
}
