#pragma once

#include "rig/CwSink.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QSerialPort;

// The device names of the serial ports present, in the system's order; empty
// when there are none or the enumeration fails.
QStringList listports();

// One WinKeyer on a serial port: opens the port, puts the keyer into host mode,
// sends text, speed and stop, and reads the status bytes one at a time. Used by
// the main thread alone; every wait is bounded.
class WinkeyerConnection : public QObject, public CwSink {
    Q_OBJECT
public:
    struct Result {
        bool ok = false;
        QString text; // for the log
    };
    struct Status {
        std::optional<quint8> knob; // a speed knob byte, when one was read
        QString error;              // non-empty when the port failed
    };

    WinkeyerConnection(const QString &device, const QString &baudrate, const QString &bytesize,
                       const QString &parity, const QString &stopbit, const QString &flow,
                       QObject *parent = nullptr);
    ~WinkeyerConnection() override;

    Result OpenSerial();
    Result WK_Open();
    // Empty on success, otherwise the error text.
    QString WK_Close();
    bool WK_isconnected() const { return connected; }
    Status WK_ReadStatus();
    QString WK_SendCW(const QString &text);
    QString WK_SetWPM(int wpm);
    QString WK_StopCW();
    const QByteArray &versionBytes() const { return version; }

    // As a CW keyer: the text goes out with the WinKeyer suffix.
    bool isConnected() const override { return connected; }
    bool sendText(const QString &text) override;
    bool setSpeed(int wpm) override;
    bool stop() override;

    // The host-open waits; tests of the waits keep them, nothing else changes them.
    static constexpr int HostOpenWaitMs = 500;

private:
    // Writes and waits until the bytes reached the port, at most a second.
    QString writeBytes(const QByteArray &bytes, const QString &failurePrefix);
    // Waits `ms`, collecting what arrives into the port's buffer.
    void settle(int ms);
    QString portFailure() const;
    void dropPort();

    QString WinkeyerDevice;
    QString Baudrate;
    QString Bytesize;
    QString Parity;
    QString StopBit;
    bool dsrdtr = false;
    bool rtscts = false;
    QSerialPort *port = nullptr;
    bool connected = false;
    QByteArray version;
    QString m_lostReason; // set when the port reported it is gone
};
