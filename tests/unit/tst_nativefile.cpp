/*
 * Checks how a station configuration and a QSO log become file bytes and come back, and how save
 * paths, contest ages and atomic writes behave. Helpers build records, logs and hand-written JSON;
 * Qt Test runs a slot ending in _data first, then the slot of the same name once per row. Many
 * checks go in a circle: write a log, compare the bytes, parse them and compare the records.
 * Layout is compared byte for byte, so key order, indentation and line breaks count. Tests that
 * write to disk use a temporary folder, and an empty returned QString means the write succeeded.
 */
#include "TestSupport.h"

#include "files/StationConfig.h"
#include "files/JsonLayout.h"
#include "files/NativeLogFile.h"
#include "base/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

// Only the id and the three optional texts vary, so equal arguments give equal records. Position
// matters: the id is at index 0, the comment at 8, the dupe text at 10 and the qsl text at 11.
QsoRecord record(const QString &id, const QString &comment = QString(), const QString &dupe = QString(),
                 const QString &qsl = QString())
{
    return {id, "2023-05-01 071502", "OE3ABC", "80", "SSB", "59", "59", "AM", comment, "OE1XYZ", dupe, qsl};
}

// The order of the vector is the order of insertion, which nativeFileRoundTrip relies on when it
// passes ids out of numeric order.
QsoLog logOf(const QVector<QsoRecord> &records)
{
    QsoLog log;
    for (const QsoRecord &r : records)
        log.insert(r);
    return log;
}

// Expected file text written with "\n"; the program writes the platform's line breaks.
QByteArray platformText(const char *text)
{
    // Touches real line feed bytes only. An escape inside a JSON text is a backslash followed by a
    // letter, so it stays as it is.
    return QByteArray(text).replace("\n", jsonlayout::lineBreak());
}

using testsupport::readAll;

// A file under tests/fixtures/files, stored with "\n" and without a final line break.
QByteArray fixture(const char *name)
{
    // Tests compare the result as a whole byte array, so a line break at the end of the stored
    // fixture would already make them fail.
    return readAll(QStringLiteral(QTB_FIXTURES_DIR "/files/") + QLatin1String(name)).replace("\n", jsonlayout::lineBreak());
}

// QVERIFY returns from the function it stands in, so a failed open ends this helper and not the
// calling test, though the failure is still recorded. The macro also needs a function returning
// void.
void writeRaw(const QString &path, const QByteArray &bytes)
{
    // The destructor flushes and closes the file, so a caller can read it back as soon as the
    // helper returns.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The twelve texts of a record as JSON, for hand-made files.
QByteArray jsonRecord(const QStringList &fields)
{
    // The fields are put between quotes without any escaping. That lets a test pass ready-made
    // JSON escapes, but a field with a plain quote or backslash would break the text.
    QByteArray out = "[";
    // The separator goes before each field except the first: the list a, b becomes ["a", "b"].
    // Rows that later replace the comma and blank depend on this exact spacing.
    for (qsizetype i = 0; i < fields.size(); ++i)
        out += (i ? ", \"" : "\"") + fields.at(i).toUtf8() + "\"";
    return out + "]";
}

// A valid record whose id is 0, so it must be filed under the key "0". Tests copy it and change
// one thing, which leaves a single cause for the result they expect.
const QStringList twelve = {"0", "2023-05-01 071502", "OE3ABC", "80", "SSB", "59", "59", "AM", "", "", "", ""};

} // namespace

// Qt Test keeps row values as QVariant, so a QsoLog column and its QFETCH need the type declared
// to the meta-type system.
Q_DECLARE_METATYPE(QsoLog)

class TestNativeFile : public QObject {
    Q_OBJECT
private slots:
    void logLayout_data()
    {
        QTest::addColumn<QsoLog>("log");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("empty log") << QsoLog() << QByteArray("{}");

        // The first record covers text beyond ASCII, including a character that takes two UTF-16
        // units. The second covers the JSON short escapes, a control character without one, DEL
        // and a slash.
        const QsoLog small = logOf({
            record("0", QStringLiteral("Grüße \U0001F600"), "", "PLS"),
            record("1", QStringLiteral("say \"hi\"\tback\x01\x7f\\/\r\n\b\f"), "DUPE", ""),
        });
        QTest::newRow("umlaut, emoji, quotes, control characters") << small << fixture("small_log.json");
    }
    void logLayout()
    {
        QFETCH(QsoLog, log);
        QFETCH(QByteArray, expected);
        // The bytes are compared before they are parsed, so a change of layout shows up even when
        // the parser would still accept it.
        const QByteArray written = nativelog::autosaveBytes(log);
        QCOMPARE(written, expected);
        // the generic writer lays out a tree the same way
        QCOMPARE(jsonlayout::toText(jsonlayout::logToJson(log)), expected);
        const nativelog::LogFileContent back = nativelog::parseAutosave(written, "autosave.json");
        // Checked before the records, so that a parse failure prints its reason instead of a bare
        // difference between two lists.
        QVERIFY2(back.ok(), qPrintable(back.error));
        QCOMPARE(back.log.records(), log.records());
    }

    // The kept autosave text must equal a fresh rebuild after every kind of change,
    // at both indent levels; each row is a script of steps applied to one log.
    void keptLogTextEqualsRebuild_data()
    {
        // The numbers in the steps are ids, not positions. They rely on nextId handing out 0, 1, 2
        // and so on for a new log.
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("appends one by one") << QStringList{"add", "add", "add"};
        QTest::newRow("edit in the middle, then append") << QStringList{"add", "add", "add", "edit 1", "add"};
        // Four appends give 0 to 3. Removing 0 takes the first, then 2 is the middle one of 1, 2,
        // 3, and 3 is the last of 1, 3. One old record is left before the final append.
        QTest::newRow("delete first, middle, last")
            << QStringList{"add", "add", "add", "add", "del 0", "del 2", "del 3", "add"};
        QTest::newRow("delete down to empty, append again") << QStringList{"add", "del 0", "add"};
        QTest::newRow("clear, then append") << QStringList{"add", "add", "clear", "add"};
        // The loaded log holds the ids 10 to 12, so "edit 11" changes a record in its middle after
        // one more has been appended.
        QTest::newRow("load another log, then append") << QStringList{"add", "load", "add", "edit 11"};
        QTest::newRow("copy appended differently") << QStringList{"add", "add", "fork", "add"};
        QTest::newRow("several appends between writes") << QStringList{"add", "add*3", "edit 0", "add*2"};
    }
    void keptLogTextEqualsRebuild()
    {
        QFETCH(QStringList, steps);
        // The log stands at the outermost level in an autosave and one level deeper inside the
        // array of a native file, so its lines are indented differently.
        for (int level : {0, 1}) {
            // One object lives through all steps of a row, because the text it keeps from earlier
            // calls is what the test is about. Creating it inside the step loop would leave
            // nothing kept to go wrong.
            jsonlayout::LogText kept(level);
            QsoLog log;
            // Gives each appended record a different comment, so text kept for the wrong record
            // cannot match by chance.
            int counter = 0;
            auto append = [&] {
                // escapes and non-ASCII text too, so kept bytes are compared, not just lengths
                log.insert(record(log.nextId(), QStringLiteral("n\u00e4 \"%1\" ü").arg(counter++)));
            };
            // Writes the empty log first, so the first step already starts from a kept text.
            QCOMPARE(kept.text(log), jsonlayout::logText(log, level));
            for (const QString &step : std::as_const(steps)) {
                if (step == "add") {
                    append();
                } else if (step.startsWith("add*")) {
                    // "add*3" appends three records with no write in between, so the kept text has
                    // to catch up with several new records at once.
                    for (int i = step.mid(4).toInt(); i > 0; --i)
                        append();
                } else if (step.startsWith("edit ")) {
                    // An edit is an insert under an id the log already has; the text after "edit "
                    // is that id.
                    log.insert(record(step.mid(5), QStringLiteral("edited ß"), "DUPE"));
                } else if (step.startsWith("del ")) {
                    // Fails the row when the id is not in the log. Without the check a wrong
                    // script would delete nothing and still pass.
                    QVERIFY(log.remove(step.mid(4)));
                } else if (step == "clear") {
                    log.clear();
                } else if (step == "load") {
                    log = logOf({record("10", "x"), record("11"), record("12", "", "", "PLS")});
                } else if (step == "fork") {
                    // a copy of the log written once, then the original appended to
                    QsoLog other = log;
                    // The copy takes the same next id that the original takes in the following
                    // step. With records 0 and 1, both get a record 2 and the same length but
                    // different comments, so neither the id nor the count can tell the two logs
                    // apart.
                    other.insert(record(other.nextId(), "only in the copy"));
                    QCOMPARE(kept.text(other), jsonlayout::logText(other, level));
                }
                // Compares after each step and not only at the end, so a failure belongs to the
                // step that caused it. After "fork" it also checks the way back from the copy to
                // the original.
                QCOMPARE(kept.text(log), jsonlayout::logText(log, level));
            }
        }
    }

    void layoutMatchesLibraryDump()
    {
        // a second opinion on the layout from the JSON library's own ASCII writer
        // (which leaves DEL alone, so the sample holds none)
        const QsoLog log = logOf({record("0", QStringLiteral("ä\"\\\x02 \U0001F4FB é"), "True", "False"),
                                  record("7", QString())});
        ConfigDict config = stationconfig::freshConfig();
        config.set("Name", QStringLiteral("Jörg"));
        // The ordered variant keeps keys in the order they were added. The plain nlohmann::json
        // type would sort them and the texts would differ.
        nlohmann::ordered_json tree = nlohmann::ordered_json::array();
        tree.push_back(jsonlayout::configToJson(config));
        tree.push_back(jsonlayout::logToJson(log));
        // The arguments ask for two blanks per level and for escapes in place of non-ASCII
        // characters. The dump breaks lines with a line feed on any platform, hence the
        // replacement.
        const QByteArray expected = QByteArray::fromStdString(tree.dump(2, ' ', true)).replace("\n", jsonlayout::lineBreak());
        QCOMPARE(nativelog::nativeFileBytes(config, log), expected);
    }

    void freshConfigLayout()
    {
        // The comparison is on bytes, so the order of the keys is fixed here as well as their
        // values. A key added to the fresh configuration must be added at the same place in this
        // text.
        QCOMPARE(stationconfig::configJsonBytes(stationconfig::freshConfig()), platformText(R"({
  "Stationcall": "OE",
  "Contestdate": "2020-05-01",
  "QTH": "JN00AA",
  "Power": "Low-Power bis 100 W",
  "Gender": "OM",
  "OffgridTrue": "False",
  "ChecklogTrue": "False",
  "UploadLog": "True",
  "Mydistrict": "AM",
  "Category": "SSB",
  "Licencedate": "2023-01-01",
  "Operatorlist": [],
  "Stationdescription": "",
  "Contestdefinitionfile": "TIRQ_40m_80m.contest",
  "Name": "",
  "Adresse": "",
  "Email": "",
  "Phone": ""
})"));
    }

    void nativeFileRoundTrip()
    {
        ConfigDict config = stationconfig::freshConfig();
        // The three values cover text beyond ASCII, a line break with an emoji inside a value, and
        // a list in place of a text.
        config.set("Name", QStringLiteral("Jürgen Groß"));
        config.set("Stationdescription", QStringLiteral("IC-7300\nDipol 🛰"));
        config.set("Operatorlist", QStringList{"OE3ABC", "OE3ÄÖ"});
        // The fresh configuration has UploadLog but no LogUpload, so this adds a further key,
        // which must survive the round trip like the others.
        config.set("LogUpload", "True");
        // ids out of numeric order: the file's order is the log order
        const QsoLog log = logOf({record("5", "ä"), record("10"), record("9", "", "True", "False")});

        const QByteArray bytes = nativelog::nativeFileBytes(config, log);
        // The cast is needed because char may be signed. A byte such as 0xC3 would then be
        // negative and pass the comparison with 0x80.
        for (char c : bytes)
            QVERIFY2(uchar(c) < 0x80, "the file must be pure ASCII");
        QVERIFY(bytes.startsWith(platformText("[\n  {\n    \"Stationcall\": \"OE\",")));
        // Pins the form of the escapes: four hex digits in small letters.
        QVERIFY(bytes.contains("\"Name\": \"J\\u00fcrgen Gro\\u00df\""));
        QVERIFY(bytes.endsWith(platformText("    ]\n  }\n]")));

        const nativelog::LogFileContent back = nativelog::parseNativeFile(bytes, "x.TIRQ");
        QVERIFY2(back.ok(), qPrintable(back.error));
        QCOMPARE(back.config, config);
        // Compares the key order on its own, so the result does not depend on whether the equality
        // of two configurations looks at order.
        QCOMPARE(back.config.keys(), config.keys());
        // The order 5, 10, 9 is neither numeric (5, 9, 10) nor alphabetic (10, 5, 9), so sorting
        // the ids on the way would be noticed.
        QCOMPARE(back.log.ids(), (QVector<QString>{"5", "10", "9"}));
        QCOMPARE(back.log.records(), log.records());
    }

    void emptyLogInNativeFile()
    {
        // Holds a single key, so the whole file fits into one expected text. An empty object is
        // written as {} with no line break inside, for the log and for the configuration.
        ConfigDict config;
        config.set("Stationcall", "OE1A");
        QCOMPARE(nativelog::nativeFileBytes(config, QsoLog()),
                 platformText("[\n  {\n    \"Stationcall\": \"OE1A\"\n  },\n  {}\n]"));
        QCOMPARE(nativelog::nativeFileBytes(ConfigDict(), QsoLog()), platformText("[\n  {},\n  {}\n]"));
    }

    void acceptedFiles_data()
    {
        // An empty firstRecord stands for an empty log. The keys are listed in file order, since
        // they are compared as a list.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("configKeys");
        QTest::addColumn<QStringList>("firstRecord");

        // The same list goes into the file and into the expected column, so the marks True and
        // False must come back unchanged and not be turned into another form.
        QStringList old = twelve;
        old[qso::Dupe] = "True";
        old[qso::QslRequest] = "False";
        QTest::newRow("older file with True/False marks")
            << "[{\"Stationcall\": \"OE1A\"}, {\"0\": " + jsonRecord(old) + "}]" << QStringList{"Stationcall"} << old;
        QTest::newRow("compact, with a byte-order mark")
            << "\xef\xbb\xbf[{},{\"0\":" + jsonRecord(twelve) + "}]" << QStringList{} << twelve;
        // Mixes raw UTF-8 bytes with escapes: a capital hex digit, an escaped slash and a
        // surrogate pair for one emoji, followed by a second emoji as four raw bytes. They must
        // decode to the one name compared in acceptedFiles.
        QTest::newRow("raw UTF-8 and escapes of other writers")
            << QByteArray("[{\"Name\": \"J\xc3\xbcrgen \\u00C4\\/\\ud83d\\ude00\xf0\x9f\x93\xbb\"}, {}]")
            << QStringList{"Name"} << QStringList{};
        // Numbers keep their spelling: -1.5e+3 becomes that very text and not -1500. The value
        // true becomes "true", null becomes an empty text, and an empty list is accepted.
        QTest::newRow("literal values in the configuration become texts")
            << QByteArray("[{\"Z\": -1.5e+3, \"A\": true, \"M\": null, \"Operatorlist\": []}, {}]")
            << QStringList{"Z", "A", "M", "Operatorlist"} << QStringList{};
    }
    void acceptedFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, configKeys);
        QFETCH(QStringList, firstRecord);
        const nativelog::LogFileContent content = nativelog::parseNativeFile(bytes, "old.TIRQ");
        QVERIFY2(content.ok(), qPrintable(content.error));
        QCOMPARE(content.config.keys(), configKeys);
        // The check for an empty log comes first because first() must not be called on an empty
        // list.
        QCOMPARE(content.log.isEmpty() ? QStringList() : content.log.records().first(), firstRecord);
        // Name and Z each occur in one row only, so these blocks compare values for that row and
        // are skipped for the others.
        if (content.config.contains("Name"))
            QCOMPARE(content.config.value("Name"), QStringLiteral("Jürgen Ä/\U0001F600\U0001F4FB"));
        if (content.config.contains("Z")) {
            QCOMPARE(content.config.value("Z"), QString("-1.5e+3"));
            QCOMPARE(content.config.value("A"), QString("true"));
            QCOMPARE(content.config.value("M"), QString());
        }
    }

    void rejectedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");

        QStringList eleven = twelve;
        eleven.removeLast();
        QStringList thirteen = twelve;
        thirteen << "";
        // Works on the finished JSON because jsonRecord can only write texts. "SSB" has index 4
        // and messages count fields from 1, so the expected reason speaks of field 5; the number 5
        // put in its place is unrelated.
        QByteArray numberField = jsonRecord(twelve);
        numberField.replace("\"SSB\"", "5");
        QStringList otherId = twelve;
        otherId[qso::Id] = "1";

        // The expected reason is only a part of the message. Broken syntax shares one general
        // reason, while a well-formed file with the wrong structure gets one that names the
        // element, record or entry.
        QTest::newRow("empty file") << QByteArray() << "die Datei ist leer";
        QTest::newRow("not JSON") << QByteArray("[{}, {\"0\": [") << "kein gültiges JSON";
        QTest::newRow("trailing text") << QByteArray("[{}, {}] x") << "kein gültiges JSON";
        QTest::newRow("not UTF-8") << QByteArray("[{\"Name\": \"J\xfcrgen\"}, {}]") << "kein gültiges JSON";
        // These two bytes are an overlong form of the slash, which UTF-8 forbids although a
        // lenient decoder would accept it.
        QTest::newRow("overlong UTF-8") << QByteArray("[{\"Name\": \"\xc0\xaf\"}, {}]") << "kein gültiges JSON";
        QTest::newRow("lone surrogate escape") << QByteArray("[{\"Name\": \"\\ud83d x\"}, {}]") << "kein gültiges JSON";
        QTest::newRow("second half alone") << QByteArray("[{\"Name\": \"\\ude00\"}, {}]") << "kein gültiges JSON";
        QTest::newRow("raw line break in a text") << QByteArray("[{\"Name\": \"a\nb\"}, {}]") << "kein gültiges JSON";
        QTest::newRow("unknown escape") << QByteArray("[{\"Name\": \"\\x41\"}, {}]") << "kein gültiges JSON";
        QTest::newRow("leading zero") << QByteArray("[{\"Z\": 01}, {}]") << "kein gültiges JSON";
        QTest::newRow("trailing comma") << QByteArray("[{}, {},]") << "kein gültiges JSON";
        // The parser has to stop at a depth limit here. One that recursed for each bracket could
        // run out of stack and end the whole test program.
        QTest::newRow("nested too deep") << QByteArray(100000, '[') << "kein gültiges JSON";
        QTest::newRow("an object, not an array") << QByteArray("{}") << "erwartet wird eine JSON-Liste";
        QTest::newRow("one element") << QByteArray("[{}]") << "die Liste hat 1 statt 2 Elemente";
        QTest::newRow("three elements") << QByteArray("[{}, {}, {}]") << "die Liste hat 3 statt 2 Elemente";
        QTest::newRow("configuration not an object") << QByteArray("[[], {}]") << "das erste Element";
        QTest::newRow("log not an object") << QByteArray("[{}, []]") << "das zweite Element";
        QTest::newRow("record of 11 texts") << "[{}, {\"0\": " + jsonRecord(eleven) + "}]"
                                            << "QSO 0 hat 11 statt 12 Felder";
        QTest::newRow("record of 13 texts") << "[{}, {\"0\": " + jsonRecord(thirteen) + "}]"
                                            << "QSO 0 hat 13 statt 12 Felder";
        QTest::newRow("non-text field") << "[{}, {\"0\": " + numberField + "}]" << "Feld 5 von QSO 0 ist kein Text";
        QTest::newRow("record not a list") << QByteArray("[{}, {\"0\": \"x\"}]") << "QSO 0 ist keine Liste";
        QTest::newRow("id differs from key") << "[{}, {\"0\": " + jsonRecord(otherId) + "}]"
                                             << "QSO 0 trägt im ersten Feld die Nummer \"1\"";
        // JSON libraries often keep just one of two equal keys, which would lose a QSO without a
        // word. The reader must still see both to report the number.
        QTest::newRow("id twice") << "[{}, {\"0\": " + jsonRecord(twelve) + ", \"0\": " + jsonRecord(twelve) + "}]"
                                  << "die QSO-Nummer 0 kommt mehrfach vor";
        QTest::newRow("configuration value is an object") << QByteArray("[{\"Name\": {}}, {}]")
                                                         << "der Eintrag Name der Stationseinstellungen";
        QTest::newRow("operator list with a number") << QByteArray("[{\"Operatorlist\": [\"OE1A\", 3]}, {}]")
                                                    << "der Eintrag Operatorlist der Stationseinstellungen";
    }
    void rejectedFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const nativelog::LogFileContent content = nativelog::parseNativeFile(bytes, "contest.TIRQ");
        // A failed read gives no partial result: log and configuration must both be empty, even if
        // one record was read before the error, as in the row with the same id twice.
        QVERIFY(!content.ok());
        QVERIFY2(content.error.startsWith("Die Datei contest.TIRQ ist kein gültiges Logfile: "), qPrintable(content.error));
        QVERIFY2(content.error.contains(reason), qPrintable(content.error));
        QVERIFY(content.log.isEmpty());
        QVERIFY(content.config.isEmpty());
    }

    void autosaveFile()
    {
        // autosave.json is the log alone: a native file is not one
        const QByteArray native = nativelog::nativeFileBytes(stationconfig::freshConfig(), logOf({record("0")}));
        // The native file is an array at the top, while an autosave is the object with the
        // records, so the reader must refuse it and name the file it was given.
        const nativelog::LogFileContent wrong = nativelog::parseAutosave(native, "autosave.json");
        QVERIFY(!wrong.ok());
        QVERIFY2(wrong.error.startsWith("Die Datei autosave.json enthält kein gültiges Log: "), qPrintable(wrong.error));

        QTemporaryDir dir;
        const QString path = dir.filePath("autosave.json");
        // Nothing has been written at this path yet, so this is the answer for a missing file. The
        // path appears with the separators of the platform.
        QVERIFY(nativelog::readAutosave(path).error.contains(QDir::toNativeSeparators(path)));
        const QsoLog log = logOf({record("0", "ä"), record("1")});
        QCOMPARE(nativelog::writeAutosave(path, log), QString());
        const nativelog::LogFileContent back = nativelog::readAutosave(path);
        QVERIFY2(back.ok(), qPrintable(back.error));
        QCOMPARE(back.log.records(), log.records());
    }

    // A well-formed autosave is read straight into records; whatever it reads must
    // equal reading the whole tree, and anything else gets the tree's reason.
    void directLogReadingEqualsTree_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        // The first field is set to "1" because this record is filed under the key "1"; a mismatch
        // would make the row invalid.
        QStringList other = twelve;
        other[0] = "1";
        // C++ removes one layer of backslashes and jsonRecord adds none, so the file holds valid
        // JSON escapes for a backslash, two quotes, an accented letter and an emoji.
        other[8] = "Grüße \\\\ \\\"A\\\" \\u00e9 \\ud83d\\ude00"; // JSON escapes in the file
        const QByteArray two = "{\"0\": " + jsonRecord(twelve) + ", \"1\": " + jsonRecord(other) + "}";
        QTest::newRow("written by the program") << nativelog::autosaveBytes(logOf({record("0", "ä"), record("1")})) << true;
        QTest::newRow("escapes and text beyond ASCII") << two << true;
        // None of the field texts holds a comma or a colon followed by a blank, so the replacement
        // changes the space between the tokens and not the data.
        QTest::newRow("no spaces") << QByteArray(two).replace(", ", ",").replace(": ", ":") << true;
        QTest::newRow("line breaks and tabs everywhere")
            << QByteArray(two).replace(", ", " ,\r\n\t").replace("\": [", "\"\t:\n[ ").replace("]", "\n]") << true;
        QTest::newRow("byte-order mark") << "\xef\xbb\xbf" + two << true;
        QTest::newRow("empty log") << QByteArray(" { } ") << true;
        QTest::newRow("eleven fields") << "{\"0\": " + jsonRecord(twelve.mid(0, 11)) + "}" << false;
        QTest::newRow("thirteen fields") << "{\"0\": " + jsonRecord(twelve + QStringList{"x"}) + "}" << false;
        QTest::newRow("number field") << QByteArray(two).replace("\"80\"", "80") << false;
        QTest::newRow("record not a list") << QByteArray("{\"0\": \"x\"}") << false;
        QTest::newRow("id differs from key") << "{\"1\": " + jsonRecord(twelve) + "}" << false;
        QTest::newRow("id twice") << "{\"0\": " + jsonRecord(twelve) + ", \"0\": " + jsonRecord(twelve) + "}" << false;
        QTest::newRow("trailing comma") << QByteArray(two).replace("]}", "],}") << false;
        QTest::newRow("text after the log") << two + " x" << false;
        // The last five bytes are a blank, an empty text and the two closing brackets, so the
        // input ends right after a comma inside the second record.
        QTest::newRow("cut short") << two.left(two.size() - 5) << false;
        QTest::newRow("native file") << nativelog::nativeFileBytes(stationconfig::freshConfig(), logOf({record("0")})) << false;
        QTest::newRow("empty file") << QByteArray() << false;
    }
    void directLogReadingEqualsTree()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QsoLog direct;
        QString directError;
        const bool directOk = jsonlayout::parseLog(bytes, &direct, &directError);
        QsoLog tree;
        QString treeError;
        jsonlayout::JsonValue document;
        // The second step runs only if the first succeeded, so treeError holds the reason of
        // whichever step failed first.
        const bool treeOk =
            jsonlayout::parse(bytes, &document, &treeError) && jsonlayout::logFromJson(document, &tree, &treeError);
        // Both results are compared with the expected one before they are compared with each
        // other, otherwise two readers sharing the same mistake would pass. For invalid bytes the
        // reasons and the remaining logs must agree as well.
        QCOMPARE(directOk, valid);
        QCOMPARE(treeOk, valid);
        QCOMPARE(directError, treeError);
        QCOMPARE(direct.ids(), tree.ids());
        QCOMPARE(direct.records(), tree.records());
    }

    void configJson()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("config.json");
        QVERIFY(!stationconfig::readConfigJson(path).ok());

        ConfigDict config = stationconfig::freshConfig();
        config.set("Adresse", QStringLiteral("Hauptstraße 1, 1010 Wien"));
        config.set("Operatorlist", QStringList{"OE1A"});
        // Goes through the same writer and reader functions as a real file, so encoding and line
        // breaks are part of the round trip.
        QCOMPARE(safefile::writeFileAtomically(path, stationconfig::configJsonBytes(config)), QString());
        const stationconfig::ConfigResult back = stationconfig::readConfigJson(path);
        QVERIFY2(back.ok(), qPrintable(back.error));
        QCOMPARE(back.config, config);
        QCOMPARE(back.config.list("Operatorlist"), QStringList{"OE1A"});

        QVERIFY(!stationconfig::parseConfigJson("not json").ok());
        QVERIFY(!stationconfig::parseConfigJson("[]").ok());
        // valid JSON without the definition file: reported, so the caller starts afresh
        const stationconfig::ConfigResult noDefinition = stationconfig::parseConfigJson("{\"Stationcall\": \"OE1A\"}");
        QVERIFY(!noDefinition.ok());
        QVERIFY(noDefinition.error.contains("Contestdefinitionfile"));
        // Unlike a rejected log file, this error still hands back the configuration that was read,
        // so a caller must check ok() and not whether the configuration is empty.
        QCOMPARE(noDefinition.config.value("Stationcall"), QString("OE1A"));
    }

    void saveTargets_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("saveFolder");
        QTest::addColumn<QString>("contestFile");
        // The enum is stored as int so that the column needs no meta-type of its own; saveTargets
        // casts the result in the same way.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("path");

        const QString standard = "TIRQ_40m_80m.contest";
        QTest::newRow("no target: dialog") << "" << "/s/" << standard << int(nativelog::SaveTargetKind::Dialog) << "";
        QTest::newRow("x") << "/s/x" << "/s/" << standard << int(nativelog::SaveTargetKind::Path) << "/s/x.TIRQ";
        // Only .TIRQ counts as the extension. A name ending in .tmp still gets it appended, while
        // the next row shows that it is not doubled.
        QTest::newRow("upload copy") << "/s/submittirq.tmp" << "/s/" << standard << int(nativelog::SaveTargetKind::Path)
                                     << "/s/submittirq.tmp.TIRQ";
        QTest::newRow("already .TIRQ") << "/s/log.TIRQ" << "/s/" << standard << int(nativelog::SaveTargetKind::Path)
                                       << "/s/log.TIRQ";
        QTest::newRow("autosave copy") << "Autosave" << "/s/" << standard << int(nativelog::SaveTargetKind::AutosaveCopy)
                                       << "/s/autosave/2023-05-01 07-05-09-TIRQ_40m_80m-autosave.TIRQ";
        // The save folder has no slash at the end here, yet the path is the same. The definition
        // starts with "./", so its folder must be removed before the name is cut at the first dot,
        // or the stem would be empty.
        QTest::newRow("autosave copy, stem up to the first dot")
            << "Autosave" << "/s" << "./contestsettings/TIRQ_2023_QO100.v2.contest"
            << int(nativelog::SaveTargetKind::AutosaveCopy) << "/s/autosave/2023-05-01 07-05-09-TIRQ_2023_QO100-autosave.TIRQ";
    }
    void saveTargets()
    {
        QFETCH(QString, target);
        QFETCH(QString, saveFolder);
        QFETCH(QString, contestFile);
        QFETCH(int, kind);
        QFETCH(QString, path);
        // local time of the caller must not leak into the UTC stamp
        const QDateTime now = QDateTime(QDate(2023, 5, 1), QTime(9, 5, 9), QTimeZone(7200));
        // The time passed in is 09:05:09 at 7200 seconds east of UTC, so the expected path has
        // 07-05-09. The hyphens replace colons, which Windows does not allow in file names.
        const nativelog::SaveTarget resolved = nativelog::resolveSaveTarget(target, saveFolder, contestFile, now);
        QCOMPARE(int(resolved.kind), kind);
        QCOMPARE(resolved.path, path);
    }

    void autosaveCopyCreatesFolders()
    {
        QTemporaryDir dir;
        // Neither "new" nor "save" exists, and the autosave folder is missing too, so three levels
        // have to be created before the file can be written.
        const QString saveFolder = dir.filePath("new/save/");
        const QsoLog log = logOf({record("0")});
        QString written;
        QCOMPARE(nativelog::writeAutosaveCopy(saveFolder, "TIRQ_40m_80m.contest",
                                              QDateTime(QDate(2023, 5, 1), QTime(7, 0), QTimeZone::utc()),
                                              stationconfig::freshConfig(), log, &written),
                 QString());
        QCOMPARE(written, saveFolder + "autosave/2023-05-01 07-00-00-TIRQ_40m_80m-autosave.TIRQ");
        const nativelog::LogFileContent back = nativelog::readNativeFile(written);
        QVERIFY2(back.ok(), qPrintable(back.error));
        QCOMPARE(back.log.records(), log.records());
    }

    void contestAge_data()
    {
        QTest::addColumn<QString>("contestDate");
        QTest::addColumn<QDateTime>("now");
        // The marker lies far from the ages used in the rows, since a small negative number such
        // as -1 is a real age for a contest in the future.
        QTest::addColumn<int>("age"); // -1000: no age
        QTest::addColumn<bool>("recent");

        const QDate may1(2023, 5, 1);
        // Age counts calendar days and not spans of 24 hours. This moment is one second short of
        // 31 days but still gives 30, the last age that is recent; one second later the next row
        // gives 31.
        QTest::newRow("30 days, late evening") << "2023-05-01" << QDateTime(may1.addDays(30), QTime(23, 59, 59)) << 30 << true;
        QTest::newRow("31 days at midnight") << "2023-05-01" << QDateTime(may1.addDays(31), QTime(0, 0)) << 31 << false;
        QTest::newRow("same day") << "2023-05-01" << QDateTime(may1, QTime(12, 0)) << 0 << true;
        QTest::newRow("tomorrow") << "2023-05-02" << QDateTime(may1, QTime(12, 0)) << -1 << true;
        // From 2020-05-01 to 2023-05-01 there are three times 365 days, because the leap day of
        // 2020 lies before the start.
        QTest::newRow("fresh configuration") << "2020-05-01" << QDateTime(may1, QTime(12, 0)) << 1095 << false;
        QTest::newRow("missing") << "" << QDateTime(may1, QTime(12, 0)) << -1000 << false;
        QTest::newRow("no such day") << "2023-02-30" << QDateTime(may1, QTime(12, 0)) << -1000 << false;
        QTest::newRow("other form") << "01.05.2023" << QDateTime(may1, QTime(12, 0)) << -1000 << false;
    }
    void contestAge()
    {
        QFETCH(QString, contestDate);
        QFETCH(QDateTime, now);
        QFETCH(int, age);
        QFETCH(bool, recent);
        const std::optional<qint64> days = nativelog::contestAgeDays(contestDate, now);
        // The cast gives both sides of QCOMPARE the same type, which the macro requires.
        QCOMPARE(days.has_value() ? int(*days) : -1000, age);
        QCOMPARE(nativelog::isRecentContest(contestDate, now), recent);
    }

    void definitionBaseName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("base");
        QTest::newRow("plain") << "TIRQ_40m_80m.contest" << "TIRQ_40m_80m.contest";
        QTest::newRow("climbing out") << "../../etc/x.contest" << "x.contest";
        // Backslashes and drive letters must be cut off on each platform, because a definition
        // name in a log may come from another system.
        QTest::newRow("windows path") << "C:\\a\\b.contest" << "b.contest";
        QTest::newRow("drive-relative") << "C:b.contest" << "b.contest";
        QTest::newRow("absolute") << "/abs/TIRQ.contest" << "TIRQ.contest";
        QTest::newRow("inside, then out") << "contestsettings/../../x.contest" << "x.contest";
        // When no file name remains the result is empty, so callers have to expect an empty text.
        QTest::newRow("only dots") << ".." << "";
        QTest::newRow("folder only") << "contestsettings/" << "";
        QTest::newRow("empty") << "" << "";
    }
    void definitionBaseName()
    {
        QFETCH(QString, name);
        QFETCH(QString, base);
        QCOMPARE(nativelog::definitionBaseName(name), base);
    }

    void atomicWrite()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("autosave.json");
        QCOMPARE(safefile::writeFileAtomically(path, "old"), QString());
        // The second write meets an existing file, so replacing is tested as well as creating. The
        // folder listing below shows that no extra visible file stays behind.
        QCOMPARE(safefile::writeFileAtomically(path, "new content"), QString());
        QCOMPARE(readAll(path), QByteArray("new content"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"autosave.json"});

        // The writer reports a missing folder and does not create it. Creating folders is left to
        // callers, as writeAutosaveCopy does.
        const QString missing = safefile::writeFileAtomically(dir.filePath("gone/autosave.json"), "x");
        QVERIFY2(missing.contains("existiert nicht"), qPrintable(missing));
        QVERIFY(!QFile::exists(dir.filePath("gone")));

        // Here the parent of the target is itself a file. The write must fail and leave that file
        // as it was.
        writeRaw(dir.filePath("plain"), "a file, not a folder");
        QVERIFY(!safefile::writeFileAtomically(dir.filePath("plain/autosave.json"), "x").isEmpty());
        QCOMPARE(readAll(dir.filePath("plain")), QByteArray("a file, not a folder"));

        QDir().mkpath(dir.filePath("folder.json"));
        QVERIFY(!safefile::writeFileAtomically(dir.filePath("folder.json"), "x").isEmpty());
    }

#ifdef Q_OS_UNIX
    void fullDiskKeepsPreviousFile()
    {
        // a file-size limit makes the disk "full" in the middle of the write
        QTemporaryDir dir;
        const QString path = dir.filePath("log.TIRQ");
        const QByteArray previous = nativelog::nativeFileBytes(stationconfig::freshConfig(), logOf({record("0")}));
        writeRaw(path, previous);

        QsoLog big;
        for (int i = 0; i < 200; ++i)
            big.insert(record(QString::number(i)));
        const QByteArray bytes = nativelog::nativeFileBytes(stationconfig::freshConfig(), big);
        // Makes sure the data is more than twice the limit of 8192 bytes set below, so the write
        // is bound to hit it.
        QVERIFY(bytes.size() > 16384);

        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // By default this signal ends the process when a write passes the limit. Ignored, the
        // write call fails with an error that the writer can report.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved;
        // Only the soft limit is lowered. A process without special rights may raise it again up
        // to the hard limit, but could not restore a lowered hard limit.
        limited.rlim_cur = 8192;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        // The result is only stored here and checked after the limit and the signal handler are
        // restored. A failing QVERIFY returns at once and would leave the limit in force for
        // whatever runs next.
        const QString error = safefile::writeFileAtomically(path, bytes);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        QVERIFY(!error.isEmpty());
        QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
        QCOMPARE(readAll(path), previous);
        // Hidden files are listed too, so a temporary file left by the failed write would be found
        // even if its name starts with a dot.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"log.TIRQ"});
    }
#endif
};

// Runs the slots with a QCoreApplication, so no display is needed. The .moc include has to follow
// because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestNativeFile)
#include "tst_nativefile.moc"
