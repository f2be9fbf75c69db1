// The flrig rules without flrig: how radio modes and frequencies map onto the
// log, which mode is sent, what goes on the wire for each call, and that no
// answer flrig could give (faults, wrong types, broken or empty bodies, no
// answer at all) does more than fail the one call.

#include "TestSupport.h"

#include "base/Logging.h"
#include "log/BandTable.h"
#include "rig/FlrigConnection.h"
#include "rig/FlrigKeyer.h"
#include "rig/FlrigRules.h"
#include "rig/ReadfromflRig.h"
#include "rig/XmlRpcCodec.h"

#include <QDomDocument>
#include <QElapsedTimer>
#include <QMutex>
#include <QSignalSpy>
#include <QTcpServer>
#include <QXmlStreamReader>

#include <optional>

namespace {

// One call as it went over the wire: "method(type:value, ...)"; blanks are kept.
QString describeCall(const QByteArray &body)
{
    // The reader walks token by token and keeps just the method name and the parameters.
    // readElementText consumes up to the end tag, so the loop goes on behind it. It copes with
    // scalars only: an array or struct parameter raises an error and ends up as "<not XML>".
    QXmlStreamReader xml(body);
    QString method;
    QStringList params;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("methodName")) {
            method = xml.readElementText();
        } else if (xml.name() == QLatin1String("value")) {
            xml.readNext();
            // The token after <value> decides the type. An element names it, as in <i4>30</i4>,
            // which gives "i4:30"; bare characters are an XML-RPC string; an end tag straight away
            // means an empty string.
            if (xml.isStartElement()) {
                const QString type = xml.name().toString();
                params << type + QLatin1Char(':') + xml.readElementText();
            } else {
                params << QStringLiteral("string:") + (xml.isCharacters() ? xml.text().toString() : QString());
            }
        }
    }
    // atEnd also becomes true on a parse error, so the loop ends on broken input and the error is
    // looked at only here.
    if (xml.hasError())
        return QStringLiteral("<not XML>");
    return method + QLatin1Char('(') + params.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString methodOf(const QByteArray &body)
{
    QDomDocument doc;
    doc.setContent(body);
    return doc.documentElement().firstChildElement(QStringLiteral("methodName")).text();
}

// valueXml goes in as markup, unescaped: plain text makes an untyped value, "<i4>25</i4>" a typed
// one, and an empty string an empty value.
QByteArray response(const QString &valueXml)
{
    return "<?xml version=\"1.0\"?><methodResponse><params><param><value>" + valueXml.toUtf8()
           + "</value></param></params></methodResponse>";
}

QByteArray faultResponse(const QString &text)
{
    return "<?xml version=\"1.0\"?><methodResponse><fault><value><struct>"
           "<member><name>faultCode</name><value><i4>-1</i4></value></member>"
           "<member><name>faultString</name><value>"
           + text.toUtf8() + "</value></member></struct></value></fault></methodResponse>";
}

QString arrayXml(const QStringList &items)
{
    QString xml = QStringLiteral("<array><data>");
    for (const QString &item : items)
        xml += QStringLiteral("<value>%1</value>").arg(item);
    return xml + QStringLiteral("</data></array>");
}

// A flrig that answers from a script and records every call it gets.
struct ScriptedFlrig {
    // Names served for rig.list_methods. They do not limit what is answered: a method missing here
    // still gets an empty success, so a refusal in a test comes from the connection's own check.
    QStringList methods;
    // FM is missing, which the operation row with an unlisted mode relies on.
    QStringList modes{"LSB", "USB", "CW"};
    // A whole response body, not just a value, so that a test can put in a fault or an empty body.
    // At 7060000, below 10 MHz, SSB means LSB.
    QByteArray vfo = response(QStringLiteral("7060000"));
    // replaces the answer to one method (a fault, a broken body, a wrong type)
    QHash<QString, QByteArray> override;
    // Looked at after the call is recorded, so attempts on a dead link still appear in calls.
    bool unreachable = false;
    QStringList calls;

    // The returned function holds the this pointer, so the object must outlive the connection that
    // uses it and must not be moved. The tests declare it before the connection, so it is
    // destroyed after it.
    http::PostFunction transport()
    {
        return [this](const QString &, const QByteArray &body, http::Timeouts) {
            calls << describeCall(body);
            if (unreachable)
                return http::PostResult{false, {}, QStringLiteral("Connection refused")};
            const QString method = methodOf(body);
            if (override.contains(method))
                return http::PostResult{true, override.value(method), {}};
            // Each entry is a struct with a name and a help text, not a plain string;
            // flrig::methodNames refuses a name that is not a text.
            if (method == QLatin1String("rig.list_methods")) {
                QString xml = QStringLiteral("<array><data>");
                for (const QString &name : methods)
                    xml += QStringLiteral("<value><struct><member><name>name</name><value>%1</value></member>"
                                          "<member><name>help</name><value>x</value></member></struct></value>")
                               .arg(name);
                return http::PostResult{true, response(xml + QStringLiteral("</data></array>")), {}};
            }
            if (method == QLatin1String("rig.get_modes"))
                return http::PostResult{true, response(arrayXml(modes)), {}};
            if (method == QLatin1String("rig.get_vfo"))
                return http::PostResult{true, vfo, {}};
            if (method == QLatin1String("main.get_version"))
                return http::PostResult{true, response(QStringLiteral("1.4.7")), {}};
            return http::PostResult{true, response(QString()), {}};
        };
    }
};

// Has the newer speed method but not rig.cwio_wpm, so the fallback needs a row with its own list.
const QStringList AllMethods{"main.get_version", "rig.get_vfo", "rig.get_mode", "rig.set_mode", "rig.set_vfo",
                             "rig.cwio_set_wpm", "rig.cwio_text", "rig.cwio_send"};

} // namespace

class TestFlrigRules : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { logging::setupLogging(QDir::tempPath()); }

    void logModeName_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("log");
        QTest::newRow("LSB") << "LSB" << "SSB";
        QTest::newRow("USB") << "USB" << "SSB";
        // The sideband may stand at the end of a longer name. CW has to stand at the start: CW-R
        // counts, XCW below does not.
        QTest::newRow("data sideband") << "PKTUSB" << "SSB";
        QTest::newRow("CW") << "CW" << "CW";
        QTest::newRow("CW reverse") << "CW-R" << "CW";
        QTest::newRow("CW inside the name") << "XCW" << "XCW";
        QTest::newRow("FM stays") << "FM" << "FM";
        QTest::newRow("failed reading") << "ERROR" << "ERROR";
    }
    void logModeName()
    {
        QFETCH(QString, radio);
        QFETCH(QString, log);
        QCOMPARE(flrig::logModeName(radio), log);
    }

    void bandFollowing_data()
    {
        QTest::addColumn<double>("hertz");
        QTest::addColumn<QStringList>("contestBands");
        QTest::addColumn<QString>("tableBand");
        QTest::addColumn<QString>("contestBand");
        const QStringList standard{"80", "40"};
        QTest::newRow("80 m in the contest") << 3560000.0 << standard << "80" << "80";
        // The two steps part here: the band table knows 30 m, but it is not among the contest's
        // bands, so the second answer is empty.
        QTest::newRow("30 m outside the contest") << 10100000.0 << standard << "30" << "";
        QTest::newRow("upper edge inclusive") << 7200000.0 << standard << "40" << "40";
        QTest::newRow("above the edge") << 7200001.0 << standard << "" << "";
        // Truncation gives 7200000, which is inside; rounding would give 7200001, which the row
        // above puts outside.
        QTest::newRow("fraction truncated at the edge") << 7200000.9 << standard << "40" << "40";
        QTest::newRow("lower edge inclusive") << 1810000.0 << QStringList{"160"} << "160" << "160";
        QTest::newRow("6 m row picks 60 listed first") << 50100000.0 << QStringList{"60", "6"} << "6" << "60";
        QTest::newRow("60 m row") << 5354000.0 << QStringList{"6", "60"} << "60" << "60";
        QTest::newRow("failed reading") << 0.0 << standard << "" << "";
        // Converting a double this large to an integer is undefined in C++, so a range check has
        // to come before the truncation.
        QTest::newRow("beyond any integer") << 1e300 << standard << "" << "";
    }
    void bandFollowing()
    {
        QFETCH(double, hertz);
        QFETCH(QStringList, contestBands);
        QFETCH(QString, tableBand);
        QFETCH(QString, contestBand);
        const QString band = flrig::radioBand(BandTable::standard(), hertz);
        QCOMPARE(band, tableBand);
        QCOMPARE(flrig::contestBandFor(band, contestBands), contestBand);
    }

    void modeToSend_data()
    {
        QTest::addColumn<QString>("requested");
        QTest::addColumn<double>("vfo");
        QTest::addColumn<QStringList>("rigModes");
        QTest::addColumn<QString>("sent");
        const QStringList plain{"LSB", "USB", "CW", "FM"};
        QTest::newRow("SSB below 10 MHz") << "SSB" << 7060000.0 << plain << "LSB";
        QTest::newRow("SSB above 10 MHz") << "SSB" << 14101000.0 << plain << "USB";
        // Neither below nor above, so there is no sideband to choose and the answer is empty,
        // which means that nothing is to be sent.
        QTest::newRow("SSB at exactly 10 MHz") << "SSB" << 10000000.0 << plain << "";
        // CW-U is preferred when the rig lists it. Otherwise plain CW is sent, even if the list
        // has no CW at all, as the next row shows.
        QTest::newRow("CW where CW-U is offered") << "CW" << 7020000.0 << QStringList{"CW-U", "CW-L"} << "CW-U";
        QTest::newRow("CW otherwise") << "CW" << 7020000.0 << QStringList{"LSB", "USB"} << "CW";
        QTest::newRow("listed mode unchanged") << "FM" << 145000000.0 << plain << "FM";
        QTest::newRow("unlisted mode") << "AM" << 7060000.0 << plain << "";
    }
    void modeToSend()
    {
        QFETCH(QString, requested);
        QFETCH(double, vfo);
        QFETCH(QStringList, rigModes);
        QFETCH(QString, sent);
        QCOMPARE(flrig::modeToSend(requested, vfo, rigModes), sent);
    }

    // Each operation after a successful connection test: the calls in order, typed as flrig expects.
    void operationCalls_data()
    {
        QTest::addColumn<QStringList>("methods");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QVariant>("argument");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("result");
        // A whole number still travels as a double and is written without a decimal point.
        QTest::newRow("frequency as double") << AllMethods << "SetFrequency" << QVariant(3560000.0)
                                             << QStringList{"rig.set_vfo(double:3560000)"} << true;
        // The VFO is read first because SSB depends on it: the script's 7060000 selects LSB.
        QTest::newRow("SSB reads the VFO, then LSB")
            << AllMethods << "SetMode" << QVariant("SSB")
            << QStringList{"rig.get_vfo()", "rig.set_mode(string:LSB)"} << true;
        // Having no suitable mode is not a failure: rig.set_mode is left out and the result is
        // still true.
        QTest::newRow("unlisted mode reads the VFO only")
            << AllMethods << "SetMode" << QVariant("FM") << QStringList{"rig.get_vfo()"} << true;
        // The missing method is noticed before the VFO is read, so no call is made.
        QTest::newRow("mode without rig.set_mode") << QStringList{"rig.get_vfo"} << "SetMode" << QVariant("SSB")
                                                   << QStringList{} << false;
        QTest::newRow("speed") << AllMethods << "Set_WPM" << QVariant(30) << QStringList{"rig.cwio_set_wpm(i4:30)"}
                               << true;
        QTest::newRow("speed through the older method")
            << QStringList{"rig.cwio_wpm"} << "Set_WPM" << QVariant(18) << QStringList{"rig.cwio_wpm(i4:18)"} << true;
        QTest::newRow("speed unsupported") << QStringList{"rig.get_vfo"} << "Set_WPM" << QVariant(18) << QStringList{}
                                           << false;
        QTest::newRow("text with a space after it")
            << AllMethods << "SendCW" << QVariant("CQ TEST") << QStringList{"rig.cwio_text(string:CQ TEST )"} << true;
        // The blank is appended even to empty text, so a call still goes out.
        QTest::newRow("empty text sends one space")
            << AllMethods << "SendCW" << QVariant("") << QStringList{"rig.cwio_text(string: )"} << true;
        QTest::newRow("stop: 0, then 1") << AllMethods << "StopCWtoflRig" << QVariant()
                                         << QStringList{"rig.cwio_send(i4:0)", "rig.cwio_send(i4:1)"} << true;
        QTest::newRow("stop unsupported") << QStringList{"rig.cwio_text"} << "StopCWtoflRig" << QVariant()
                                          << QStringList{} << false;
        // rig.set_vfo alone does not suffice: SetFrequency refuses here, though it works with the
        // full method list.
        QTest::newRow("frequency unsupported") << QStringList{"rig.set_vfo"} << "SetFrequency" << QVariant(7e6)
                                               << QStringList{} << false;
    }
    void operationCalls()
    {
        QFETCH(QStringList, methods);
        QFETCH(QString, operation);
        QFETCH(QVariant, argument);
        QFETCH(QStringList, calls);
        QFETCH(bool, result);

        ScriptedFlrig flrig;
        flrig.methods = methods;
        flRigConnection connection(QStringLiteral("127.0.0.1"), QStringLiteral("12345"));
        // Must come before testconnection, or the test would try a real HTTP request to the
        // address above.
        connection.setTransport(flrig.transport());
        QVERIFY(connection.testconnection());
        // The connection test asks for the methods and then for the modes. Clearing the list
        // afterwards leaves just the operation's own calls for the comparison.
        QCOMPARE(flrig.calls, (QStringList{"rig.list_methods()", "rig.get_modes()"}));
        flrig.calls.clear();

        FlrigKeyer keyer(connection);
        bool done = false;
        // The names in the rows must match these branches. An unknown one makes no call and leaves
        // done false.
        if (operation == QLatin1String("SetFrequency"))
            done = connection.SetFrequency(argument.toDouble());
        else if (operation == QLatin1String("SetMode"))
            done = connection.SetMode(argument.toString());
        else if (operation == QLatin1String("Set_WPM"))
            done = keyer.setSpeed(argument.toInt());
        else if (operation == QLatin1String("SendCW"))
            done = keyer.sendText(argument.toString());
        else if (operation == QLatin1String("StopCWtoflRig"))
            done = keyer.stop();
        QCOMPARE(flrig.calls, calls);
        QCOMPARE(done, result);
    }

    void untestedConnectionCallsNothing()
    {
        ScriptedFlrig flrig;
        flrig.methods = AllMethods;
        // Without testconnection no methods are known, so each operation below has to refuse by
        // itself.
        flRigConnection connection(QStringLiteral("localhost"), 7362);
        connection.setTransport(flrig.transport());
        QCOMPARE(connection.geturl(), QStringLiteral("http://localhost:7362"));
        QVERIFY(!connection.IsConnected());
        QVERIFY(!connection.SetMode(QStringLiteral("SSB")));
        QVERIFY(!connection.SetFrequency(7060000));
        QVERIFY(!connection.Set_WPM(25));
        QVERIFY(!connection.SendCW(QStringLiteral("CQ")));
        QVERIFY(!connection.StopCWtoflRig());
        QVERIFY(!connection.flRigGetVersion());
        // The results alone would not show it, as a call might have gone out and failed. The empty
        // list proves that nothing reached the transport.
        QVERIFY(flrig.calls.isEmpty());
    }

    void decodeResponse_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QVariant>("value");
        // XML-RPC takes a value without a type element as a string, so the digits are not turned
        // into a number here; flrig::frequency does that.
        QTest::newRow("untyped value is a string") << response("14070000") << true << QVariant("14070000");
        QTest::newRow("int") << response("<i4>25</i4>") << true << QVariant(25);
        QTest::newRow("double") << response("<double>7060000.5</double>") << true << QVariant(7060000.5);
        QTest::newRow("array of strings") << response(arrayXml({"LSB", "USB"})) << true
                                          << QVariant(QVariantList{"LSB", "USB"});
        QTest::newRow("empty value") << response("") << true << QVariant("");
        QTest::newRow("fault") << faultResponse("no.such.method: unknown method name") << false << QVariant();
        QTest::newRow("empty body") << QByteArray() << false << QVariant();
        QTest::newRow("not XML") << QByteArray("Bad Request") << false << QVariant();
        // Forty bytes end inside the <params> tag, so the document stops before any value.
        QTest::newRow("cut short") << response("1.4.7").left(40) << false << QVariant();
        QTest::newRow("no param") << QByteArray("<?xml version=\"1.0\"?><methodResponse><params></params>"
                                                "</methodResponse>")
                                  << false << QVariant();
        // A valid XML-RPC type, yet the reply is refused rather than handed over as a string.
        QTest::newRow("date is no usable type")
            << response("<dateTime.iso8601>20230501T07:15:00</dateTime.iso8601>") << false << QVariant();
        // xmlrpc-c itself crashes on these instead of failing
        QTest::newRow("i8") << response("<i8>-9223372036854775808</i8>") << true
                            << QVariant(qint64(-9223372036854775807LL - 1));
        QTest::newRow("i8 not a number") << response("<i8>7y</i8>") << false << QVariant();
        QTest::newRow("i8 sign alone") << response("<i8>-</i8>") << false << QVariant();
        // One more than the largest signed 64-bit number. Its negative is the smallest one and is
        // accepted by the i8 row.
        QTest::newRow("i8 out of range") << response("<i8>9223372036854775808</i8>") << false << QVariant();
        QTest::newRow("i8 with white space after the digits") << response("<i8>9\t</i8>") << false << QVariant();
        // The number check also has to reach values inside structs, and the prefixed spelling
        // ex:i8.
        QTest::newRow("ex:i8 nested in a struct")
            << response("<struct><member><name>f</name><value><ex:i8>1e6</ex:i8></value></member></struct>")
            << false << QVariant();
    }
    void decodeResponse()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(QVariant, value);
        const xmlrpc::Reply reply = xmlrpc::decodeResponse(body);
        QCOMPARE(reply.ok, ok);
        QCOMPARE(reply.error.isEmpty(), ok);
        if (ok)
            QCOMPARE(reply.value, value);
    }

    void readersRejectWrongTypes()
    {
        // Numbers sent as text or as int both become a double. What does not read as a number, an
        // empty text included, gives no value.
        QCOMPARE(flrig::frequency(QVariant("14070000")), std::optional<double>(14070000.0));
        QCOMPARE(flrig::frequency(QVariant(7060000)), std::optional<double>(7060000.0));
        QVERIFY(!flrig::frequency(QVariant("VFO A")));
        QVERIFY(!flrig::frequency(QVariant("")));
        QVERIFY(!flrig::frequency(QVariant(QVariantList{1})));
        QVERIFY(!flrig::text(QVariant(5)));
        // One wrong element spoils the entire list; it is not skipped.
        QVERIFY(!flrig::textList(QVariant(QVariantList{"LSB", 3})));
        QVERIFY(!flrig::methodNames(QVariant("rig.get_vfo")));
        QVERIFY(!flrig::methodNames(QVariant(QVariantList{QVariantMap{{"name", 5}}})));
        QCOMPARE(*flrig::methodNames(QVariant(QVariantList{QVariantMap{{"name", "a"}}, QVariantMap{{"name", "a"}}})),
                 QStringList{"a"});
    }

    // Whatever comes back, the call fails and leaves nothing behind to be used.
    void badAnswersFailTheCall_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("method list is a string") << "rig.list_methods" << response("rig.get_vfo");
        QTest::newRow("method list faults") << "rig.list_methods" << faultResponse("busy");
        QTest::newRow("modes broken") << "rig.get_modes" << QByteArray("<methodResponse><params>");
        QTest::newRow("modes empty") << "rig.get_modes" << QByteArray();
        QTest::newRow("modes not texts") << "rig.get_modes" << response("<array><data><value><i4>1</i4></value>"
                                                                        "</data></array>");
    }
    void badAnswersFailTheCall()
    {
        QFETCH(QString, method);
        QFETCH(QByteArray, answer);
        ScriptedFlrig flrig;
        flrig.methods = AllMethods;
        // Each row spoils one of the two calls of the connection test; the other still gets its
        // normal answer.
        flrig.override.insert(method, answer);
        flRigConnection connection(QStringLiteral("127.0.0.1"), 12345);
        connection.setTransport(flrig.transport());
        QVERIFY(!connection.testconnection());
        QVERIFY(!connection.IsConnected());
        // In the rows with bad modes the method list has already arrived in good order, so it has
        // to be dropped again or not stored until both calls succeed.
        QVERIFY(connection.features().isEmpty());
        QVERIFY(!connection.SendCW(QStringLiteral("CQ")));
    }

    void badVfoFailsTheModeChange()
    {
        ScriptedFlrig flrig;
        flrig.methods = AllMethods;
        flRigConnection connection(QStringLiteral("127.0.0.1"), 12345);
        connection.setTransport(flrig.transport());
        QVERIFY(connection.testconnection());
        // Wrong type, fault and empty body in turn, on a connection that has already passed its
        // test.
        for (const QByteArray &vfo : {response("<array><data></data></array>"), faultResponse("no rig"), QByteArray()}) {
            flrig.vfo = vfo;
            flrig.calls.clear();
            QVERIFY(!connection.SetMode(QStringLiteral("SSB")));
            // rig.set_mode must not follow, as without a frequency the sideband would be a guess.
            QCOMPARE(flrig.calls, QStringList{"rig.get_vfo()"});
        }
        flrig.unreachable = true;
        QVERIFY(!connection.SetFrequency(7060000));
        QVERIFY(!connection.flRigGetVersion());
    }

    // Only changes are reported; a failed reading is (0, "ERROR") and does not
    // count as a change, so the same reading after it stays quiet.
    void pollingReportsChanges()
    {
        // The polling runs on its own thread, and the script below is used up there. Both are
        // declared before the reader, whose transport refers to them, so they outlive it.
        QMutex lock;
        // Five readings, three reports: 3560000 is new, its repeat is quiet, the broken body gives
        // the error reading, the return to 3560000 is quiet, and 7060000 is new.
        QList<QByteArray> vfoScript{response("3560000"), response("3560000"), QByteArray("broken"),
                                    response("3560000"), response("7060000")};
        ReadfromflRig reader(QStringLiteral("http://127.0.0.1:1"));
        reader.setTransport([&](const QString &, const QByteArray &body, http::Timeouts) {
            QMutexLocker locked(&lock);
            if (methodOf(body) == QLatin1String("rig.get_mode"))
                return http::PostResult{true, response("LSB"), {}};
            // The last entry is repeated instead of removed, so the script never runs dry however
            // long the reader polls.
            const QByteArray vfo = vfoScript.size() > 1 ? vfoScript.takeFirst() : vfoScript.first();
            return http::PostResult{true, vfo, {}};
        });
        // Attached before start, or the first reading could be missed.
        QSignalSpy readings(&reader, &ReadfromflRig::signal);
        reader.start();
        QTRY_COMPARE_WITH_TIMEOUT(readings.size(), 3, 5000);
        QTest::qWait(2 * ReadfromflRig::CycleMs); // the steady reading brings nothing more
        reader.stop();
        // The thread has to be finished before the reader and the captured locals go away.
        QVERIFY(reader.wait(2000));
        QCOMPARE(readings.size(), 3);
        QCOMPARE(readings.at(0).at(0).value<FreqMode>(), FreqMode(3560000.0, QStringLiteral("LSB")));
        QCOMPARE(readings.at(1).at(0).value<FreqMode>(), FreqMode(0.0, QStringLiteral("ERROR")));
        QCOMPARE(readings.at(2).at(0).value<FreqMode>(), FreqMode(7060000.0, QStringLiteral("LSB")));
    }

    // A server that takes the connection and never answers (a frozen flrig):
    // a call gives up on its own, and the polling thread ends soon after stop.
    void silentServerCostsBoundedTime()
    {
        QTcpServer silent;
        // Without a port argument the system picks a free one, read back on the next line. The
        // system completes connections to a listening socket by itself, so the client gets through
        // and then waits for an answer.
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        const QString port = QString::number(silent.serverPort());

        // No transport is set, so the real HTTP code and its time limits run here.
        flRigConnection connection(QStringLiteral("127.0.0.1"), port);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!connection.testconnection());
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));

        // A failed QVERIFY leaves the function at once. A local reader would then be destroyed
        // while its thread is still running; this one is deleted only after wait has succeeded.
        auto *reader = new ReadfromflRig(connection.geturl());
        QSignalSpy readings(reader, &ReadfromflRig::signal);
        reader->start();
        QTRY_VERIFY_WITH_TIMEOUT(!readings.isEmpty(), 3000);
        QCOMPARE(readings.first().at(0).value<FreqMode>(), FreqMode(0.0, QStringLiteral("ERROR")));
        QTest::qWait(100); // inside the next call
        // Times the stop alone: a call already waiting for its answer has to be over within the
        // limit too.
        clock.restart();
        reader->stop();
        QVERIFY(reader->wait(3000));
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
        delete reader;
    }
};

QTB_TEST_MAIN(TestFlrigRules)
#include "tst_flrigrules.moc"
