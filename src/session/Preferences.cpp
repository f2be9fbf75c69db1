/*
 * Fills one struct with the user's settings from a QSettings store. read() starts from a
 * default-constructed object and mostly passes each field's own value as the fallback, so the
 * defaults live in the header's initialisers and the two list functions here. Small helpers deal
 * with missing keys and with values stored in another form. The message and colour lists are
 * checked further, because other code can then rely on their length and format. Nothing is written
 * back to the store.
 */
#include "session/Preferences.h"

#include <QRegularExpression>

#include <algorithm>

QStringList Preferences::defaultCwMessages()
{
    // Fifteen entries, matching CwMessageCount: a sixteenth would be cut off by read() unless the
    // constant grows too.
    return {
        "CQ OE; CQ OE $MYCALL",
        "RST; $RSTCUT $MYEXCH $MYEXCH",
        "TU; TU $MYCALL",
        "My Rfz; $MYCALL",
        "QSO Rfz; $OTHERCALL",
        "AGN NR; AGN NR?",
        "?;?",
        "UR DE MY; $OTHERCALL DE $MYCALL",
        "RST EXCH; $RSTCUT $MYEXCH $MYEXCH",
        "QSO Lang; $OTHERCALL DE $MYCALL TU $RSTCUT $MYEXCH $MYEXCH",
        "My Rfz; $MYCALL",
        "My ref; $MYEXCH",
        "AGN; AGN",
        "?;?",
        "TU CQ OE $MYCALL",
    };
}

QStringList Preferences::defaultColours()
{
    // Three entries in #RRGGBB form, the same shape read() demands of a stored list.
    return {"#80FFFF", "#AAFF80", "#F38C8C"};
}

namespace {

// A stored whole number; text from older or hand-edited stores is accepted too.
int readInt(QSettings &store, const QString &key, int fallback)
{
    bool ok = false;
    // Text "12" gives 12, while "abc" leaves ok false and gives the fallback. The range is not
    // checked: a stored -3 is returned as it is.
    const int value = store.value(key).toInt(&ok);
    return store.contains(key) && ok ? value : fallback;
}

QString readText(QSettings &store, const QString &key, const QString &fallback)
{
    // A key stored with empty text counts as present, so the empty text wins over the default.
    return store.contains(key) ? store.value(key).toString() : fallback;
}

// A list key: the native stores hand a one-entry list back as a plain value.
QStringList readList(QSettings &store, const QString &key, const QStringList &fallback)
{
    if (!store.contains(key))
        return fallback;
    const QVariant value = store.value(key);
    // Plain text converts to a list of one entry. A value with no such conversion, such as a
    // number, is wrapped as text below.
    if (value.canConvert<QStringList>())
        return value.toStringList();
    return {value.toString()};
}

} // namespace

Preferences Preferences::read(QSettings &store)
{
    Preferences prefs;
    // The two byte arrays need no fallback: a missing key converts to an empty array.
    prefs.geometry = store.value(prefkeys::Geometry).toByteArray();
    prefs.windowState = store.value(prefkeys::WindowState).toByteArray();
    prefs.appFontsize = readText(store, prefkeys::AppFontsize, prefs.appFontsize);
    if (store.contains(prefkeys::HeaderWidths))
        prefs.qsoTreeviewHeaderWidthlist = store.value(prefkeys::HeaderWidths).toList();
    prefs.statstableExchColumns = readInt(store, prefkeys::StatsColumns, prefs.statstableExchColumns);
    prefs.rstDirectEntry = readText(store, prefkeys::RstDirectEntry, prefs.rstDirectEntry);
    prefs.lastAutosaveFile = readText(store, prefkeys::LastAutosaveFile, QString());
    prefs.defaultSavefolder = readText(store, prefkeys::DefaultSavefolder, QString());
    prefs.catAutoEnable = readInt(store, prefkeys::CatAutoEnable, prefs.catAutoEnable);
    prefs.catIpv4Adress = readText(store, prefkeys::CatAddress, prefs.catIpv4Adress);
    prefs.catPort = readText(store, prefkeys::CatPort, prefs.catPort);
    prefs.cwKeyerSelected = readText(store, prefkeys::CwKeyer, prefs.cwKeyerSelected);
    prefs.cwWinKeyerSettings = readList(store, prefkeys::WinKeyerSettings, prefs.cwWinKeyerSettings);
    prefs.winKeyerAutoEnable = readInt(store, prefkeys::WinKeyerAutoEnable, prefs.winKeyerAutoEnable);

    prefs.sourceRepositoryUrl = readText(store, prefkeys::SourceRepository, prefs.sourceRepositoryUrl);
    prefs.handbookUrl = readText(store, prefkeys::HandbookUrl, prefs.handbookUrl);
    prefs.logServerUrl = readText(store, prefkeys::LogServer, prefs.logServerUrl);
    prefs.associationWebUrl = readText(store, prefkeys::AssociationWeb, prefs.associationWebUrl);
    prefs.callListUrl = readText(store, prefkeys::CallListAddress, prefs.callListUrl);
    prefs.versionSourceUrl = readText(store, prefkeys::VersionSource, prefs.versionSourceUrl);

    // Always fifteen messages: a short stored list is filled with empty texts,
    // a longer one is cut.
    prefs.cwMessages = readList(store, prefkeys::CwMessages, prefs.cwMessages);
    // Thirteen stored messages gain two empty ones at the end, and eighteen lose the last three;
    // the others keep their positions.
    while (prefs.cwMessages.size() < CwMessageCount)
        prefs.cwMessages.append(QString());
    prefs.cwMessages = prefs.cwMessages.mid(0, CwMessageCount);

    // Colours feed style sheets: keep the defaults unless all three are #RRGGBB.
    const QStringList colours = readList(store, prefkeys::Colours, prefs.colourBandList);
    // Static, so the pattern is built once and reused by later reads.
    static const QRegularExpression rgb(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    // One bad entry rejects the whole list: "#80FFFF" passes, but "red" or "#FFF" brings back all
    // three defaults.
    if (colours.size() == 3 && std::all_of(colours.begin(), colours.end(),
                                           [](const QString &c) { return rgb.match(c).hasMatch(); }))
        prefs.colourBandList = colours;
    return prefs;
}
