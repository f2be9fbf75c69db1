#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The values kept for the user between runs that belong to no log. Read once at
// start; each key is written only at the moments its owner decides.
struct Preferences {
    static constexpr int CwMessageCount = 15;
    static QStringList defaultCwMessages();
    static QStringList defaultColours();

    QByteArray geometry;            // empty when absent
    QByteArray windowState;         // empty when absent
    QString appFontsize = QStringLiteral("5");
    QVariantList qsoTreeviewHeaderWidthlist; // empty: size the columns to their contents
    int statstableExchColumns = 10;
    QString rstDirectEntry = QStringLiteral("0");
    QString lastAutosaveFile;
    QString defaultSavefolder;      // as stored; empty when absent
    int catAutoEnable = 0;
    QString catIpv4Adress = QStringLiteral("127.0.0.1");
    QString catPort = QStringLiteral("12345");
    QString cwKeyerSelected = QStringLiteral("flRig");
    QStringList cwWinKeyerSettings{"COM1", "1200", "EIGHTBITS", "STOPBITS_TWO", "PARITY_NONE", "None"};
    int winKeyerAutoEnable = 0;
    QStringList cwMessages = defaultCwMessages();
    QStringList colourBandList = defaultColours();
    // Where the handbook and the source code live. The default points at a
    // reserved domain, so nothing reaches a stranger until it is set.
    QString sourceRepositoryUrl = QStringLiteral("https://git.example.org/quillontrabeck");
    // A handbook on the club's server; empty: "Hilfe" shows the copy shipped with the program.
    QString handbookUrl;
    // The organiser's servers, on reserved domains too. The log server takes the
    // uploads; contest addresses on the standard definition's server move with it.
    QString logServerUrl = QStringLiteral("http://log.example.org");
    // The association's web site: the contest rules page lies below it.
    QString associationWebUrl = QStringLiteral("https://www.example.org");
    QString callListUrl = QStringLiteral("http://www.example.org/downloads/PELM/OeCallList.txt");
    // A text file with the line versioninfo = "x.y" of the latest release.
    QString versionSourceUrl = QStringLiteral("https://git.example.org/quillontrabeck/raw/master/versioninfo.txt");

    // Reads every key; absent or unusable values take their defaults.
    static Preferences read(QSettings &store);
};

namespace prefkeys {
inline const QString Geometry = QStringLiteral("geometry");
inline const QString WindowState = QStringLiteral("windowState");
inline const QString AppFontsize = QStringLiteral("appFontsize");
inline const QString HeaderWidths = QStringLiteral("QsoTreeviewHeaderWidthlist");
inline const QString StatsColumns = QStringLiteral("statstableexchcolumns");
inline const QString RstDirectEntry = QStringLiteral("RST_directentry");
inline const QString LastAutosaveFile = QStringLiteral("lastAutosaveFile");
inline const QString DefaultSavefolder = QStringLiteral("defaultSavefolder");
inline const QString CatAutoEnable = QStringLiteral("CAT_AutoEnable");
inline const QString CatAddress = QStringLiteral("CAT_IPv4Adress");
inline const QString CatPort = QStringLiteral("CAT_Port");
inline const QString CwKeyer = QStringLiteral("CW_Keyer_selected");
inline const QString WinKeyerSettings = QStringLiteral("CW_WinKeyer_Settings");
inline const QString WinKeyerAutoEnable = QStringLiteral("WinKeyer_AutoEnable");
inline const QString CwMessages = QStringLiteral("CW_Messages_List");
inline const QString Colours = QStringLiteral("ColourBandList");
inline const QString SourceRepository = QStringLiteral("SourceRepositoryURL");
inline const QString HandbookUrl = QStringLiteral("HandbookURL");
inline const QString LogServer = QStringLiteral("LogServerURL");
inline const QString AssociationWeb = QStringLiteral("AssociationWebURL");
inline const QString CallListAddress = QStringLiteral("CallListURL");
inline const QString VersionSource = QStringLiteral("VersionSourceURL");
} // namespace prefkeys
