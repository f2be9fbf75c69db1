#pragma once

#include "app/WindowParts.h"
#include "rig/ReadfromflRig.h"

#include <QObject>
#include <QString>

#include <memory>

class CwSink;
class FlrigKeyer;
class flRigConnection;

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

    // Connects when no CAT connection is open, disconnects otherwise.
    void UI_Helper_CAT_communication();
    // One reading of the polling thread: the selectors and the band table follow the radio.
    void UI_Signal_CAT_Freq_Mode(const FreqMode &reading);
    void menu_CAT_settings();

    bool isConnected() const { return CATconnected; }
    flRigConnection *connection() const { return flRigCommunicationObj.get(); }
    ReadfromflRig *reader() const { return CATreader; }

    // Texts of the connection indicators.
    static QString dockTitleConnected() { return QStringLiteral("CW Makros (Verbunden mit flRig)"); }
    static QString dockTitleDisconnected() { return QStringLiteral("CW Makros (Nicht verbunden)"); }

signals:
    // A CAT connection was opened: the CW keying stops what is being sent.
    void connected();

private:
    void connectToFlrig();
    void disconnectFromFlrig();
    void stopReader();
    void tuneToBand(const QString &band);
    void sendMode(const QString &mode);

    WindowParts m_parts;
    bool CATconnected = false;
    std::unique_ptr<flRigConnection> flRigCommunicationObj;
    std::unique_ptr<FlrigKeyer> m_keyer;
    ReadfromflRig *CATreader = nullptr; // no parent: it may outlive this object while a call ends
    // readings of an older polling thread still queued after a disconnect are ignored
    int m_readerGeneration = 0;
    QString CATipv4adress;
    QString CATport;
    int CATcontrolOnStartup = 0;
};
