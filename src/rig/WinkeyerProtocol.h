#pragma once

#include <QByteArray>
#include <QSerialPort>
#include <QString>

#include <optional>

// The bytes of the WinKeyer host protocol the program uses, without a port, so
// a table of cases can prove them.
namespace winkeyer {

// Sent after every message: a space and the half-space pause "|".
inline const QString MessageSuffix = QStringLiteral(" |");

QByteArray hostOpen();  // 00 02
QByteArray hostClose(); // 00 03
// 02 nn with nn the speed in words per minute, held to 5..99
QByteArray setSpeed(int wpm);
QByteArray clearBuffer(); // 0A: drops what is queued and stops sending
// The text upper-cased and as UTF-8, in one piece.
QByteArray text(const QString &message);

enum class ByteKind { Status, SpeedKnob, Echo };
// By the two top bits: 11 status, 10 speed knob, 00/01 echo or other data.
ByteKind classify(quint8 byte);
// The speed the knob byte stands for: 0x80 gives 15 WPM, 0x99 gives 40.
int knobToWpm(quint8 byte);

// The stored names of the port settings; nothing for a name outside the table.
std::optional<QSerialPort::DataBits> dataBits(const QString &name);
std::optional<QSerialPort::Parity> parity(const QString &name);
std::optional<QSerialPort::StopBits> stopBits(const QString &name);
// "DSRDTR", "RTSCTS"; any other name is no hardware flow control.
struct Flow {
    bool dsrdtr = false;
    bool rtscts = false;
};
Flow flow(const QString &name);

} // namespace winkeyer
