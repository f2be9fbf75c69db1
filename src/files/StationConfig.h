#pragma once

#include "contest/ConfigDict.h"

#include <QByteArray>
#include <QString>

// The station configuration as it is made fresh and as it lives in config.json.
namespace stationconfig {

// A configuration read from config.json, or why it cannot be used.
struct ConfigResult {
    ConfigDict config; // what the file held (also when it lacks the definition file name)
    QString error;     // empty when the configuration can be used
    bool ok() const { return error.isEmpty(); }
};

// The configuration of a first start: Stationcall ... Phone in this order with
// their fresh values, Operatorlist an empty list, no LogUpload.
ConfigDict freshConfig();

// config.json's bytes: the configuration as one object in its own key order, in
// the program's JSON layout.
QByteArray configJsonBytes(const ConfigDict &config);

// Reads config.json's bytes. Fails (German reason) on text that is not JSON, a
// document that is not an object, a value that is neither text nor a list of
// texts, and an object without "Contestdefinitionfile": the caller then falls
// back to the fresh configuration.
ConfigResult parseConfigJson(const QByteArray &bytes);

// The same for the file at `path`; a missing or unreadable file is an error too.
ConfigResult readConfigJson(const QString &path);

} // namespace stationconfig
