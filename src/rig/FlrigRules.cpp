/*
 * Translates between flrig's values and the log's: mode names, bands, and checked readers for
 * XML-RPC results. The functions keep no state, and an empty text or optional is how they report
 * that nothing fits.
 */
#include "rig/FlrigRules.h"

#include "log/BandTable.h"

#include <cmath>
#include <limits>

namespace flrig {

QString logModeName(const QString &radioMode)
{
    // Tested anywhere in the name, so "DATA-USB" becomes "SSB" as well.
    if (radioMode.contains(QLatin1String("LSB")) || radioMode.contains(QLatin1String("USB"))
        || radioMode.contains(QLatin1String("SSB")))
        return QStringLiteral("SSB");
    if (radioMode.startsWith(QLatin1String("CW")))
        return QStringLiteral("CW");
    return radioMode;
}

QString radioBand(const BandTable &table, double hertz)
{
    // a value outside qint64 (or not a number) lies in no band
    if (!std::isfinite(hertz) || std::fabs(hertz) >= 9.0e18)
        return QString();
    // The bound above stays below the qint64 limit of about 9.22e18, beyond which this cast would
    // be undefined.
    return table.bandOf(qint64(hertz));
}

QString contestBandFor(const QString &tableBand, const QStringList &contestBands)
{
    // Each name starts with an empty text, so without this test the first contest band would be
    // picked.
    if (tableBand.isEmpty())
        return QString();
    for (const QString &band : contestBands) {
        if (band.startsWith(tableBand))
            return band;
    }
    return QString();
}

QString modeToSend(const QString &requested, double vfoHertz, const QStringList &rigModes)
{
    if (requested == QLatin1String("SSB")) {
        // Sidebands are sent without a look at the radio's modes.
        if (vfoHertz < 10000000.0)
            return QStringLiteral("LSB");
        if (vfoHertz > 10000000.0)
            return QStringLiteral("USB");
        return QString(); // exactly 10 MHz: no sideband is the right one
    }
    // "CW" is the fallback even when the radio does not list it; other modes need an exact match
    // in the list.
    if (requested == QLatin1String("CW"))
        return rigModes.contains(QLatin1String("CW-U")) ? QStringLiteral("CW-U") : QStringLiteral("CW");
    return rigModes.contains(requested) ? requested : QString();
}

std::optional<QStringList> methodNames(const QVariant &result)
{
    // The type is tested first because toList() turns a wrong type into an empty list, which would
    // pass for a valid empty answer.
    if (result.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList names;
    for (const QVariant &element : result.toList()) {
        if (element.typeId() != QMetaType::QVariantMap)
            return std::nullopt;
        // A missing member gives an invalid QVariant, which the type test rejects; one bad element
        // voids the whole answer.
        const QVariant name = element.toMap().value(QStringLiteral("name"));
        if (name.typeId() != QMetaType::QString)
            return std::nullopt;
        if (!names.contains(name.toString()))
            names.append(name.toString());
    }
    return names;
}

std::optional<QStringList> textList(const QVariant &result)
{
    if (result.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList texts;
    for (const QVariant &element : result.toList()) {
        if (element.typeId() != QMetaType::QString)
            return std::nullopt;
        // Unlike method names, repeated texts are kept, in flrig's order.
        texts.append(element.toString());
    }
    return texts;
}

std::optional<double> frequency(const QVariant &result)
{
    double value = std::numeric_limits<double>::quiet_NaN();
    switch (result.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        value = result.toDouble();
        break;
    case QMetaType::QString: {
        bool ok = false;
        // Surrounding spaces are allowed: " 14070000 " reads as 14070000.
        value = result.toString().trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
        break;
    }
    default:
        return std::nullopt;
    }
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<QString> text(const QVariant &result)
{
    if (result.typeId() != QMetaType::QString)
        return std::nullopt;
    return result.toString();
}

} // namespace flrig
