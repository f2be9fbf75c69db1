/*
 * Checks how Preferences are read from a settings store and how the error log is set up and laid
 * out. The preference tests use INI files with different names in one shared temporary folder: one
 * that was never written, which shows the defaults, and one filled just before reading. The
 * logging tests go through spdlog's default logger, which is shared by the whole process, so both
 * call setupLogging before they log.
 */
#include "base/Logging.h"
#include "session/Preferences.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

class TestApp : public QObject {
    Q_OBJECT
    QTemporaryDir m_storeDir;


private slots:
    void preferenceDefaults()
    {
        // No such file exists, so each value read below is a fallback.
        QSettings empty(m_storeDir.filePath("empty.conf"), QSettings::IniFormat);
        const Preferences prefs = Preferences::read(empty);
        QCOMPARE(prefs.appFontsize, QString("5"));
        QCOMPARE(prefs.rstDirectEntry, QString("0"));
        QCOMPARE(prefs.statstableExchColumns, 10);
        QCOMPARE(prefs.catIpv4Adress, QString("127.0.0.1"));
        QCOMPARE(prefs.catPort, QString("12345"));
        QCOMPARE(prefs.catAutoEnable, 0);
        QCOMPARE(prefs.cwKeyerSelected, QString("flRig"));
        QCOMPARE(prefs.winKeyerAutoEnable, 0);
        QCOMPARE(prefs.colourBandList, (QStringList{"#80FFFF", "#AAFF80", "#F38C8C"}));
        QCOMPARE(prefs.cwWinKeyerSettings,
                 (QStringList{"COM1", "1200", "EIGHTBITS", "STOPBITS_TWO", "PARITY_NONE", "None"}));
        QCOMPARE(prefs.cwMessages.size(), 15);
        QCOMPARE(prefs.cwMessages.first(), QString("CQ OE; CQ OE $MYCALL"));
        QCOMPARE(prefs.cwMessages.last(), QString("TU CQ OE $MYCALL"));
        // These three have no fallback text or numbers and come back empty.
        QVERIFY(prefs.qsoTreeviewHeaderWidthlist.isEmpty());
        QVERIFY(prefs.lastAutosaveFile.isEmpty());
        QVERIFY(prefs.geometry.isEmpty());
    }

    void preferenceRoundTrip()
    {
        const QString path = m_storeDir.filePath("roundtrip.conf");
        {
            // QSettings writes pending values in its destructor at the latest, so the block ends
            // the writer before the reader opens the same path.
            QSettings writer(path, QSettings::IniFormat);
            writer.setValue(prefkeys::StatsColumns, 17);
            writer.setValue(prefkeys::CatAutoEnable, 1);
            writer.setValue(prefkeys::HeaderWidths, QVariantList{0, 45, 120});
            writer.setValue(prefkeys::CwMessages, QStringList{"1", "2", "3", "4", "5", "6", "7"});
            writer.setValue(prefkeys::Colours, QStringList{"#010203", "#AABBCC", "#DDEEFF"});
            // The INI format stores a list of one text like a plain text, so the reader has to
            // turn it back into a list.
            writer.setValue(prefkeys::WinKeyerSettings, QStringList{"/dev/ttyUSB0"});
            // The umlaut and the blank show that the path survives the encoding of the INI file.
            writer.setValue(prefkeys::LastAutosaveFile, "/tmp/ä log.TIRQ");
        }
        QSettings reader(path, QSettings::IniFormat);
        const Preferences prefs = Preferences::read(reader);
        QCOMPARE(prefs.statstableExchColumns, 17);
        QCOMPARE(prefs.catAutoEnable, 1);
        QCOMPARE(prefs.qsoTreeviewHeaderWidthlist.size(), 3);
        // INI files hold texts, so the width comes back as "120" and is compared after conversion.
        QCOMPARE(prefs.qsoTreeviewHeaderWidthlist.at(2).toInt(), 120);
        QCOMPARE(prefs.cwMessages.size(), 15); // seven stored, eight empty added
        QCOMPARE(prefs.cwMessages.at(6), QString("7"));
        QCOMPARE(prefs.cwMessages.at(7), QString());
        QCOMPARE(prefs.colourBandList.at(1), QString("#AABBCC"));
        QCOMPARE(prefs.cwWinKeyerSettings, QStringList{"/dev/ttyUSB0"}); // a one-entry list stays a list
        QCOMPARE(prefs.lastAutosaveFile, QString("/tmp/ä log.TIRQ"));
    }

    void errorLogLineLayout()
    {
        QTemporaryDir dir;
        QVERIFY(logging::setupLogging(dir.path()));
        LOG_INFO("Starting Quillontrabeck Version: {}", "1.12");
        LOG_WARNING("Setting QSO list columnswidth failed");
        // Debug messages lie below the level that is written, which is why only two lines are
        // expected further down.
        LOG_DEBUG("dropped");
        // The logger still has the file open and may hold the lines in its buffer; without the
        // flush the read below could find too few.
        spdlog::default_logger()->flush();

        // The file is named after the UTC date, so the name is built from UTC here as well.
        const QString name = logging::errorLogFileName(QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate));
        QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d Quillontrabeck\\.error$").match(name).hasMatch());
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The line break at the end of the file would otherwise count as a third, empty line.
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        // Group 1 is the level and group 2 the message, as in "2024-04-27 05:10:00,123 | INFO |
        // 42: text"; a comma separates the milliseconds.
        const QRegularExpression layout(
            "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d,\\d{3} \\| (INFO|WARNING) \\| \\d+: (.*)$");
        const auto first = layout.match(lines.at(0));
        QVERIFY2(first.hasMatch(), qPrintable(lines.at(0)));
        QCOMPARE(first.captured(1), QString("INFO"));
        QCOMPARE(first.captured(2), QString("Starting Quillontrabeck Version: 1.12"));
        const auto second = layout.match(lines.at(1));
        QVERIFY2(second.hasMatch(), qPrintable(lines.at(1)));
        QCOMPARE(second.captured(1), QString("WARNING"));
    }

    void unwritableLogFolderKeepsConsole()
    {
        QTemporaryFile notAFolder;
        // QTemporaryFile has no name until it is opened.
        QVERIFY(notAFolder.open());
        // A folder cannot be created below a plain file, whatever rights the test runs with, so
        // the set-up has to report failure.
        QVERIFY(!logging::setupLogging(notAFolder.fileName() + "/sub"));
        LOG_ERROR("still logging"); // must not throw or crash
        QVERIFY(spdlog::default_logger() != nullptr);
    }
};

QTEST_GUILESS_MAIN(TestApp)
#include "tst_app.moc"
