/*
 * Checks the CW rules without a keyer attached: how message entries are split and filled in, which
 * bytes go to and come from a WinKeyer, and which keyer receives a command. The table-driven
 * checks are rows of input and expected output, and Qt Test runs such a test once for each row its
 * _data partner adds. The routing check instead keeps state: RecordingSink objects behind CwKeying
 * collect calls from step to step, so its steps depend on their order.
 */
#include "TestSupport.h"

#include "rig/CwKeying.h"
#include "rig/CwMessages.h"
#include "rig/CwSink.h"
#include "rig/WinkeyerProtocol.h"
#include "session/Preferences.h"

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// A keyer that records what reaches it.
class RecordingSink : public CwSink {
public:
    bool connected = true;
    // One list for all three commands, so a comparison checks their order as well as their
    // arguments.
    QStringList calls;
    bool isConnected() const override { return connected; }
    // The comma operator appends the entry, then yields true. connected is not consulted, so a
    // call made while disconnected would show up in the list.
    bool sendText(const QString &text) override { return calls << "send " + text, true; }
    bool setSpeed(int wpm) override { return calls << "speed " + QString::number(wpm), true; }
    bool stop() override { return calls << "stop", true; }
};

} // namespace

class TestCwRules : public QObject {
    Q_OBJECT
private slots:
    void prepareMessage_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("sent");
        const QStringList defaults = Preferences::defaultCwMessages();
        QTest::newRow("RUN F2 with 599") << defaults.at(1) << "599" << "5NN AM AM";
        // Only nines are cut, so 579 becomes 57N.
        QTest::newRow("RUN F2 with 579") << defaults.at(1) << "579" << "57N AM AM";
        QTest::newRow("two-digit report") << "x;$RSTCUT" << "59" << "5N";
        // $RST is the start of $RSTCUT; replacing it first would give 599CUT here instead of 5NN.
        QTest::newRow("$RST beside $RSTCUT") << "x;$RST $RSTCUT" << "599" << "599 5NN";
        QTest::newRow("no semicolon") << "CQ TEST" << "599" << "CQ TEST";
        QTest::newRow("third part dropped") << "a;b;c" << "599" << "B";
        QTest::newRow("lower-case placeholders") << "cq;cq $mycall de" << "599" << "CQ OE1XYZ DE";
        // The other call and its exchange stay lower-case, so the template is upper-cased before
        // the values go in. The outer blanks are dropped.
        QTest::newRow("every placeholder") << "x; $OTHERCALL $UREXCH $MYEXCH $MYCALL  " << "599" << "oe3abc wi AM OE1XYZ";
        QTest::newRow("empty message part") << "label;" << "599" << "";
        QTest::newRow("SnP F3 default") << defaults.at(9) << "599" << "oe3abc DE OE1XYZ TU 5NN AM AM";
    }
    void prepareMessage()
    {
        QFETCH(QString, entry);
        QFETCH(QString, report);
        QFETCH(QString, sent);
        // values are inserted as they are; the send step upper-cases them
        const cw::MessageValues values{"OE1XYZ", report, "AM", "wi", "oe3abc"};
        QCOMPARE(cw::Utils_CW_Prepare_message(entry, values), sent);
    }

    void labelsAndKeys()
    {
        QCOMPARE(cw::labelPart("CQ OE; CQ OE $MYCALL"), QString("CQ OE"));
        QCOMPARE(cw::messagePart("CQ OE; CQ OE $MYCALL"), QString(" CQ OE $MYCALL"));
        QCOMPARE(cw::labelPart("CQ TEST"), QString("CQ TEST"));
        QCOMPARE(cw::messagePart("CQ TEST"), QString("CQ TEST"));
        // With false the entries start seven places later: 7 + 7 = 14. Default entry 9, the SnP F3
        // message, fits this with key index 2.
        QCOMPARE(cw::entryForKey(1, true), 1);
        QCOMPARE(cw::entryForKey(7, false), 14);
    }

    void protocolBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("host open") << winkeyer::hostOpen() << hex("0002");
        QTest::newRow("host close") << winkeyer::hostClose() << hex("0003");
        QTest::newRow("speed 99") << winkeyer::setSpeed(99) << hex("0263");
        QTest::newRow("speed 5") << winkeyer::setSpeed(5) << hex("0205");
        // Clamped to 99, so the bytes equal those of the speed 99 row.
        QTest::newRow("speed above range") << winkeyer::setSpeed(150) << hex("0263");
        QTest::newRow("clear") << winkeyer::clearBuffer() << hex("0a");
        // The text goes out in upper case, and the suffix adds the bytes 20 7c, a blank and a
        // vertical bar.
        QTest::newRow("text with suffix") << winkeyer::text("cq de" + winkeyer::MessageSuffix) << hex("4351204445207c");
    }
    void protocolBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, expected);
        QCOMPARE(bytes.toHex(' '), expected.toHex(' '));
    }

    void readBytes_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("wpm"); // for a knob byte
        // The low six bits plus 15 give the speed: 0x99 holds 25, hence 40, and 0xBF holds 63,
        // hence 78.
        QTest::newRow("knob 80") << 0x80 << int(winkeyer::ByteKind::SpeedKnob) << 15;
        QTest::newRow("knob 99") << 0x99 << int(winkeyer::ByteKind::SpeedKnob) << 40;
        QTest::newRow("knob BF") << 0xBF << int(winkeyer::ByteKind::SpeedKnob) << 78;
        // The top two bits decide the kind: 10 is the knob, 11 is status, and a clear top bit
        // means an echo.
        QTest::newRow("status C0") << 0xC0 << int(winkeyer::ByteKind::Status) << 0;
        QTest::newRow("status FF") << 0xFF << int(winkeyer::ByteKind::Status) << 0;
        QTest::newRow("echo 7F") << 0x7F << int(winkeyer::ByteKind::Echo) << 0;
        QTest::newRow("data 00") << 0x00 << int(winkeyer::ByteKind::Echo) << 0;
    }
    void readBytes()
    {
        QFETCH(int, byte);
        QFETCH(int, kind);
        QFETCH(int, wpm);
        QCOMPARE(int(winkeyer::classify(quint8(byte))), kind);
        if (kind == int(winkeyer::ByteKind::SpeedKnob))
            QCOMPARE(winkeyer::knobToWpm(quint8(byte)), wpm);
    }

    void portSettingNames()
    {
        QCOMPARE(winkeyer::dataBits("SEVENBITS"), std::optional(QSerialPort::Data7));
        QCOMPARE(winkeyer::parity("PARITY_MARK"), std::optional(QSerialPort::MarkParity));
        QCOMPARE(winkeyer::stopBits("STOPBITS_ONE_POINT_FIVE"), std::optional(QSerialPort::OneAndHalfStop));
        // Unknown names yield an empty optional, not a default setting.
        QVERIFY(!winkeyer::dataBits("NINEBITS"));
        QVERIFY(!winkeyer::parity("none"));
        QVERIFY(!winkeyer::stopBits(""));
        QVERIFY(winkeyer::flow("RTSCTS").rtscts && !winkeyer::flow("RTSCTS").dsrdtr);
        QVERIFY(winkeyer::flow("DSRDTR").dsrdtr && !winkeyer::flow("DSRDTR").rtscts);
        QVERIFY(!winkeyer::flow("Xon").dsrdtr && !winkeyer::flow("Xon").rtscts);
    }

    // Only the keyer of the selected type gets the CW, and only while connected.
    void keyerRouting()
    {
        RecordingSink flrig;
        RecordingSink winkeyer;
        bool flrigPresent = true;
        // The sinks are looked up through functions, so clearing flrigPresent later takes the
        // keyer away. CwKeying must not hold on to a pointer it got earlier.
        CwKeying keying([&]() -> CwSink * { return flrigPresent ? &flrig : nullptr; },
                        [&]() -> CwSink * { return &winkeyer; });
        // No type has been chosen yet, so this also pins flRig as the starting one.
        keying.send("cq test");
        keying.setSpeed(30);
        keying.stop();
        QCOMPARE(flrig.calls, QStringList({"send CQ TEST", "speed 30", "stop"}));
        QVERIFY(winkeyer.calls.isEmpty());

        keying.setKeyerType("WinKeyer");
        keying.send("");
        QCOMPARE(winkeyer.calls, QStringList({"send "}));

        // no keyer of the selected type connected: nothing happens, nothing is said
        winkeyer.connected = false;
        keying.send("x");
        keying.setKeyerType("flRig");
        flrigPresent = false;
        keying.stop();
        QCOMPARE(winkeyer.calls.size(), 1);
        QCOMPARE(flrig.calls.size(), 3);
    }
};

QTB_TEST_MAIN(TestCwRules)
#include "tst_cwrules.moc"
