/*
 * Runs the contest parsers and loaders against bytes built in memory, against temporary folders
 * and finally against the data shipped under QTB_DATA_DIR. The table-driven tests come in pairs: a
 * slot ending in _data fills rows, and Qt Test then calls its namesake once for each row, which
 * fetches the columns by name. Definition rows are made by altering the shipped standard
 * definition, while list rows spell out their bytes. The entries() helpers flatten parsed tables
 * into string lists, so a single comparison covers order, keys and values. The tests on shipped
 * data tie definitions, exchange lists, band table and map templates together, so a change to one
 * of these may need a change to another.
 */
#include "contest/CallList.h"
#include "contest/ContestDefinition.h"
#include "contest/ExchangeList.h"
#include "log/BandTable.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <spdlog/spdlog.h>

namespace {

// QTB_DATA_DIR has to be a string literal set by the build. Paths are appended with their own
// leading slash.
const QString DataDir = QStringLiteral(QTB_DATA_DIR);

// A file that cannot be opened gives an empty array, the same as an empty file. In
// changedStandard() that becomes an empty JSON object, so the result would hold just the row's own
// changes.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The file is closed when the helper returns, so a loader called next sees the complete bytes.
// QVERIFY2 leaves this helper but not its caller: after a failed open the test is marked as
// failed, yet its remaining lines still run.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

// The shipped standard definition with some members replaced and some removed.
QByteArray changedStandard(const QJsonObject &changes, const QStringList &removed = {})
{
    QJsonObject object = QJsonDocument::fromJson(
        readFile(DataDir + QStringLiteral("/contestsettings/TIRQ_40m_80m.contest"))).object();
    // insert() replaces a member that exists and adds one that doesn't, which is how a row can
    // bring in an unknown key. A Null value keeps the key present, unlike a removal, and the
    // parser is expected to tell the two apart for some keys.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        object.insert(it.key(), it.value());
    // Removal comes after the changes, so a key named in both ends up absent.
    for (const QString &key : removed)
        object.remove(key);
    return QJsonDocument(object).toJson();
}

// "CODE|NAME|STATE" per entry, in table order.
QStringList entries(const contest::DistrictTable &table)
{
    QStringList result;
    // Walking codes() and looking each code up again checks the order and the lookup together; a
    // code listed without an entry would show up as a wrong string.
    for (const QString &code : table.codes())
        result << code + u'|' + table.value(code).name + u'|' + table.value(code).stateCode;
    return result;
}

// "CALL|name" per entry, in list order.
QStringList entries(const contest::CallList &list)
{
    QStringList result;
    // An entry with empty call and empty name comes out as a bare "|", which several call list
    // rows expect.
    for (const QString &call : list.calls)
        result << call + u'|' + list.name(call);
    return result;
}

} // namespace

class TestContest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the other slots, so the log level stays off for the whole
    // run.
    void initTestCase()
    {
        // The loaders log every problem; the failures below are on purpose.
        spdlog::set_level(spdlog::level::off);
    }

    // ---------------------------------------------------------- definitions

    void parseDefinition_data()
    {
        // Each row must stream its values in the order of these columns, and QFETCH must repeat
        // their names and types; a mismatch shows when the test runs, not when it is compiled.
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<int>("minRst");
        QTest::addColumn<int>("maxRst");
        QTest::addColumn<double>("aspectRatio");
        QTest::addColumn<ContestTimes>("times");
        QTest::addColumn<bool>("hasRegex");
        QTest::addColumn<bool>("hasValidDate");

        // TimeON and TimeOFF are separate lists in the file and are paired by position: the first
        // on time with the first off time, 0500 with 0800, then 1400 with 1700.
        const ContestTimes standardTimes{{"0500", "0800"}, {"1400", "1700"}};
        QTest::newRow("as shipped") << QJsonObject{} << QStringList{} << 111 << 599 << 0.52436
                                    << standardTimes << false << true;
        // Numbers may be written as text, and blanks around them are ignored: " 59 " is read as
        // 59.
        QTest::newRow("numbers as text")
            << QJsonObject{{"RSTRangemin", "11"}, {"RSTRangemax", " 59 "}, {"MAPFilenameAspectratio", "0.75"}}
            << QStringList{} << 11 << 59 << 0.75 << standardTimes << false << true;
        QTest::newRow("whole number as a JSON real")
            << QJsonObject{{"RSTRangemin", 111.0}} << QStringList{} << 111 << 599 << 0.52436
            << standardTimes << false << true;
        // Pairing ends with the shorter list. The third TimeON, 1400, has no partner and is
        // dropped without an error.
        QTest::newRow("three TimeON, two TimeOFF")
            << QJsonObject{{"TimeON", QJsonArray{"0500", "1000", "1400"}}, {"TimeOFF", QJsonArray{"0800", "1200"}}}
            << QStringList{} << 111 << 599 << 0.52436 << ContestTimes{{"0500", "0800"}, {"1000", "1200"}}
            << false << true;
        // The lone 0900 is paired with the first TimeOFF, 0800. The pair is kept although it ends
        // before it begins, so the parser neither sorts nor checks the times.
        QTest::newRow("one TimeON, two TimeOFF")
            << QJsonObject{{"TimeON", QJsonArray{"0900"}}} << QStringList{} << 111 << 599 << 0.52436
            << ContestTimes{{"0900", "0800"}} << false << true;
        QTest::newRow("EXEXRegex given")
            << QJsonObject{{"EXEXRegex", "^[0-9]{4}$"}} << QStringList{} << 111 << 599 << 0.52436
            << standardTimes << true << true;
        // Null counts as no expression here, whereas a null RSTRangemin is an error in
        // brokenDefinition.
        QTest::newRow("EXEXRegex null")
            << QJsonObject{{"EXEXRegex", QJsonValue::Null}} << QStringList{} << 111 << 599 << 0.52436
            << standardTimes << false << true;
        // ValidDate may be missing without failing the parse, unlike ShowURL and Contestinfo.
        QTest::newRow("no ValidDate") << QJsonObject{} << QStringList{"ValidDate"} << 111 << 599
                                      << 0.52436 << standardTimes << false << false;
        // A ValidDate of the wrong type is treated like a missing one, and keys the parser doesn't
        // know are ignored.
        QTest::newRow("ValidDate not a text, unknown key")
            << QJsonObject{{"ValidDate", 2023}, {"Sponsor", "x"}} << QStringList{} << 111 << 599
            << 0.52436 << standardTimes << false << false;
    }
    void parseDefinition()
    {
        QFETCH(QJsonObject, changes);
        QFETCH(QStringList, removed);
        QFETCH(int, minRst);
        QFETCH(int, maxRst);
        QFETCH(double, aspectRatio);
        QFETCH(ContestTimes, times);
        QFETCH(bool, hasRegex);
        QFETCH(bool, hasValidDate);

        const contest::DefinitionResult result = contest::parseDefinition(changedStandard(changes, removed));
        // A failure here leaves the test at once and prints the parser's own message, so the
        // definition below is compared after a successful parse.
        QVERIFY2(result.ok, qPrintable(result.error));
        QVERIFY(result.error.isEmpty());
        const ContestDefinition &d = result.definition;
        QCOMPARE(d.minRst, minRst);
        QCOMPARE(d.maxRst, maxRst);
        // QCOMPARE compares doubles with a small relative tolerance, so reading 0.52436 from text
        // needs no bit-exact match.
        QCOMPARE(d.aspectRatio, aspectRatio);
        QCOMPARE(d.contestTimes, times);
        QCOMPARE(d.exchangeRegex.has_value(), hasRegex);
        // The comparison before has already ended the test if the optional's state differs from
        // hasRegex, so the dereference has a value.
        if (hasRegex)
            QCOMPARE(*d.exchangeRegex, changes.value("EXEXRegex").toString());
        QCOMPARE(d.validDate.has_value(), hasValidDate);
        // the members no row touches come through unchanged
        QCOMPARE(d.contestName, ContestDefinition::standard().contestName);
        QCOMPARE(d.categories, ContestDefinition::standard().categories);
    }

    void brokenDefinition_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("named"); // what the error text must name

        QTest::newRow("empty file") << QByteArray() << "JSON";
        QTest::newRow("not JSON") << QByteArray("{ \"Contestname\": \"TIRQ 80/40m\", ") << "JSON";
        // This is valid JSON with an array at the top, so the message has to speak of the missing
        // object and not of bad JSON.
        QTest::newRow("JSON but no object") << QByteArray("[\"TIRQ 80/40m\"]") << "object";
        QTest::newRow("missing key") << changedStandard({}, {"ShowURL"}) << "ShowURL";
        QTest::newRow("missing Contestinfo") << changedStandard({}, {"Contestinfo"}) << "Contestinfo";
        // Text must be a number to its end; reading 599 and ignoring the x would not do.
        QTest::newRow("RST text not a number") << changedStandard({{"RSTRangemax", "599x"}}) << "RSTRangemax";
        QTest::newRow("RST not whole") << changedStandard({{"RSTRangemin", 111.5}}) << "RSTRangemin";
        QTest::newRow("RST null") << changedStandard({{"RSTRangemin", QJsonValue::Null}}) << "RSTRangemin";
        // A flag must not be converted to 1 or 0.
        QTest::newRow("aspect ratio a flag") << changedStandard({{"MAPFilenameAspectratio", true}})
                                            << "MAPFilenameAspectratio";
        // The decimal sign is a point; a comma is refused, not read as 0.5.
        QTest::newRow("aspect ratio with comma") << changedStandard({{"MAPFilenameAspectratio", "0,5"}})
                                                << "MAPFilenameAspectratio";
        // A single text is not accepted as a list with one element.
        QTest::newRow("Bands not a list") << changedStandard({{"Bands", "80"}}) << "Bands";
        // Element types are checked too: the list itself is fine, the number 500 inside it is not.
        QTest::newRow("TimeON holds a number") << changedStandard({{"TimeON", QJsonArray{500}}}) << "TimeON";
        QTest::newRow("EXEXRegex not a text") << changedStandard({{"EXEXRegex", 4}}) << "EXEXRegex";
    }
    // Just the key or word is looked for in the message, so its wording can change as long as it
    // still names the culprit.
    void brokenDefinition()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, named);
        const contest::DefinitionResult result = contest::parseDefinition(bytes);
        QVERIFY(!result.ok);
        QVERIFY2(result.error.contains(named), qPrintable(result.error));
    }

    void loadDefinitionFromDisk()
    {
        QTemporaryDir dir;
        const QString withBom = dir.filePath("bom.contest");
        // The three bytes in front are the UTF-8 byte order mark, which the loader has to skip
        // before parsing. Comparing with standard() also ties the shipped file to the built-in
        // definition: change one and the other must follow.
        writeFile(withBom, "\xEF\xBB\xBF" + changedStandard({}));
        const contest::DefinitionResult loaded = contest::loadDefinition(withBom);
        QVERIFY2(loaded.ok, qPrintable(loaded.error));
        QCOMPARE(loaded.definition, ContestDefinition::standard());

        const QString missing = dir.filePath("missing.contest");
        const contest::DefinitionResult absent = contest::loadDefinition(missing);
        QVERIFY(!absent.ok);
        // The message must contain the path that was tried.
        QVERIFY2(absent.error.contains(missing), qPrintable(absent.error));
    }

    // -------------------------------------------------------- exchange list

    void exchangeList_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("table");
        // True stands for exactly one reported problem, false for none.
        QTest::addColumn<bool>("problem");

        // The first field is skipped, the next three are code, name and state, and further fields
        // such as 306 and x are ignored. Only letter case changes: "OE 3" keeps its blank.
        QTest::newRow("header in small letters, values to capitals")
            << QByteArray("Nr;code;Name;Land\r\n1;am;Amstetten;oe3\r\n2;BN;Baden;OE 3;306;x\r\n")
            << QStringList{"AM|AMSTETTEN|OE3", "BN|BADEN|OE 3"} << false;
        QTest::newRow("header in mixed case, LF line ends, no final line end")
            << QByteArray("x;CoDe;y;z\n1;AM;Amstetten;OE3") << QStringList{"AM|AMSTETTEN|OE3"} << false;
        // Without a header the first line is data. Nothing is lost, but the absence is reported as
        // a problem.
        QTest::newRow("no header: everything kept, reported")
            << QByteArray("1;AM;Amstetten;OE3\r\n2;BN;Baden;OE3\r\n")
            << QStringList{"AM|AMSTETTEN|OE3", "BN|BADEN|OE3"} << true;
        // The header is recognised by the word CODE in its second field. With Kennung there, the
        // line passes as an ordinary row and yields KENNUNG|NAME|LAND.
        QTest::newRow("header with another word stays as an exchange")
            << QByteArray("Nr;Kennung;Name;Land\r\n1;AM;Amstetten;OE3\r\n")
            << QStringList{"KENNUNG|NAME|LAND", "AM|AMSTETTEN|OE3"} << true;
        // Codes are compared after conversion to capitals, so "am" meets AM again: the entry stays
        // first in order but now reads ANDERSWO and OE9.
        QTest::newRow("repeated code keeps first place, takes last values")
            << QByteArray("Nr;CODE;Name;Land\r\n1;AM;Amstetten;OE3\r\n2;BN;Baden;OE3\r\n3;am;Anderswo;OE9\r\n")
            << QStringList{"AM|ANDERSWO|OE9", "BN|BADEN|OE3"} << false;
        // 0xDF and 0xF6 are single-byte characters, so the list is not read as UTF-8. The literals
        // are split because a hex escape swallows following hex digits, and the a of "au" and the
        // d of "dling" would count as such.
        QTest::newRow("sharp s becomes SS, umlauts decoded")
            << QByteArray("Nr;CODE;Name;Land\r\n1;GS;Gro\xDF" "au;oe4\r\n2;MD;M\xF6" "dling;OE3\r\n")
            << QStringList{"GS|GROSSAU|OE4", QString::fromUtf8("MD|MÖDLING|OE3")} << false;
        // Inside quotes a semicolon and a line break belong to the field, and a doubled quote
        // stands for one.
        QTest::newRow("quoted fields")
            << QByteArray("Nr;CODE;Name;Land\r\n1;\"A;B\";\"Say \"\"hi\"\"\";\"OE\r\n1\"\r\n")
            << QStringList{"A;B|SAY \"HI\"|OE\r\n1"} << false;
        // Row 2 has three fields instead of four. Reading ends there, so GS is missing although
        // its own row is complete.
        QTest::newRow("short row stops reading, header still dropped")
            << QByteArray("Nr;CODE;Name;Land\r\n1;AM;Amstetten;OE3\r\n2;BN;Baden\r\n3;GS;Gussing;OE4\r\n")
            << QStringList{"AM|AMSTETTEN|OE3"} << true;
        // An empty line is a row that is too short, so BN after it is not read.
        QTest::newRow("empty line stops reading")
            << QByteArray("Nr;CODE;Name;Land\r\n1;AM;Amstetten;OE3\r\n\r\n2;BN;Baden;OE3\r\n")
            << QStringList{"AM|AMSTETTEN|OE3"} << true;
        // The bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D used in these rows have no character in
        // Windows-1252. Here 0x81 falls inside BN's row, so the unfinished row is discarded with
        // what follows.
        QTest::newRow("undefined byte inside a row drops that row and the rest")
            << QByteArray("Nr;CODE;Name;Land\r\n1;AM;Amstetten;OE3\r\n2;BN;Ba\x81" "den;OE3\r\n3;GS;G;OE4\r\n")
            << QStringList{"AM|AMSTETTEN|OE3"} << true;
        // AM's row was already completed by its line end when the bad byte is met, so it stays.
        QTest::newRow("undefined byte at a line start keeps the row before")
            << QByteArray("Nr;CODE;Name;Land\r\n1;AM;Amstetten;OE3\r\n\x9D" "2;BN;Baden;OE3\r\n")
            << QStringList{"AM|AMSTETTEN|OE3"} << true;
        // The bad byte stands on the fourth line but in the row begun on the third, because the
        // quoted field runs across the line end. All of BN's row goes.
        QTest::newRow("undefined byte in a quoted field spanning lines")
            << QByteArray("Nr;CODE;Name;Land\r\n1;AM;Amstetten;OE3\r\n2;BN;\"Ba\r\n\x8F\";OE3\r\n")
            << QStringList{"AM|AMSTETTEN|OE3"} << true;
        QTest::newRow("undefined byte before anything") << QByteArray("\x90Nr;CODE;Name;Land\r\n")
                                                        << QStringList{} << true;
    }
    void exchangeList()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, table);
        QFETCH(bool, problem);
        const contest::ExchangeListResult result = contest::parseExchangeList(bytes);
        QCOMPARE(entries(result.table), table);
        QCOMPARE(result.problems.size(), problem ? 1 : 0);
        // A repeated code must not be entered in the order list twice, or the two sizes would
        // differ.
        QCOMPARE(result.table.codes().size(), result.table.size());
    }

    // Lines are counted from 1 with the header included: header 1, AM 2, BN with the bad byte 3.
    void undefinedByteNamesItsLine()
    {
        // the operator is told where to mend the file
        const contest::ExchangeListResult result = contest::parseExchangeList(
            QByteArray("Nr;CODE;Name;Land\r\n1;AM;Amstetten;OE3\r\n2;BN;Ba\x81" "den;OE3\r\n"));
        QCOMPARE(result.problems.size(), 1);
        QVERIFY2(result.problems.first().startsWith("Zeile 3:"), qPrintable(result.problems.first()));
    }

    // A file that can't be read gives an empty table and one problem, so callers can go on without
    // a list.
    void exchangeListMissingFile()
    {
        QTemporaryDir dir;
        const contest::ExchangeListResult result = contest::loadExchangeList(dir.filePath("none.csv"));
        QVERIFY(result.table.isEmpty());
        QCOMPARE(result.problems.size(), 1);
    }

    // ------------------------------------------------------------ call list

    void callList_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QStringList>("multiCalls");
        QTest::addColumn<bool>("problem");

        // There is no header and no number column: call first, then name, further fields ignored.
        // Unlike exchange names, this one keeps its case and its blanks, including those at both
        // ends.
        QTest::newRow("call to capitals, name exactly as written")
            << QByteArray("oe3qab; Anna  Gro\xDF" "auer \r\nOE3QAC;Bert;extra\r\n")
            << QStringList{QString::fromUtf8("OE3QAB| Anna  Großauer "), "OE3QAC|Bert"} << QStringList{}
            << false;
        // The mark counts when the name ends with it, after trailing blanks or tabs are set aside.
        // The stored name keeps them, as "Notfunk (multi)  " shows.
        QTest::newRow("multiplier marks: case and trailing blanks ignored, beginning does not count")
            << QByteArray("OE1XQA;Notfunk (multi)  \r\nOE2XQB;(MULTI) Gruppe\r\nOE3XQC;Gruppe (Multi)\t\r\n"
                          "OE4XQD;Gruppe (MULTI) x\r\n")
            << QStringList{"OE1XQA|Notfunk (multi)  ", "OE2XQB|(MULTI) Gruppe", "OE3XQC|Gruppe (Multi)\t",
                           "OE4XQD|Gruppe (MULTI) x"}
            << QStringList{"OE1XQA", "OE3XQC"} << false;
        // calls holds OE1XQA once in its first place, but multiCalls gets an element for each
        // marked line, so it is no set and its size is no count of distinct calls.
        QTest::newRow("repeated call: last name wins, multiplier listed twice")
            << QByteArray("OE1XQA;Alt (MULTI)\r\nOE2QAA;B\r\noe1xqa;Neu (MULTI)\r\n")
            << QStringList{"OE1XQA|Neu (MULTI)", "OE2QAA|B"} << QStringList{"OE1XQA", "OE1XQA"} << false;
        // An empty file is not a problem and adds no empty call, in contrast to a missing file in
        // callListFileChoice.
        QTest::newRow("empty file") << QByteArray() << QStringList{} << QStringList{} << false;
        // OE1QAB has no name field, so reading stops. An empty call with an empty name takes its
        // place in the list, and OE1QAC is never reached.
        QTest::newRow("short row stops reading, empty call added")
            << QByteArray("OE1QAA;Anna (MULTI)\r\nOE1QAB\r\nOE1QAC;Carl\r\n")
            << QStringList{"OE1QAA|Anna (MULTI)", "|"} << QStringList{"OE1QAA"} << true;
        QTest::newRow("empty line at the end stops reading")
            << QByteArray("OE1QAA;Anna\r\n\r\n") << QStringList{"OE1QAA|Anna", "|"} << QStringList{}
            << true;
        // The damaged row is dropped whole, not cut at the bad byte, and the empty call is added
        // as for a short row.
        QTest::newRow("undefined byte stops reading")
            << QByteArray("OE1QAA;Anna\r\nOE1QAB;B\x8D\r\nOE1QAC;Carl\r\n")
            << QStringList{"OE1QAA|Anna", "|"} << QStringList{} << true;
    }
    void callList()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, list);
        QFETCH(QStringList, multiCalls);
        QFETCH(bool, problem);
        const contest::CallListResult result = contest::parseCallList(bytes);
        QCOMPARE(entries(result.list), list);
        QCOMPARE(result.list.multiCalls, multiCalls);
        QCOMPARE(result.problems.size(), problem ? 1 : 0);
    }

    // Goes through three states in order: just the list in the program folder, then a downloaded
    // copy beside it, then neither. Each step relies on the files the one before left behind.
    void callListFileChoice()
    {
        QTemporaryDir appDir;
        QTemporaryDir saveFolder;
        // The save folder is passed with its trailing slash, the program folder without one.
        const QString saveWithSlash = saveFolder.path() + u'/';
        writeFile(appDir.filePath("OeCallList.txt"), "OE1QAA;Aus dem Programmordner\r\n");

        contest::CallListChoice choice = contest::chooseCallListFile(saveWithSlash, appDir.path());
        QVERIFY(!choice.downloaded);
        // Canonical paths resolve symbolic links, so a temporary folder reached through a link
        // still compares equal.
        QCOMPARE(QFileInfo(choice.path).canonicalFilePath(),
                 QFileInfo(appDir.filePath("OeCallList.txt")).canonicalFilePath());

        // the downloaded copy wins whatever the dates of the two files
        writeFile(saveFolder.filePath("OeCallList.tmp"), "OE2QBB;Heruntergeladen\r\n");
        {
            // Setting the time needs an open file, and ReadWrite keeps its content. The braces
            // close it before the loader reads it. Dated 2000, the download is older than the
            // program's own list and must still be chosen.
            QFile older(saveFolder.filePath("OeCallList.tmp"));
            QVERIFY(older.open(QIODevice::ReadWrite));
            QVERIFY(older.setFileTime(QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC),
                                      QFileDevice::FileModificationTime));
        }
        choice = contest::chooseCallListFile(saveWithSlash, appDir.path());
        QVERIFY(choice.downloaded);
        const contest::CallListResult loaded = contest::loadCallList(saveWithSlash, appDir.path());
        QCOMPARE(entries(loaded.list), QStringList{"OE2QBB|Heruntergeladen"});

        // no list at all: exactly the empty call sign
        QFile::remove(saveFolder.filePath("OeCallList.tmp"));
        QFile::remove(appDir.filePath("OeCallList.txt"));
        const contest::CallListResult missing = contest::loadCallList(saveWithSlash, appDir.path());
        // One empty call and one problem mark the missing list; compare the empty file in
        // callList_data, which gives neither.
        QCOMPARE(entries(missing.list), QStringList{"|"});
        QVERIFY(missing.list.multiCalls.isEmpty());
        QCOMPARE(missing.problems.size(), 1);
    }

    // --------------------------------------------------------- shipped data

    void shippedDefinitions_data()
    {
        QTest::addColumn<QString>("fileName");
        const QStringList files =
            QDir(DataDir + QStringLiteral("/contestsettings")).entryList({"*.contest"}, QDir::Files, QDir::Name);
        // A wrong or empty data folder fails here, before a row is made, instead of leaving
        // nothing to test.
        QVERIFY(files.contains(ContestDefinition::standardFileName()));
        for (const QString &file : files)
            QTest::newRow(qPrintable(file)) << file;
    }
    // Checks each definition together with the files it refers to, so a new contest is covered as
    // soon as its file lies in the folder.
    void shippedDefinitions()
    {
        QFETCH(QString, fileName);
        const contest::DefinitionResult result =
            contest::loadDefinition(DataDir + QStringLiteral("/contestsettings/") + fileName);
        QVERIFY2(result.ok, qPrintable(result.error));
        const ContestDefinition &d = result.definition;
        if (fileName == ContestDefinition::standardFileName())
            QCOMPARE(d, ContestDefinition::standard());

        QVERIFY(d.validDate.has_value());
        QVERIFY(!d.bands.isEmpty() && !d.modes.isEmpty() && !d.contestTimes.isEmpty());
        const BandTable bandTable = BandTable::standard();
        // A band is given by name and must exist in the standard band table.
        for (const QString &band : d.bands)
            QVERIFY2(bandTable.contains(band), qPrintable(band));
        QVERIFY(d.minRst >= 111 && d.minRst < d.maxRst);
        if (d.exchangeRegex)
            QVERIFY2(QRegularExpression(*d.exchangeRegex).isValid(), qPrintable(*d.exchangeRegex));

        // The name in the definition is resolved against the data folder, not against the folder
        // holding the definition.
        const contest::ExchangeListResult exchanges =
            contest::loadExchangeList(DataDir + u'/' + d.exchangeFileName);
        QVERIFY2(exchanges.problems.isEmpty(), qPrintable(exchanges.problems.join("; ")));
        QVERIFY(!exchanges.table.isEmpty());
        // Stricter than the parser, which would accept "OE 3" with a blank; shipped lists must
        // have the plain form OE1 to OE9.
        for (const QString &code : exchanges.table.codes())
            QVERIFY2(QRegularExpression("^OE[1-9]$").match(exchanges.table.value(code).stateCode).hasMatch(),
                     qPrintable(code));

        // the map template exists and has its legend; a district map has a shape for
        // every exchange, a legend-only map belongs to exchanges without shapes
        QFile map(DataDir + u'/' + d.mapFileName);
        QVERIFY2(map.open(QIODevice::ReadOnly), qPrintable(d.mapFileName));
        const QByteArray svg = map.readAll();
        // The template is searched as raw text, so the ids must be written exactly so, with double
        // quotes and no blanks around the equals sign.
        for (const char *legend : {"id=\"band_0\"", "id=\"band_1\"", "id=\"band_2\""})
            QVERIFY2(svg.contains(legend), legend);
        // One id beginning with path_ makes it a district map, and then each code needs its shape:
        // AM requires id="path_AM", in capitals like the parsed code.
        if (svg.contains("id=\"path_")) {
            for (const QString &code : exchanges.table.codes())
                QVERIFY2(svg.contains(QStringLiteral("id=\"path_%1\"").arg(code).toUtf8()), qPrintable(code));
        }
    }

    void shippedContestFamilies()
    {
        // every contest whose name changes behaviour can be chosen from a shipped file
        QHash<QString, ContestDefinition> byFile;
        const QDir dir(DataDir + QStringLiteral("/contestsettings"));
        // Whether a file loads is not checked here, since shippedDefinitions reports that for the
        // same folder.
        for (const QString &file : dir.entryList({"*.contest"}, QDir::Files))
            byFile.insert(file, contest::loadDefinition(dir.filePath(file)).definition);

        bool qo100 = false, korva = false, pelm = false;
        for (auto it = byFile.cbegin(); it != byFile.cend(); ++it) {
            const ContestDefinition &d = it.value();
            // The contest name must match in full, and the file name must contain QO100 as well.
            if (d.contestName == "TIRQ 2023 QO-100" && it.key().contains("QO100"))
                qo100 = true;
            if (d.contestName.startsWith("KORVA") && d.exchangeName == "Postleitzahl" && d.exchangeRegex) {
                // The expression has to tell postcodes from other input: 4020 fits, while 402 is a
                // digit short and AM is a district code.
                const QRegularExpression postcode(*d.exchangeRegex, QRegularExpression::CaseInsensitiveOption);
                korva = postcode.match("4020").hasMatch() && !postcode.match("402").hasMatch()
                    && !postcode.match("AM").hasMatch();
            }
            // The lists must agree in order as well, so 70cm before 2m would not count.
            if (d.contestName.startsWith("PELM") && d.bands == QStringList{"2m", "70cm"})
                pelm = true;
        }
        QVERIFY(qo100);
        QVERIFY(korva);
        QVERIFY(pelm);
    }

    void shippedDistricts()
    {
        const contest::ExchangeListResult result =
            contest::loadExchangeList(DataDir + QStringLiteral("/contestsettings/TIRQ_40_80.csv"));
        QVERIFY(result.problems.isEmpty());
        // Fixed to the shipped list; adding or removing a district means changing this number.
        QCOMPARE(result.table.size(), 94);
        // The outer parentheses are needed because the preprocessor would take the comma between
        // the braces as separating macro arguments.
        QCOMPARE(result.table.value("AM"), (contest::ExchangeEntry{"AMSTETTEN", "OE3"}));
        QCOMPARE(result.table.value("WIE").stateCode, QStringLiteral("OE1"));
        // Shows that the umlaut is both decoded and turned into a capital.
        QCOMPARE(result.table.value("GS").name, QString::fromUtf8("GÜSSING"));
        for (const QString &code : result.table.codes())
            QVERIFY2(QRegularExpression("^[A-Z]{2,3}$").match(code).hasMatch(), qPrintable(code));
    }

    void shippedCallList()
    {
        const contest::CallListResult result = contest::loadCallList(DataDir + QStringLiteral("/OeCallList.txt"));
        QVERIFY2(result.problems.isEmpty(), qPrintable(result.problems.join("; ")));
        // Lower bounds, so the shipped list can grow without a change here.
        QVERIFY(result.list.calls.size() >= 60);
        // The parser adds an empty call when it stops early, so finding none confirms the list was
        // read to its end.
        QVERIFY(!result.list.contains(QString()));
        QVERIFY(result.list.multiCalls.size() >= 3);
        bool umlaut = false;
        for (const QString &call : result.list.calls) {
            QVERIFY2(QRegularExpression("^OE[1-9][A-Z]{2,3}$").match(call).hasMatch(), qPrintable(call));
            // One name with an umlaut or sharp s is enough to show that the file's characters were
            // decoded properly.
            umlaut = umlaut || result.list.name(call).contains(QRegularExpression(QString::fromUtf8("[äöüÄÖÜß]")));
        }
        QVERIFY(umlaut);
    }
};

// Creates a QCoreApplication, so the tests run without a display. The moc output is included
// afterwards because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(TestContest)
#include "tst_contest.moc"
