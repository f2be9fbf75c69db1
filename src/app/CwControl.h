#pragma once

#include "app/WindowParts.h"

#include <QObject>

#include <functional>

class CwSink;

// CW keying: the CW dock, the messages, the WinKeyer link and the keys of the
// keyboard map that send, stop or change the speed.
class CwControl : public QObject {
    Q_OBJECT
public:
    // `flrigKeyer` gives the open flrig connection as a keyer, or nullptr.
    CwControl(const WindowParts &parts, std::function<CwSink *()> flrigKeyer, QObject *parent);
    ~CwControl() override;

    // Stops what is being sent (flrig or WinKeyer, by the selected keyer type).
    void UI_Helper_SendCW_Stop();
    // Closes the WinKeyer; the window calls it before its widgets go.
    void shutdown();

private:
    WindowParts m_parts;
    std::function<CwSink *()> m_flrigKeyer;
};
