/*
 * Drives a WinKeyer through a serial port with blocking but time-limited writes. OpenSerial()
 * checks the settings and opens the port, WK_Open() then requests host mode, and after that text,
 * speed and stop commands go out while WK_ReadStatus() is polled for incoming bytes. The commands
 * share writeBytes(), which asks portFailure() first, so a port that is missing or lost yields an
 * error text instead of a write. The bytes themselves are built and classified by the winkeyer
 * functions. WK_Close() sends the host-close request before it drops the port.
 */
#include "rig/WinkeyerConnection.h"

#include "base/Logging.h"
#include "rig/WinkeyerProtocol.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSerialPort>
#include <QSerialPortInfo>

namespace {
constexpr int WriteTimeoutMs = 1000;
}

QStringList listports()
{
    QStringList names;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        names << info.portName();
    return names;
}

WinkeyerConnection::WinkeyerConnection(const QString &device, const QString &baudrate, const QString &bytesize,
                                       const QString &parity, const QString &stopbit, const QString &flow,
                                       QObject *parent)
    : QObject(parent)
    , WinkeyerDevice(device)
    , Baudrate(baudrate)
    , Bytesize(bytesize)
    , Parity(parity)
    , StopBit(stopbit)
{
    const winkeyer::Flow f = winkeyer::flow(flow);
    dsrdtr = f.dsrdtr;
    rtscts = f.rtscts;
}

// Only closes the port; the host-close request goes out only if WK_Close() was called before.
WinkeyerConnection::~WinkeyerConnection()
{
    dropPort();
}

void WinkeyerConnection::dropPort()
{
    if (!port)
        return;
    port->close();
    delete port;
    port = nullptr;
}

WinkeyerConnection::Result WinkeyerConnection::OpenSerial()
{
    // Opening again starts from nothing: the old port is closed first, as it could still hold the
    // device, and an old loss reason would make portFailure() reject the new port.
    dropPort();
    m_lostReason.clear();
    const QString failure = QStringLiteral("Unable to open serial port: %1 at %2 %3 %4 %5")
                                .arg(WinkeyerDevice, Baudrate, Bytesize, Parity, StopBit);
    // All settings are checked before a port object exists, so an unknown name, an empty device or
    // a baud rate such as "0" or "fast" fails without touching the device.
    bool baudOk = false;
    const int baud = Baudrate.trimmed().toInt(&baudOk);
    const auto bits = winkeyer::dataBits(Bytesize);
    const auto par = winkeyer::parity(Parity);
    const auto stop = winkeyer::stopBits(StopBit);
    if (!baudOk || baud <= 0 || !bits || !par || !stop || WinkeyerDevice.isEmpty())
        return {false, failure};

    // A device given by a path (a symlink such as /dev/serial/by-id/...) is opened
    // by its real name, so the port's lock is the same whichever name was used.
    QString location = WinkeyerDevice;
#ifdef Q_OS_UNIX
    // A bare name such as "ttyUSB0" is looked up as "/dev/ttyUSB0". The canonical path is empty
    // when nothing exists there; the name then stays as given and open() reports the failure.
    const QString path = location.startsWith(QLatin1Char('/')) ? location : QStringLiteral("/dev/") + location;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!canonical.isEmpty())
        location = canonical;
#endif
    port = new QSerialPort(this);
    port->setPortName(location);
    if (!port->open(QIODevice::ReadWrite)) {
        LOG_WARNING("WinKeyer port {}: {}", location, port->errorString());
        dropPort();
        return {false, failure};
    }
    // settings after open: Qt applies them to the open descriptor
    const bool set = port->setBaudRate(baud) && port->setDataBits(*bits) && port->setParity(*par)
                     && port->setStopBits(*stop)
                     && port->setFlowControl(rtscts ? QSerialPort::HardwareControl : QSerialPort::NoFlowControl);
    // The chain above stops at the first setting the port refuses. A port with only part of its
    // settings applied is closed again rather than used.
    if (!set) {
        LOG_WARNING("WinKeyer port {}: {}", location, port->errorString());
        dropPort();
        return {false, failure};
    }
    // The reason is kept in a member because a later wait that times out replaces the port's own
    // error, and the loss would then go unnoticed by portFailure().
    connect(port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        // a vanished device (USB unplugged, the other side closed) is told by the next poll
        if (error == QSerialPort::ResourceError || error == QSerialPort::ReadError)
            m_lostReason = port ? port->errorString() : QString();
    });
    return {true, QStringLiteral("WinKeyer connected to port %1").arg(WinkeyerDevice)};
}

// Lets the full time pass even when bytes arrive early: each arrival only restarts the wait with
// what remains of the deadline. Nothing is read here, so the bytes stay buffered for WK_Open(). An
// error other than a timeout ends the wait early.
void WinkeyerConnection::settle(int ms)
{
    QDeadlineTimer deadline(ms);
    while (port && !deadline.hasExpired()) {
        if (!port->waitForReadyRead(int(deadline.remainingTime())) && port->error() != QSerialPort::TimeoutError)
            break;
    }
    // Silence from the keyer is normal here, so the timeout must not linger as the port's error.
    if (port && port->error() == QSerialPort::TimeoutError)
        port->clearError();
}

// Returns an empty text while the port is usable. A recorded loss comes before the port's current
// error and lasts until the next OpenSerial(). Other errors, timeouts among them, do not count as
// a failure of the port.
QString WinkeyerConnection::portFailure() const
{
    if (!port || !port->isOpen())
        return QStringLiteral("port not open");
    if (!m_lostReason.isEmpty())
        return m_lostReason;
    const QSerialPort::SerialPortError error = port->error();
    if (error == QSerialPort::ResourceError || error == QSerialPort::ReadError || error == QSerialPort::WriteError)
        return port->errorString();
    return QString();
}

QString WinkeyerConnection::writeBytes(const QByteArray &bytes, const QString &failurePrefix)
{
    QString failure = portFailure();
    if (failure.isEmpty()) {
        // A partly accepted write is a failure. A wait that returns false counts as one only if
        // bytes are still queued: for an empty text there is nothing to wait for, and the call
        // succeeds.
        if (port->write(bytes) != bytes.size())
            failure = port->errorString();
        else if (!port->waitForBytesWritten(WriteTimeoutMs) && port->bytesToWrite() > 0)
            failure = port->errorString();
    }
    // Done after the error text has been copied, since clearing the error resets that text too.
    if (port && port->error() == QSerialPort::TimeoutError)
        port->clearError();
    return failure.isEmpty() ? QString() : failurePrefix + failure;
}

// Sends the host-open request twice with a wait before, between and after, so a successful call
// blocks for at least three times HostOpenWaitMs, 1500 ms. It needs a port opened by OpenSerial().
// On failure the port object is left in place for WK_Close() or the next OpenSerial() to drop.
WinkeyerConnection::Result WinkeyerConnection::WK_Open()
{
    const QString prefix = QStringLiteral("Host open on WinKeyer device error: ");
    // some compatible keyers take host mode only on the second request
    settle(HostOpenWaitMs);
    QString error = writeBytes(winkeyer::hostOpen(), prefix);
    if (error.isEmpty()) {
        settle(HostOpenWaitMs);
        error = writeBytes(winkeyer::hostOpen(), prefix);
    }
    if (error.isEmpty()) {
        settle(HostOpenWaitMs);
        // The last wait can reveal a port that vanished after both writes had succeeded.
        error = portFailure().isEmpty() ? QString() : prefix + portFailure();
    }
    if (!error.isEmpty()) {
        connected = false;
        return {false, error};
    }
    // a keyer that answers nothing counts as connected all the same
    version = port->read(255);
    connected = true;
    return {true, QStringLiteral("Host open on WinKeyer device - successfull")};
}

QString WinkeyerConnection::WK_Close()
{
    QString error;
    if (port) {
        // writeBytes() waits for the bytes to go out, so closing the port right after does not
        // discard them. The port is dropped even if this write fails, and without a port the call
        // succeeds with an empty text.
        error = writeBytes(winkeyer::hostClose(), QStringLiteral("Closing connection to WinKeyer device error: "));
        dropPort();
    }
    connected = false;
    return error;
}

// Takes at most one byte per call, so three buffered bytes need three polls. A result with neither
// knob nor error means that nothing had arrived or that the byte was of another kind.
WinkeyerConnection::Status WinkeyerConnection::WK_ReadStatus()
{
    Status status;
    const QString failure = portFailure();
    if (!failure.isEmpty()) {
        status.error = QStringLiteral("Read status on WinKeyer device error: ") + failure;
        return status;
    }
    if (port->bytesAvailable() < 1)
        return status;
    char byte = 0;
    if (port->read(&byte, 1) != 1) {
        status.error = QStringLiteral("Read status on WinKeyer device error: ") + port->errorString();
        return status;
    }
    // status bytes and echoes of sent characters are read and dropped
    if (winkeyer::classify(quint8(byte)) == winkeyer::ByteKind::SpeedKnob)
        status.knob = quint8(byte);
    return status;
}

// Sends the text without the suffix that sendText() adds. An empty result means the bytes were
// written, not that the keyer has keyed them.
QString WinkeyerConnection::WK_SendCW(const QString &text)
{
    return writeBytes(winkeyer::text(text), QStringLiteral("Send morse on WinKeyer device error: "));
}

QString WinkeyerConnection::WK_SetWPM(int wpm)
{
    return writeBytes(winkeyer::setSpeed(wpm), QStringLiteral("Set WPM on WinKeyer device error: "));
}

QString WinkeyerConnection::WK_StopCW()
{
    return writeBytes(winkeyer::clearBuffer(), QStringLiteral("Stop CW on WinKeyer device error: "));
}

// The suffix ends each message: "cq test" goes out as "CQ TEST |".
bool WinkeyerConnection::sendText(const QString &text)
{
    return WK_SendCW(text + winkeyer::MessageSuffix).isEmpty();
}

// True also for a speed outside the protocol's range, which is clamped before sending: 3 is sent
// as 5.
bool WinkeyerConnection::setSpeed(int wpm)
{
    return WK_SetWPM(wpm).isEmpty();
}

bool WinkeyerConnection::stop()
{
    return WK_StopCW().isEmpty();
}
