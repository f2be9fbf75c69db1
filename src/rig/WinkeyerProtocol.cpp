/*
 * Translates between program values and WinKeyer bytes, and between stored setting names and Qt's
 * serial port enums. The functions keep no state and touch no port, so they can be called in any
 * order. Unknown setting names yield no value, which leaves the decision to refuse them to the
 * caller.
 */
#include "rig/WinkeyerProtocol.h"

#include <algorithm>

namespace winkeyer {

// The length is given because the first byte is zero; taken as a C string, the array would be
// empty.
QByteArray hostOpen() { return QByteArray("\x00\x02", 2); }
QByteArray hostClose() { return QByteArray("\x00\x03", 2); }
QByteArray clearBuffer() { return QByteArray(1, '\x0A'); }

QByteArray setSpeed(int wpm)
{
    QByteArray bytes(1, '\x02');
    // Clamping also keeps the value within one byte: 120 becomes 99, so the command is 02 63.
    bytes.append(char(std::clamp(wpm, 5, 99)));
    return bytes;
}

QByteArray text(const QString &message)
{
    // A character outside ASCII becomes several bytes, so the result can be longer than the
    // message.
    return message.toUpper().toUtf8();
}

ByteKind classify(quint8 byte)
{
    // Only the top two bits decide: 0x99 masks to 0x80 and is a knob byte, 0xC1 is a status byte,
    // and 0x41 falls to the default as an echo.
    switch (byte & 0xC0) {
    case 0xC0:
        return ByteKind::Status;
    case 0x80:
        return ByteKind::SpeedKnob;
    default:
        return ByteKind::Echo;
    }
}

// Expects a byte that classify() calls a speed knob byte. The slope is 25 / 25, so each step is
// one WPM: 140 gives 12 + 15 = 27, and the highest knob byte, 191, gives 78.
int knobToWpm(quint8 byte)
{
    // the keyer's scale: 128 is 15 WPM, 153 is 40 WPM, linear in between and beyond
    return (int(byte) - 128) * (40 - 15) / (153 - 128) + 15;
}

// Names must match exactly, case included, here and in the two functions below.
std::optional<QSerialPort::DataBits> dataBits(const QString &name)
{
    if (name == QLatin1String("EIGHTBITS"))
        return QSerialPort::Data8;
    if (name == QLatin1String("SEVENBITS"))
        return QSerialPort::Data7;
    if (name == QLatin1String("SIXBITS"))
        return QSerialPort::Data6;
    if (name == QLatin1String("FIVEBITS"))
        return QSerialPort::Data5;
    return std::nullopt;
}

std::optional<QSerialPort::Parity> parity(const QString &name)
{
    if (name == QLatin1String("PARITY_NONE"))
        return QSerialPort::NoParity;
    if (name == QLatin1String("PARITY_EVEN"))
        return QSerialPort::EvenParity;
    if (name == QLatin1String("PARITY_ODD"))
        return QSerialPort::OddParity;
    if (name == QLatin1String("PARITY_MARK"))
        return QSerialPort::MarkParity;
    if (name == QLatin1String("PARITY_SPACE"))
        return QSerialPort::SpaceParity;
    return std::nullopt;
}

std::optional<QSerialPort::StopBits> stopBits(const QString &name)
{
    if (name == QLatin1String("STOPBITS_ONE"))
        return QSerialPort::OneStop;
    if (name == QLatin1String("STOPBITS_ONE_POINT_FIVE"))
        return QSerialPort::OneAndHalfStop;
    if (name == QLatin1String("STOPBITS_TWO"))
        return QSerialPort::TwoStop;
    return std::nullopt;
}

Flow flow(const QString &name)
{
    Flow f;
    f.dsrdtr = name == QLatin1String("DSRDTR");
    f.rtscts = name == QLatin1String("RTSCTS");
    return f;
}

} // namespace winkeyer
