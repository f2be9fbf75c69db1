/*
 * Checks the Cabrillo and ADIF text that a log and a configuration turn into, both as whole
 * exports and rule by rule. The helpers build the two inputs in memory: records go into a QsoLog,
 * and "Key=value" entries are laid over the fresh configuration. Each export test hands both to an
 * exporter and compares the returned lines, either all of them or those picked out by their
 * prefix. The remaining checks cover the final bytes and the file names.
 */
#include "files/StationConfig.h"
#include "files/CabrilloExport.h"
#include "files/LogExportutils.h"
#include "base/SafeFile.h"

#include <QtTest>

namespace {

// Fills the record by position. All twelve arguments are strings, so the compiler would not notice
// two that are swapped; their order must follow the fields of QsoRecord. The last four are empty
// unless given.
QsoRecord qsoRecord(const QString &id, const QString &time, const QString &call, const QString &band,
                    const QString &mode, const QString &rsts, const QString &rstr, const QString &exchange,
                    const QString &comment = QString(), const QString &op = QString(), const QString &dupe = QString(),
                    const QString &qsl = QString())
{
    return {id, time, call, band, mode, rsts, rstr, exchange, comment, op, dupe, qsl};
}

// Inserts in the order given, so a test can make log order differ from time order and see whether
// an export sorts.
QsoLog logOf(const QVector<QsoRecord> &records)
{
    QsoLog log;
    for (const QsoRecord &r : records)
        log.insert(r);
    return log;
}

// A log whose QSOs carry these operator fields.
QsoLog logWithOperators(const QStringList &ops)
{
    // The QSOs differ only in id and operator, so a changed header line can only come from the
    // operators. An empty string makes a QSO without an operator.
    QsoLog log;
    for (int i = 0; i < ops.size(); ++i)
        log.insert(qsoRecord(QString::number(i), "2023-05-01 071500", "OE1ABC", "80", "SSB", "59", "59", "WI",
                             QString(), ops.at(i)));
    return log;
}

// The fresh configuration with "Key=value" overrides.
ConfigDict configWith(const QStringList &overrides)
{
    ConfigDict config = stationconfig::freshConfig();
    // Splits at the first equals sign only: "A=b=c" sets A to "b=c". An entry without the sign
    // sets its key to an empty value.
    for (const QString &entry : overrides)
        config.set(entry.section('=', 0, 0), entry.section('=', 1));
    return config;
}

// The prefix without dash or colon catches the CATEGORY: line and the CATEGORY- lines alike.
// Header order is kept, so a comparison also checks that LICENSE-DATE comes last.
QStringList categoryBlock(const QStringList &header)
{
    QStringList block;
    for (const QString &line : header) {
        if (line.startsWith("CATEGORY") || line.startsWith("LICENSE-DATE"))
            block << line;
    }
    return block;
}

QStringList linesStartingWith(const QStringList &lines, const QString &prefix)
{
    QStringList found;
    for (const QString &line : lines) {
        if (line.startsWith(prefix))
            found << line;
    }
    return found;
}

} // namespace

class TestExports : public QObject {
    Q_OBJECT
private slots:
    void cabrilloFile()
    {
        // A hyphen in the station call becomes a slash and the letters become capitals: oe3-xyz is
        // written as OE3/XYZ.
        ConfigDict config = configWith({"Stationcall=oe3-xyz", "Name=Max Muster", "Adresse=Hauptstraße 1, 1010 Wien",
                                        "Email=max@example.org", "Stationdescription=IC-7300\nDipol"});
        // log order differs from time order; ids 9 and 10 share a time stamp
        const QsoLog log = logOf({
            qsoRecord("8", "2023-05-01 095959", "OE1ABC", "160", "CW", "599", "599", "WI", "Kommentar", "OE3XYZ"),
            qsoRecord("9", "2023-05-01 100000", "DL/OE3ABCDEFGH/QRP", "80", "SSB", "5", "59", "SB", "", "OE3XYZ", "DUPE"),
            qsoRecord("10", "2023-05-01 100000", "OE5ABC/P", "13cm", "FM", "59", "57", "LL", "", "OE3XYZ", "", "PLS"),
            qsoRecord("11", "2023-05-01 071500", "OE2X", "20", "AM", "59", "59", "SZ"),
        });
        // The QSOs are sorted by time. At 10:00, id 10 precedes id 9 although it was inserted
        // later, as comparing the ids as text gives. The dupe is listed like the others. A call is
        // padded to 14 characters but not cut, so the 18 of DL/OE3ABCDEFGH/QRP push the rest of
        // the line to the right. The QSO without an operator does not count as a second one, hence
        // SINGLE-OP.
        const QStringList expected = {
            "START-OF-LOG: 3.0",
            "CALLSIGN: OE3/XYZ",
            "CATEGORY-OPERATOR: SINGLE-OP",
            "CATEGORY-OVERLAY: OM",
            "CATEGORY-STATION: 0",
            "CATEGORY-POWER: LOW",
            "CATEGORY: LOW-POWER SSB",
            "CLAIMED-SCORE: 1234",
            "CONTEST: TIRQ 80/40m",
            "CREATED-BY: Quillontrabeck 1.12 for LINUX by Vornhal",
            "LOCATION: AM",
            "NAME: Max Muster",
            "ADDRESS: Hauptstraße 1, 1010 Wien",
            "EMAIL: max@example.org",
            "OPERATORS: OE3XYZ",
            "SOAPBOX: IC-7300 Dipol",
            "QSO:    20 PH 2023-05-01 0715 1 OE3/XYZ        59  AM OE2X           59  SZ",
            "QSO:   160 CW 2023-05-01 0959 1 OE3/XYZ        599 AM OE1ABC         599 WI",
            "QSO:  2.3G FM 2023-05-01 1000 2 OE3/XYZ        59  AM OE5ABC/P       57  LL",
            "QSO:  3500 PH 2023-05-01 1000 2 OE3/XYZ        5   AM DL/OE3ABCDEFGH/QRP 59  SB",
            "END-OF-LOG:",
        };
        // The platform name is passed in, so the CREATED-BY line is the same wherever the test
        // runs.
        QCOMPARE(cabrillo::fileLines(config, log, "TIRQ 80/40m", 1234, "LINUX"), expected);
    }

    void cabrilloEmptyLog()
    {
        const QStringList lines = cabrillo::fileLines(stationconfig::freshConfig(), QsoLog(), "TIRQ 80/40m", 0, "LINUX");
        // Exactly one distinct operator makes a SINGLE-OP log; none at all counts as MULTI-OP.
        QCOMPARE(linesStartingWith(lines, "CATEGORY-OPERATOR"), QStringList{"CATEGORY-OPERATOR: MULTI-OP"});
        QCOMPARE(linesStartingWith(lines, "OPERATORS"), QStringList{"OPERATORS: "});
        QCOMPARE(linesStartingWith(lines, "QSO:"), QStringList());
        // the fresh configuration's empty contact data and description give no lines
        QCOMPARE(linesStartingWith(lines, "NAME").size() + linesStartingWith(lines, "SOAPBOX").size(), 0);
        QCOMPARE(lines.last(), QString("END-OF-LOG:"));
    }

    void cabrilloCategories_data()
    {
        QTest::addColumn<QStringList>("overrides");
        QTest::addColumn<QStringList>("operators");
        QTest::addColumn<QStringList>("expected");

        // A blank operator field and a repeated call still leave one operator.
        const QStringList one = {"OE1A", "", "OE1A"};
        QTest::newRow("single op, low power SSB")
            << QStringList{} << one
            << QStringList{"CATEGORY-OPERATOR: SINGLE-OP", "CATEGORY-OVERLAY: OM", "CATEGORY-STATION: 0",
                           "CATEGORY-POWER: LOW", "CATEGORY: LOW-POWER SSB"};
        QTest::newRow("two operators, high power SSB")
            << QStringList{"Power=High-Power über 100 W"} << QStringList{"OE1A", "OE1B"}
            << QStringList{"CATEGORY-OPERATOR: MULTI-OP", "CATEGORY-OVERLAY: OM", "CATEGORY-STATION: 0",
                           "CATEGORY-POWER: HIGH", "CATEGORY: HIGH-POWER SSB"};
        // ChecklogTrue replaces the operator category only; the other four lines stay as they
        // would be without it.
        QTest::newRow("checklog whatever the operators")
            << QStringList{"ChecklogTrue=True"} << QStringList{"OE1A", "OE1B"}
            << QStringList{"CATEGORY-OPERATOR: CHECKLOG", "CATEGORY-OVERLAY: OM", "CATEGORY-STATION: 0",
                           "CATEGORY-POWER: LOW", "CATEGORY: LOW-POWER SSB"};
        // OffgridTrue changes the station line from 0 to 2 and leaves the power line at LOW.
        QTest::newRow("emergency power, mixed")
            << QStringList{"OffgridTrue=True", "Category=Mixed"} << one
            << QStringList{"CATEGORY-OPERATOR: SINGLE-OP", "CATEGORY-OVERLAY: OM", "CATEGORY-STATION: 2",
                           "CATEGORY-POWER: LOW", "CATEGORY: LOW-POWER MIXED"};
        QTest::newRow("newcomer")
            << QStringList{"Category=Newcomer", "Licencedate=2022-03-04"} << one
            << QStringList{"CATEGORY-OPERATOR: SINGLE-OP", "CATEGORY-OVERLAY: OM", "CATEGORY-STATION: 0",
                           "CATEGORY-POWER: LOW", "CATEGORY: LOW-POWER NEWCOMER", "LICENSE-DATE: 2022-03-04"};
        // The category is matched without regard to case. Without a Licencedate override the line
        // carries 2023-01-01.
        QTest::newRow("newcomer, high power")
            << QStringList{"Category=NEWCOMER", "Power=High-Power über 100 W"} << one
            << QStringList{"CATEGORY-OPERATOR: SINGLE-OP", "CATEGORY-OVERLAY: OM", "CATEGORY-STATION: 0",
                           "CATEGORY-POWER: HIGH", "CATEGORY: HIGH-POWER NEWCOMER", "LICENSE-DATE: 2023-01-01"};
        // This category and the next one replace the whole value, so no power class is put in
        // front.
        QTest::newRow("state station")
            << QStringList{"Category=Staatsfunkstelle"} << one
            << QStringList{"CATEGORY-OPERATOR: SINGLE-OP", "CATEGORY-OVERLAY: OM", "CATEGORY-STATION: 0",
                           "CATEGORY-POWER: LOW", "CATEGORY: STAATSFUNKSTELLEN"};
        QTest::newRow("organisation in the public interest")
            << QStringList{"Category=Org.öffentl.Interesse"} << one
            << QStringList{"CATEGORY-OPERATOR: SINGLE-OP", "CATEGORY-OVERLAY: OM", "CATEGORY-STATION: 0",
                           "CATEGORY-POWER: LOW", "CATEGORY: ORGANISATION OEFFENT. INTERESSE"};
        for (const char *code : {"YL", "IN", "DV"}) {
            QTest::addRow("overlay %s", code)
                << QStringList{QString("Gender=") + code} << one
                << QStringList{"CATEGORY-OPERATOR: SINGLE-OP", "CATEGORY-OVERLAY: YL", "CATEGORY-STATION: 0",
                               "CATEGORY-POWER: LOW", "CATEGORY: LOW-POWER SSB"};
        }
        // These codes keep the overlay line but give it no value, and no blank follows the colon
        // as it does in an empty OPERATORS line.
        for (const char *code : {"OF", "KA"}) {
            QTest::addRow("overlay %s", code)
                << QStringList{QString("Gender=") + code} << one
                << QStringList{"CATEGORY-OPERATOR: SINGLE-OP", "CATEGORY-OVERLAY:", "CATEGORY-STATION: 0",
                               "CATEGORY-POWER: LOW", "CATEGORY: LOW-POWER SSB"};
        }
    }
    void cabrilloCategories()
    {
        QFETCH(QStringList, overrides);
        QFETCH(QStringList, operators);
        QFETCH(QStringList, expected);
        const QStringList header =
            cabrillo::headerLines(configWith(overrides), logWithOperators(operators), "TIRQ 80/40m", 0, "LINUX");
        QCOMPARE(categoryBlock(header), expected);
    }

    void cabrilloContactLines_data()
    {
        QTest::addColumn<QStringList>("overrides");
        QTest::addColumn<QStringList>("removedKeys");
        QTest::addColumn<QStringList>("expected"); // NAME, ADDRESS, EMAIL and SOAPBOX lines

        // The break turns into a blank, making 59 + 1 + 60 + 1 + 9 = 130 characters, cut into
        // pieces of 60, 60 and 10. The first piece keeps that blank at its end, so nothing is
        // trimmed after the cut.
        const QString description = QString(59, 'a') + "\n" + QString(60, 'b') + "ä" + QString(9, 'c'); // 130
        QTest::newRow("description in pieces of 60")
            << QStringList{"Stationdescription=" + description} << QStringList{}
            << QStringList{"SOAPBOX: " + QString(59, 'a') + " ", "SOAPBOX: " + QString(60, 'b'),
                           "SOAPBOX: ä" + QString(9, 'c')};
        QTest::newRow("windows line breaks are one space")
            << QStringList{"Stationdescription=Funk\r\nAntenne"} << QStringList{}
            << QStringList{"SOAPBOX: Funk Antenne"};
        // The name is cut from 80 to 75 characters, the address to 45: 40 times s and the five of
        // "ßtraß". The count is in characters; each ß is one, though it takes two bytes in UTF-8.
        QTest::newRow("long name and address cut")
            << QStringList{"Name=" + QString(80, 'n'), "Adresse=" + QString(40, 's') + "ßtraße 12"} << QStringList{}
            << QStringList{"NAME: " + QString(75, 'n'), "ADDRESS: " + QString(40, 's') + "ßtraß"};
        QTest::newRow("missing keys leave their lines out")
            << QStringList{"Email=x@y.at"} << QStringList{"Name", "Adresse"} << QStringList{"EMAIL: x@y.at"};
        QTest::newRow("empty values leave their lines out") << QStringList{} << QStringList{} << QStringList{};
    }
    void cabrilloContactLines()
    {
        QFETCH(QStringList, overrides);
        QFETCH(QStringList, removedKeys);
        QFETCH(QStringList, expected);
        ConfigDict config = configWith(overrides);
        ConfigDict reduced;
        // Copies all but the removed keys, so a key that is absent is tested apart from one that
        // is present and empty.
        for (const QString &key : config.keys()) {
            if (!removedKeys.contains(key))
                reduced.set(key, config.raw(key));
        }
        const QStringList header = cabrillo::headerLines(reduced, QsoLog(), "TIRQ 80/40m", 0, "LINUX");
        QStringList found;
        for (const QString &line : header) {
            if (line.startsWith("NAME:") || line.startsWith("ADDRESS:") || line.startsWith("EMAIL:")
                || line.startsWith("SOAPBOX:"))
                found << line;
        }
        QCOMPARE(found, expected);
    }

    void cabrilloFields_data()
    {
        QTest::addColumn<QString>("band");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("contest");
        QTest::addColumn<QString>("start"); // the line up to the own call
        // The seconds are dropped from the time column, and 09:59:59 still belongs to period 1;
        // period 2 starts at 10:00.
        QTest::newRow("80 SSB at 09:59") << "80" << "SSB" << "2023-05-01 095959" << "TIRQ 80/40m"
                                         << "QSO:  3500 PH 2023-05-01 0959 1 ";
        QTest::newRow("40 CW at 10:00") << "40" << "CW" << "2023-05-01 100000" << "TIRQ 80/40m"
                                        << "QSO:  7000 CW 2023-05-01 1000 2 ";
        QTest::newRow("2m FM") << "2m" << "FM" << "2023-05-01 235900" << "TIRQ 80/40m"
                               << "QSO:   144 FM 2023-05-01 2359 2 ";
        QTest::newRow("70cm DV") << "70cm" << "DV" << "2023-05-01 000000" << "TIRQ 80/40m"
                                 << "QSO:   432 PH 2023-05-01 0000 1 ";
        QTest::newRow("160 AM") << "160" << "AM" << "2023-05-01 120000" << "TIRQ 80/40m"
                                << "QSO:   160 PH 2023-05-01 1200 2 ";
        QTest::newRow("13cm RTTY, other modes unchanged") << "13cm" << "RTTY" << "2023-05-01 120000" << "TIRQ 80/40m"
                                                         << "QSO:  2.3G RTTY 2023-05-01 1200 2 ";
        // This contest has no change of period at 10:00, so the digit stays 1.
        QTest::newRow("QO-100 at 10:00 is period 1") << "13cm" << "SSB" << "2023-05-01 100000" << "TIRQ 2023 QO-100"
                                                     << "QSO:  2.3G PH 2023-05-01 1000 1 ";
        QTest::newRow("QO-100 at 09:59") << "13cm" << "SSB" << "2023-05-01 095900" << "TIRQ 2023 QO-100"
                                         << "QSO:  2.3G PH 2023-05-01 0959 1 ";
    }
    void cabrilloFields()
    {
        QFETCH(QString, band);
        QFETCH(QString, mode);
        QFETCH(QString, time);
        QFETCH(QString, contest);
        QFETCH(QString, start);
        const QString line =
            cabrillo::qsoLine(qsoRecord("0", time, "OE1ABC", band, mode, "59", "59", "WI"), "OE3XYZ", "AM", contest);
        // start already ends with the blank before the own call, so a column shifted by one place
        // fails. The whole line is the failure message, since true or false alone would not tell
        // which column is off.
        QVERIFY2(line.startsWith(start + "OE3XYZ "), qPrintable(line));
    }

    void cabrilloFileText()
    {
        QByteArray bytes;
        QString error;
        QVERIFY(safefile::platformTextBytes({"NAME: Jürgen", "END-OF-LOG:"}, &bytes, &error));
#ifdef Q_OS_WIN
        QVERIFY(bytes.endsWith("\r\nEND-OF-LOG:"));
#else
        // The ü becomes the two UTF-8 bytes c3 bc, and no line break follows the last line. In the
        // literal, the r ends the escape \xbc; a letter from a to f in its place would be read as
        // part of the escape.
        QCOMPARE(bytes, QByteArray("NAME: J\xc3\xbcrgen\nEND-OF-LOG:"));
#endif
        QCOMPARE(cabrillo::logFileName("/s/tirq"), QString("/s/tirq.log"));
        QCOMPARE(cabrillo::logFileName("/s/tirq.log"), QString("/s/tirq.log"));
    }

    void adifFile()
    {
        // Here the hyphen is removed, giving OE3XYZ, where the Cabrillo export writes a slash. The
        // district comes out in capitals.
        ConfigDict config = configWith({"Stationcall=OE-3XYZ", "QTH=JN88ee", "Mydistrict=am"});
        const QsoLog log = logOf({
            qsoRecord("10", "2023-05-01 100012", "OE5ABC/P", "13cm", "FM", "59", "57", "ll", "Grüße", "OE3XYZ", "", "PLS"),
            qsoRecord("2", "2023-05-02 071500", "OE1ABC", "80", "SSB", "5", "", "WI", "", "", "DUPE", "True"),
            qsoRecord("3", "2023-05-02 071600", "OE2X", "160", "CW", "599", "599", "SZ", "\U0001F4FB ok", "OE3XYZ", "", "False"),
        });
        // The number in a field is the length of its value in characters. Grüße counts 5 though it
        // takes 7 bytes in UTF-8, and the symbol U+1F4FB counts 1 though QString stores it as two
        // units, so the last comment is 1 + 1 + 2 = 4. Empty values are written with length 0, not
        // left out. A bare band number gains an m, while 13cm stays. PLS and True both give
        // QSL_SENT R, False gives N.
        const QStringList expected = {
            "ADIF Export Quillontrabeck",
            "<PROGRAMID:14>Quillontrabeck",
            "<ADIF_VER:5>3.0.6",
            "<EOH>",
            "<STATION_CALLSIGN:6>OE3XYZ <MY_GRIDSQUARE:6>JN88ee <CALL:8>OE5ABC/P <QSO_DATE:8>20230501 "
            "<TIME_ON:4>1000 <BAND:4>13cm <MODE:2>FM <RST_SENT:2>59 <RST_RCVD:2>57 <OPERATOR:6>OE3XYZ "
            "<COMMENT:5>Grüße <NOTES:5>LL AM <QSL_SENT:1>R <SRX_STRING:2>LL <STX_STRING:2>AM <EOR>",
            "<STATION_CALLSIGN:6>OE3XYZ <MY_GRIDSQUARE:6>JN88ee <CALL:6>OE1ABC <QSO_DATE:8>20230502 "
            "<TIME_ON:4>0715 <BAND:3>80m <MODE:3>SSB <RST_SENT:1>5 <RST_RCVD:0> <OPERATOR:0> "
            "<COMMENT:0> <NOTES:5>WI AM <QSL_SENT:1>R <SRX_STRING:2>WI <STX_STRING:2>AM <EOR>",
            "<STATION_CALLSIGN:6>OE3XYZ <MY_GRIDSQUARE:6>JN88ee <CALL:4>OE2X <QSO_DATE:8>20230502 "
            "<TIME_ON:4>0716 <BAND:4>160m <MODE:2>CW <RST_SENT:3>599 <RST_RCVD:3>599 <OPERATOR:6>OE3XYZ "
            "<COMMENT:4>\U0001F4FB ok <NOTES:5>SZ AM <QSL_SENT:1>N <SRX_STRING:2>SZ <STX_STRING:2>AM <EOR>",
        };
        QCOMPARE(Loggenerator().exportadif(config, log), expected);
    }

    void adifSatellite()
    {
        const QsoLog log = logOf({qsoRecord("0", "2023-05-01 100012", "OE5ABC", "13cm", "SSB", "59", "59", "LL")});
        // The name of the contest definition file brings in the satellite fields. QTH is not
        // overridden here, and the grid square comes out as JN00AA.
        QStringList overrides = {"Stationcall=OE3XYZ", "Mydistrict=AM", "Contestdefinitionfile=TIRQ_2023_QO100.contest"};
        QCOMPARE(Loggenerator().exportadif(configWith(overrides), log).last(),
                 QString("<STATION_CALLSIGN:6>OE3XYZ <MY_GRIDSQUARE:6>JN00AA <CALL:6>OE5ABC <QSO_DATE:8>20230501 "
                         "<TIME_ON:4>1000 <BAND:4>13cm <MODE:3>SSB <RST_SENT:2>59 <RST_RCVD:2>59 <OPERATOR:0> "
                         "<COMMENT:0> <NOTES:5>LL AM  <QSL_SENT:1>N <SAT_NAME:6>QO-100 <PROP_MODE:3>SAT "
                         "<SRX_STRING:2>LL <STX_STRING:2>AM <EOR>"));
        // the standard contest has neither the two fields nor the double blank
        const QString standard = Loggenerator().exportadif(configWith({}), log).last();
        QVERIFY(!standard.contains("SAT_NAME") && !standard.contains("PROP_MODE") && !standard.contains("  "));
    }

    void adifEmptyLog()
    {
        // The outer parentheses keep the commas of the braced list from splitting the macro's
        // arguments.
        QCOMPARE(Loggenerator().exportadif(stationconfig::freshConfig(), QsoLog()),
                 (QStringList{"ADIF Export Quillontrabeck", "<PROGRAMID:14>Quillontrabeck", "<ADIF_VER:5>3.0.6", "<EOH>"}));
        QCOMPARE(Loggenerator::adifFileName("/s/log"), QString("/s/log.adi"));
        QCOMPARE(Loggenerator::adifFileName("/s/log.adi"), QString("/s/log.adi"));
    }
};

// Runs without a GUI application, so no display is needed. The moc include below must stay, since
// the class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(TestExports)
#include "tst_exports.moc"
