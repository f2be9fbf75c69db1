#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class BandTable;

// What the program makes of flrig's answers and what it asks flrig for:
// pure rules, no calls.
namespace flrig {

// The log's name for a radio mode: anything with "LSB", "USB" or "SSB" is
// "SSB", anything beginning with "CW" is "CW", the rest stays as it is.
QString logModeName(const QString &radioMode);

// The band-table row holding `hertz` (truncated to whole Hz, edges inclusive),
// or an empty text when no row does.
QString radioBand(const BandTable &table, double hertz);

// The first contest band whose name begins with the band-table name (so "60"
// is picked for the 6 m row when it comes first); empty when none does.
QString contestBandFor(const QString &tableBand, const QStringList &contestBands);

// The mode name to send with rig.set_mode for a mode the log asks for, given
// the VFO frequency and the radio's modes; empty: send nothing.
QString modeToSend(const QString &requested, double vfoHertz, const QStringList &rigModes);

// Readers of flrig's results; an unexpected shape gives no value.
// rig.list_methods: an array of structs, each with a string member "name"; each name once.
std::optional<QStringList> methodNames(const QVariant &result);
// rig.get_modes: an array of strings.
std::optional<QStringList> textList(const QVariant &result);
// rig.get_vfo: a number, or a string that reads as one.
std::optional<double> frequency(const QVariant &result);
// main.get_version, rig.get_mode: a string.
std::optional<QString> text(const QVariant &result);

} // namespace flrig
