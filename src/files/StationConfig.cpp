/*
 * Builds the fresh station configuration and converts configurations to and from the bytes of
 * config.json. Reading goes from the path through safefile to parseConfigJson, which checks
 * syntax, then the outer object, then the values, then the one required entry, and stops at the
 * first failure. A caller must ask for the error before using the configuration, because the two
 * can be filled at the same time.
 */
#include "files/StationConfig.h"

#include "files/JsonLayout.h"
#include "base/SafeFile.h"

namespace stationconfig {

ConfigDict freshConfig()
{
    ConfigDict config;
    config.set(QStringLiteral("Stationcall"), QStringLiteral("OE"));
    config.set(QStringLiteral("Contestdate"), QStringLiteral("2020-05-01"));
    config.set(QStringLiteral("QTH"), QStringLiteral("JN00AA"));
    config.set(QStringLiteral("Power"), QStringLiteral("Low-Power bis 100 W"));
    config.set(QStringLiteral("Gender"), QStringLiteral("OM"));
    // Switches are stored as the texts "True" and "False", not as JSON booleans, because values
    // are texts or lists of texts.
    config.set(QStringLiteral("OffgridTrue"), QStringLiteral("False"));
    config.set(QStringLiteral("ChecklogTrue"), QStringLiteral("False"));
    config.set(QStringLiteral("UploadLog"), QStringLiteral("True"));
    config.set(QStringLiteral("Mydistrict"), QStringLiteral("AM"));
    config.set(QStringLiteral("Category"), QStringLiteral("SSB"));
    config.set(QStringLiteral("Licencedate"), QStringLiteral("2023-01-01"));
    config.set(QStringLiteral("Operatorlist"), QStringList());
    config.set(QStringLiteral("Stationdescription"), QString());
    // parseConfigJson demands this entry, so a fresh configuration must carry it to be readable
    // after saving.
    config.set(QStringLiteral("Contestdefinitionfile"), QStringLiteral("TIRQ_40m_80m.contest"));
    config.set(QStringLiteral("Name"), QString());
    config.set(QStringLiteral("Adresse"), QString());
    config.set(QStringLiteral("Email"), QString());
    config.set(QStringLiteral("Phone"), QString());
    return config;
}

QByteArray configJsonBytes(const ConfigDict &config)
{
    return jsonlayout::configText(config);
}

ConfigResult parseConfigJson(const QByteArray &bytes)
{
    ConfigResult result;
    jsonlayout::JsonValue document;
    QString reason;
    if (!jsonlayout::parse(bytes, &document, &reason)) {
        result.error = QStringLiteral("config.json: %1").arg(reason);
        return result;
    }
    // Valid JSON is not enough: "[]" parses, but is refused here because it has no keys.
    if (document.kind != jsonlayout::JsonValue::Kind::Object) {
        result.error = QStringLiteral("config.json: kein JSON-Objekt");
        return result;
    }
    if (!jsonlayout::configFromJson(document, &result.config, &reason)) {
        result.error = QStringLiteral("config.json: %1").arg(reason);
        return result;
    }
    // Only the presence of the key is tested, so an empty file name passes. The configuration
    // stays in the result beside the error.
    if (!result.config.contains(QStringLiteral("Contestdefinitionfile")))
        result.error = QStringLiteral("config.json: kein Eintrag Contestdefinitionfile");
    return result;
}

ConfigResult readConfigJson(const QString &path)
{
    return safefile::readAndParse<ConfigResult>(path, parseConfigJson);
}

} // namespace stationconfig
