#pragma once

#include "app/WindowParts.h"

#include <QObject>

class CwSink;

// The radio through flrig: connects and disconnects the CAT link, lets the
// entry tab's band and mode follow the radio and retunes the radio when the
// operator picks another band or mode.
class RadioControl : public QObject {
    Q_OBJECT
public:
    RadioControl(const WindowParts &parts, QObject *parent);
    ~RadioControl() override;

    // The open flrig connection as a CW keyer; nullptr while none is open.
    CwSink *flrigKeyer();
    // Stops the polling thread; the window calls it before its widgets go.
    void shutdown();

signals:
    // A CAT connection was opened: the CW keying stops what is being sent.
    void connected();

private:
    WindowParts m_parts;
};
