/*
 * Checks the rules for station data (call sign, locator, licence date, operators, own exchange)
 * first as plain functions and then through the settings dialog, and finally the dialog for
 * entering a log afterwards. Most tests are table driven: a _data slot fills rows and its partner
 * fetches one row per run. The settings tests share a baseline, goodConfig() with choices(), which
 * the dialog can show completely and give back unchanged. A test alters one part of it, builds its
 * own dialog on the stack and reads stationConfig(), so no state passes from one test to the next.
 */
#include "TestSupport.h"

#include "contest/ExchangeList.h"
#include "contest/StationChecks.h"
#include "files/StationConfig.h"
#include "log/QsoLog.h"
#include "ui/dialogs/ManualEntryDialog.h"
#include "ui/dialogs/StationSettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

// The order matters here and in Powers: a stored value that is not in the list makes the dialog
// fall back to the first entry, and unshowableValue_data() expects "SSB" and "Low-Power bis 100
// W".
const QStringList Categories = {QStringLiteral("SSB"), QStringLiteral("CW"), QStringLiteral("MIX"),
                                QStringLiteral("Newcomer"),
                                QStringLiteral("Station Org. öffentl. Interesse")};
const QStringList Powers = {QStringLiteral("Low-Power bis 100 W"), QStringLiteral("High-Power über 100 W")};

// A small table of district code to name and state. "BA" comes first both by insertion and by
// code, so it is the expected fallback. "AM" must stay out, since two tests depend on it being
// unknown.
contest::DistrictTable districts()
{
    contest::DistrictTable table;
    table.insert(QStringLiteral("BA"), {QStringLiteral("BADEN"), QStringLiteral("OE3")});
    table.insert(QStringLiteral("WI"), {QStringLiteral("WIEN"), QStringLiteral("OE1")});
    table.insert(QStringLiteral("SP"), {QStringLiteral("ST. PÖLTEN"), QStringLiteral("OE3")});
    return table;
}

// "logged" stands for the operators that already appear in the log; removeOperators() uses it to
// show that these cannot be taken off the list.
StationDialogChoices choices(const QStringList &logged = {})
{
    StationDialogChoices c;
    c.exchangeCaption = QStringLiteral("Bezirk");
    c.exchanges = station::exchangeChoices(districts());
    c.categories = Categories;
    c.powerCategories = Powers;
    // Each pair is the stored code and its label. The box shows them joined, as in "YL-weiblich",
    // while the configuration holds just "YL". "OM" is first and thus the fallback.
    c.genders = {{"OM", "männlich"}, {"YL", "weiblich"}, {"IN", "inter"},
                 {"DV", "divers"},   {"OF", "offen"},    {"KA", "keine Angabe"}};
    c.loggedOperators = logged;
    return c;
}

// A configuration every field can show, already in stored form (so OK gives it
// back unchanged). `skip` is left out, or set to `replacement` when that is valid.
ConfigDict goodConfig(const QString &skip = {}, const QVariant &replacement = {})
{
    // The keys are set in this order, and roundTrip() compares the order too. "UploadLog" and
    // "LogUpload" are separate keys with opposite values, so mixing them up would show.
    const QList<std::pair<QString, QVariant>> members = {
        {"Stationcall", "OE3KAB/P"},
        {"Contestdate", "2024-05-01"},
        {"QTH", "jn88ee"},
        {"Power", "High-Power über 100 W"},
        {"Gender", "YL"},
        {"OffgridTrue", "True"},
        {"ChecklogTrue", "False"},
        {"UploadLog", "True"},
        {"Mydistrict", "SP"},
        {"Category", "MIX"},
        {"Licencedate", "2022-02-28"},
        {"Operatorlist", QStringList{"OE3KAB", "OE1ÄÖ"}},
        {"Stationdescription", "Funkgerät: IC-7300\nAntenne: Dipol, 20 m über Grund"},
        {"Contestdefinitionfile", "TIRQ_40m_80m.contest"},
        {"Name", "Jürgen Müller"},
        {"Adresse", "Grüner Weg 3, 3100 St. Pölten"},
        {"Email", "jürgen@example.at"},
        {"Phone", "+43 2742 12345"},
        {"LogUpload", "False"},
        {"SomethingElse", "kept as it was"},
    };
    ConfigDict config;
    // With the default arguments no key matches the empty "skip", so the full set results.
    // goodConfig("Gender") leaves that key out, and goodConfig("Gender", "XY") sets it to "XY" at
    // its usual place. An empty string is still a valid QVariant and would be set.
    for (const auto &[key, value] : members) {
        if (key != skip)
            config.set(key, value);
        else if (replacement.isValid())
            config.set(key, replacement);
    }
    return config;
}

template <typename T>
T *field(const QDialog &dialog, const char *name)
{
    // findChild() matches the type as well as the name, so a wrong T ends here too. qFatal() stops
    // the whole test program, which lets callers use the pointer without checking it.
    T *widget = dialog.findChild<T *>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

QPushButton *okOf(const QDialog &dialog)
{
    return field<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok);
}

// Looks for the word in the widget's own style sheet, which is how the dialog marks a rejected
// entry; no painting is needed.
bool isOrange(const QWidget *widget)
{
    return widget->styleSheet().contains(QLatin1String("orange"));
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data is not a test of
// its own but fills the table for the slot of the same name without the ending, so both names have
// to be changed together.
class TestStation : public QObject {
    Q_OBJECT

private slots:
    void callSignTexts_data();
    void callSignTexts();
    void locator_data();
    void locator();
    void licenceDate_data();
    void licenceDate();
    void loggedOperatorsFromLog();

    void roundTrip();
    void storedTexts_data();
    void storedTexts();
    void operatorListStored_data();
    void operatorListStored();
    void unshowableValue_data();
    void unshowableValue();
    void freshConfigWithoutItsDistrict();
    void okButton_data();
    void okButton();
    void checksFollowEdits();
    void addOperator_data();
    void addOperator();
    void removeOperators();

    void manualEntryDialog_data();
    void manualEntryDialog();
    void ownExchangeDisplay_data();
    void ownExchangeDisplay();
};

// "shown" is the text while typing: capitals, with a dash turned into a slash. "stored" also loses
// its blanks. "valid" is the verdict on the typed and the shown text, not on the stored one.
void TestStation::callSignTexts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("valid");

    QTest::newRow("plain") << "OE1ABC" << "OE1ABC" << "OE1ABC" << true;
    QTest::newRow("small letters") << "oe3xyz" << "OE3XYZ" << "OE3XYZ" << true;
    QTest::newRow("dash becomes slash") << "oe1abc-p" << "OE1ABC/P" << "OE1ABC/P" << true;
    QTest::newRow("prefix with dash") << "dl-oe1abc" << "DL/OE1ABC" << "DL/OE1ABC" << true;
    // The stored form would pass, but the check sees the text with its blanks, where no letter
    // directly follows the digit.
    QTest::newRow("blanks dropped when stored") << " oe1 abc " << " OE1 ABC " << "OE1ABC" << false;
    // The check searches for a call sign within the text and does not require the whole text to be
    // one.
    QTest::newRow("pattern anywhere") << "xx!oe1abc!xx" << "XX!OE1ABC!XX" << "XX!OE1ABC!XX" << true;
    QTest::newRow("shortest: digit prefix") << "11a" << "11A" << "11A" << true;
    QTest::newRow("prefix only") << "oe" << "OE" << "OE" << false;
    QTest::newRow("no letter after the digit") << "OE/1" << "OE/1" << "OE/1" << false;
    QTest::newRow("four letters before the digit") << "ABCD1" << "ABCD1" << "ABCD1" << false;
    QTest::newRow("empty") << "" << "" << "" << false;
}

void TestStation::callSignTexts()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    QFETCH(bool, valid);

    QCOMPARE(station::callSignAsTyped(typed), shown);
    QCOMPARE(station::storedCallSign(typed), stored);
    // Asked for both forms, so the verdict must not depend on capitals or on whether the dash has
    // already become a slash.
    QCOMPARE(station::containsCallSign(shown), valid);
    QCOMPARE(station::containsCallSign(typed), valid); // letter case is ignored
}

// The check wants two letters, two digits and two letters at the very start of the text. Storing
// only removes blanks: it neither changes the case nor repairs or rejects a wrong locator.
void TestStation::locator_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("stored");

    QTest::newRow("capitals") << "JN88EE" << true << "JN88EE";
    QTest::newRow("case kept") << "jn88Ee" << true << "jn88Ee";
    QTest::newRow("longer locator begins right") << "JN88EE12" << true << "JN88EE12";
    QTest::newRow("five characters") << "JN88E" << false << "JN88E";
    // The check does not trim, so the blank shifts the pattern and the text fails, although its
    // stored form would pass.
    QTest::newRow("leading blank") << " JN88EE" << false << "JN88EE";
    QTest::newRow("digits first") << "88JNEE" << false << "88JNEE";
    QTest::newRow("umlaut is no letter here") << "ÄN88EE" << false << "ÄN88EE";
}

void TestStation::locator()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, stored);
    QCOMPARE(station::locatorValid(text), valid);
    QCOMPARE(station::storedLocator(text), stored);
}

// daysBack counts back from the fixed day in licenceDate(). A licence counts as new up to and
// including 1095 days, which is 3 * 365.
void TestStation::licenceDate_data()
{
    QTest::addColumn<int>("daysBack");
    QTest::addColumn<bool>("valid");

    QTest::newRow("today") << 0 << true;
    QTest::newRow("1095 days") << 1095 << true;
    // Counted from 2025-03-01, 1095 days back is 2022-03-02 and passes, while 1096 days back is
    // 2022-03-01 and fails, although that is exactly three calendar years.
    QTest::newRow("1096 days") << 1096 << false;
    QTest::newRow("ten years") << 3652 << false;
    // A negative count turns into addDays(30), that is 2025-03-31. There is no lower limit, so a
    // date still to come is accepted.
    QTest::newRow("in the future") << -30 << true;
}

void TestStation::licenceDate()
{
    QFETCH(int, daysBack);
    QFETCH(bool, valid);
    // the span crosses 29 February 2024, so counting years instead of days fails
    const QDate today(2025, 3, 1);
    // The reference day is passed in, so the limits can be tested without depending on the clock.
    QCOMPARE(station::licenceDateValid(today.addDays(-daysBack), today), valid);
    // A null date has to be refused explicitly rather than be taken for a very old or a very new
    // one.
    QVERIFY(!station::licenceDateValid(QDate(), today));
}

void TestStation::loggedOperatorsFromLog()
{
    QsoLog log;
    // Builds a record of full length in which just the id and the operator are filled, as nothing
    // else matters for this list.
    const auto record = [](const QString &id, const QString &op) {
        QsoRecord r(qso::FieldCount);
        r[qso::Id] = id;
        r[qso::Operator] = op;
        return r;
    };
    log.insert(record("0", "oe3xyz"));
    log.insert(record("1", ""));
    log.insert(record("2", "OE1ABC"));
    log.insert(record("3", "OE3XYZ"));
    log.insert(QsoRecord{"4", "2024-05-01 080000"}); // a short record from a damaged file
    // Each operator appears once and in capitals: "oe3xyz" and "OE3XYZ" become one entry, the
    // empty operator gives none, and the record with just two fields is passed over without being
    // read beyond its end. The result is not sorted by name.
    QCOMPARE(qso::loggedOperators(log), (QStringList{"OE3XYZ", "OE1ABC"}));
}

// Filled from a configuration with non-ASCII text, OK gives back the same
// configuration: the same keys in the same order, including those the dialog
// does not edit.
void TestStation::roundTrip()
{
    const ConfigDict config = goodConfig();
    Dialog_StationSettings dialog(config, choices());
    QVERIFY(dialog.fillProblems().isEmpty());

    QCOMPARE(dialog.windowTitle(), QStringLiteral("Quillontrabeck - Einstellungen"));
    QCOMPARE(field<QLabel>(dialog, "label_Exchange")->text(), QStringLiteral("Bezirk"));
    // The configuration holds just "SP"; the dialog finds the matching entry and shows the code
    // together with the district name.
    QCOMPARE(field<QComboBox>(dialog, "comboBox_Exchange")->currentText(), QStringLiteral("SP-ST. PÖLTEN"));
    QCOMPARE(field<QComboBox>(dialog, "comboBox_Gender")->currentText(), QStringLiteral("YL-weiblich"));
    QVERIFY(field<QCheckBox>(dialog, "checkBox_Offgrid")->isChecked());
    QVERIFY(field<QDateEdit>(dialog, "dateEdit_Licencedate")->isHidden()); // not a newcomer

    okOf(dialog)->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const ConfigDict result = dialog.stationConfig();
    // The key lists are compared first, so the loop below starts only when both sides have the
    // same keys.
    QCOMPARE(result.keys(), config.keys());
    for (const QString &key : config.keys())
        QCOMPARE(result.raw(key), config.raw(key));
}

// What the operator types is stored by the storing rules of each field.
void TestStation::storedTexts_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");

    // The rows show that the fields do not share one rule. Blanks go from call sign and locator
    // but stay in a name, an address or a phone number; both kinds of quotes go from the free
    // texts; and ß becomes ss in the address, not in the name.
    QTest::newRow("call with dash and blanks") << "lineEdit_Stationcall" << "Stationcall" << "oe3kab - p"
                                               << "OE3KAB/P";
    QTest::newRow("locator without blanks") << "lineEdit_Locator" << "QTH" << "jn 88 ee" << "jn88ee";
    QTest::newRow("address: ß and quotes") << "lineEdit_Address" << "Adresse"
                                           << "\"Haus 'Sonne'\", Hauptstraße 1" << "Haus Sonne, Hauptstrasse 1";
    QTest::newRow("name keeps ß") << "lineEdit_Name" << "Name" << "Hans 'Bär' Strauß" << "Hans Bär Strauß";
    QTest::newRow("email without quotes") << "lineEdit_Email" << "Email" << "\"oe3kab\"@example.at"
                                          << "oe3kab@example.at";
    QTest::newRow("phone without quotes") << "lineEdit_Phone" << "Phone" << "'0664' 123" << "0664 123";
    QTest::newRow("description keeps lines") << "plainTextEdit_Description" << "Stationdescription"
                                             << "Antenne: \"Windom\"\nStrom: 12 V 'Akku'"
                                             << "Antenne: Windom\nStrom: 12 V Akku";
}

void TestStation::storedTexts()
{
    QFETCH(QString, widget);
    QFETCH(QString, key);
    QFETCH(QString, typed);
    QFETCH(QString, stored);

    Dialog_StationSettings dialog(goodConfig(), choices());
    // The row gives only an object name. If no line edit has it, the widget must be the multi-line
    // description, and field() aborts when that is not found either.
    if (auto *line = dialog.findChild<QLineEdit *>(widget))
        line->setText(typed);
    else
        field<QPlainTextEdit>(dialog, qPrintable(widget))->setPlainText(typed);
    // Read without pressing OK: stationConfig() reflects the current content of the fields.
    QCOMPARE(dialog.stationConfig().value(key), stored);
}

void TestStation::operatorListStored_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QStringList>("operators");
    QTest::addColumn<QStringList>("stored");

    QTest::newRow("list kept in order") << "OE3KAB" << QStringList{"OE3XYZ", "OE1ABC"}
                                        << QStringList{"OE3XYZ", "OE1ABC"};
    QTest::newRow("empty list: the station") << "OE3KAB" << QStringList{} << QStringList{"OE3KAB"};
    // The call is first brought into stored form, "OE3KAB/P", and then cut at the slash, which
    // leaves "OE3KAB" as the only operator.
    QTest::newRow("empty list: up to the slash") << "oe3kab-p" << QStringList{} << QStringList{"OE3KAB"};
    QTest::newRow("empty list: prefix call") << "DL/OE3KAB" << QStringList{} << QStringList{"DL"};
    // Entries that are empty or blank are dropped before the list is tested for being empty, so
    // the station's call takes their place.
    QTest::newRow("empty entries do not count") << "OE3KAB" << QStringList{"", " "} << QStringList{"OE3KAB"};
}

void TestStation::operatorListStored()
{
    QFETCH(QString, call);
    QFETCH(QStringList, operators);
    QFETCH(QStringList, stored);

    ConfigDict config = goodConfig();
    config.set(QStringLiteral("Stationcall"), call);
    config.set(QStringLiteral("Operatorlist"), operators);
    Dialog_StationSettings dialog(config, choices());
    QCOMPARE(dialog.stationConfig().list(QStringLiteral("Operatorlist")), stored);
}

// A stored value the dialog cannot show leaves that one field empty or at its
// first choice (which OK then stores); every other field is still filled.
void TestStation::unshowableValue_data()
{
    // Each row damages one key of the good configuration. "stored" is what OK would then write for
    // it: the first entry of a box, an empty text, or the untouched default of the widget.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("bad"); // invalid: the key is missing
    QTest::addColumn<QVariant>("stored");

    QTest::newRow("district not in table") << "Mydistrict" << QVariant("AM") << QVariant("BA");
    QTest::newRow("district missing") << "Mydistrict" << QVariant() << QVariant("BA");
    QTest::newRow("unknown category") << "Category" << QVariant("QRP") << QVariant("SSB");
    QTest::newRow("unknown power") << "Power" << QVariant("1 kW") << QVariant("Low-Power bis 100 W");
    QTest::newRow("unknown gender") << "Gender" << QVariant("XY") << QVariant("OM");
    // The stored form is yyyy-MM-dd, so this text is not read as a date. The field then stays at
    // 2000-01-01, the date a new QDateEdit starts with.
    QTest::newRow("licence date no date") << "Licencedate" << QVariant("28.02.2022") << QVariant("2000-01-01");
    QTest::newRow("flag no flag") << "OffgridTrue" << QVariant("ja") << QVariant("False");
    // The plain string is not taken over as an entry. The list stays empty and the station's call
    // "OE3KAB/P", cut at the slash, is stored, which happens to be the same text.
    QTest::newRow("operators not a list") << "Operatorlist" << QVariant("OE3KAB") << QVariant(QStringList{"OE3KAB"});
    QTest::newRow("call missing") << "Stationcall" << QVariant() << QVariant("");
    QTest::newRow("name missing") << "Name" << QVariant() << QVariant("");
    QTest::newRow("description a list") << "Stationdescription" << QVariant(QStringList{"a", "b"}) << QVariant("");
}

void TestStation::unshowableValue()
{
    QFETCH(QString, key);
    QFETCH(QVariant, bad);
    QFETCH(QVariant, stored);

    Dialog_StationSettings dialog(goodConfig(key, bad), choices());
    // Exactly this one key may be reported; a second entry would mean that the bad value had
    // disturbed another field.
    QCOMPARE(dialog.fillProblems(), QStringList{key});

    const ConfigDict good = goodConfig();
    const ConfigDict result = dialog.stationConfig();
    // Compares every other key with the undamaged configuration, to show that filling goes on
    // after the bad value.
    for (const QString &other : good.keys()) {
        if (other != key)
            QCOMPARE(result.raw(other), good.raw(other));
    }
    QCOMPARE(result.raw(key), stored);
}

// The first start's configuration in a contest whose table lacks its "AM".
void TestStation::freshConfigWithoutItsDistrict()
{
    Dialog_StationSettings dialog(stationconfig::freshConfig(), choices());
    // The fresh configuration names a district that districts() does not contain. It is reported
    // like any other value that cannot be shown, and the box goes to its first entry.
    QCOMPARE(dialog.fillProblems(), QStringList{"Mydistrict"});
    QCOMPARE(field<QComboBox>(dialog, "comboBox_Exchange")->currentIndex(), 0);
    QCOMPARE(field<QLineEdit>(dialog, "lineEdit_Stationcall")->text(), QStringLiteral("OE"));
    QCOMPARE(field<QLineEdit>(dialog, "lineEdit_Locator")->text(), QStringLiteral("JN00AA"));
    QCOMPARE(field<QComboBox>(dialog, "comboBox_Power")->currentText(), QStringLiteral("Low-Power bis 100 W"));
    QVERIFY(!okOf(dialog)->isEnabled()); // "OE" is no call sign yet
}

void TestStation::okButton_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("category");
    QTest::addColumn<int>("licenceDaysBack");
    QTest::addColumn<bool>("okEnabled");
    QTest::addColumn<bool>("callOrange");
    QTest::addColumn<bool>("licenceOrange");

    // At 2000 days the licence is far beyond the limit, yet OK is enabled: the date only counts in
    // the category "Newcomer".
    QTest::newRow("valid") << "OE3KAB" << "SSB" << 2000 << true << false << false;
    QTest::newRow("pattern inside other text") << "DIE OE3KAB X" << "SSB" << 2000 << true << false << false;
    QTest::newRow("empty call") << "" << "SSB" << 0 << false << true << false;
    QTest::newRow("prefix only") << "OE" << "SSB" << 0 << false << true << false;
    QTest::newRow("newcomer 1095 days") << "OE3KAB" << "Newcomer" << 1095 << true << false << false;
    QTest::newRow("newcomer 1096 days") << "OE3KAB" << "Newcomer" << 1096 << false << false << true;
    // The two checks are separate. The licence date is fine and not marked, but the call alone is
    // enough to lock OK.
    QTest::newRow("newcomer, bad call") << "OE" << "Newcomer" << 10 << false << true << false;
}

void TestStation::okButton()
{
    QFETCH(QString, call);
    QFETCH(QString, category);
    QFETCH(int, licenceDaysBack);
    QFETCH(bool, okEnabled);
    QFETCH(bool, callOrange);
    QFETCH(bool, licenceOrange);

    ConfigDict config = goodConfig();
    config.set(QStringLiteral("Stationcall"), call);
    config.set(QStringLiteral("Category"), category);
    // Counted from today because the dialog is given no reference day, unlike licenceDateValid().
    // The text must have the stored form, or the field would keep its default date instead.
    config.set(QStringLiteral("Licencedate"),
               QDate::currentDate().addDays(-licenceDaysBack).toString(QStringLiteral("yyyy-MM-dd")));
    Dialog_StationSettings dialog(config, choices());

    QCOMPARE(okOf(dialog)->isEnabled(), okEnabled);
    QCOMPARE(isOrange(field<QLineEdit>(dialog, "lineEdit_Stationcall")), callOrange);
    auto *licence = field<QDateEdit>(dialog, "dateEdit_Licencedate");
    // This dialog is never shown, so isVisible() would be false in every row; isHidden() tells
    // whether the dialog itself hid the field. The label has to follow the field.
    QCOMPARE(licence->isHidden(), category != QLatin1String("Newcomer"));
    QCOMPARE(field<QLabel>(dialog, "label_Licencedate")->isHidden(), licence->isHidden());
    // Outside "Newcomer" the field is hidden and its colour is of no concern, so licenceOrange is
    // compared only when it can be seen.
    if (!licence->isHidden())
        QCOMPARE(isOrange(licence), licenceOrange);
}

// The checks run while the operator edits, and OK follows them.
void TestStation::checksFollowEdits()
{
    Dialog_StationSettings dialog(goodConfig(), choices());
    // Needed for the isVisible() checks further down, which are false for the children of a dialog
    // that is not shown.
    dialog.show();
    auto *call = field<QLineEdit>(dialog, "lineEdit_Stationcall");
    auto *locator = field<QLineEdit>(dialog, "lineEdit_Locator");
    auto *category = field<QComboBox>(dialog, "comboBox_Category");
    auto *licence = field<QDateEdit>(dialog, "dateEdit_Licencedate");
    QPushButton *ok = okOf(dialog);
    QVERIFY(ok->isEnabled());

    call->clear();
    QVERIFY(!ok->isEnabled());
    // Typed key by key, so the conversion runs on each change: the dash is already a slash when
    // the next letters arrive. "DL/" alone is no call sign yet.
    QTest::keyClicks(call, QStringLiteral("dl-"));
    QCOMPARE(call->text(), QStringLiteral("DL/"));
    QVERIFY(isOrange(call));
    // The text becomes valid with the last key: in "DL/OE3K" a letter now follows the digit, so
    // the mark goes and OK is released.
    QTest::keyClicks(call, QStringLiteral("oe3k"));
    QCOMPARE(call->text(), QStringLiteral("DL/OE3K"));
    QVERIFY(!isOrange(call));
    QVERIFY(ok->isEnabled());

    locator->setText(QStringLiteral("JN8"));
    QVERIFY(isOrange(locator));
    QVERIFY(ok->isEnabled()); // the locator does not hold OK back

    // Set while the field is still hidden. Choosing "Newcomer" afterwards must check the date
    // already there, without waiting for another edit of it.
    licence->setDate(QDate::currentDate().addDays(-1096));
    category->setCurrentText(QStringLiteral("Newcomer"));
    QVERIFY(licence->isVisible());
    QVERIFY(!ok->isEnabled());
    licence->setDate(QDate::currentDate().addDays(-1095));
    QVERIFY(ok->isEnabled());
    licence->setDate(QDate::currentDate().addDays(-1096));
    QVERIFY(!ok->isEnabled());
    // The date is still 1096 days old here. Leaving the category alone must release OK again.
    category->setCurrentText(QStringLiteral("CW"));
    QVERIFY(!licence->isVisible());
    QVERIFY(ok->isEnabled());

    // fixing the licence date must not release OK while the call is bad
    category->setCurrentText(QStringLiteral("Newcomer"));
    // Now the call is bad while the date becomes good. OK has to depend on both checks together
    // and not on whichever ran last.
    call->setText(QStringLiteral("OE"));
    licence->setDate(QDate::currentDate());
    QVERIFY(!ok->isEnabled());
}

// Every row starts from the two operators of goodConfig(). "list" is the stored list afterwards,
// so a refused entry must leave it as it was.
void TestStation::addOperator_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("added");
    QTest::addColumn<QStringList>("list");

    // The new call is put into capitals and appended at the end.
    QTest::newRow("new call in capitals") << "oe1abc" << true << QStringList{"OE3KAB", "OE1ÄÖ", "OE1ABC"};
    QTest::newRow("already there, other case") << "oe3kab" << false << QStringList{"OE3KAB", "OE1ÄÖ"};
    QTest::newRow("umlaut entry in other case") << "oe1äö" << false << QStringList{"OE3KAB", "OE1ÄÖ"};
    QTest::newRow("no call sign") << "Hallo" << false << QStringList{"OE3KAB", "OE1ÄÖ"};
    QTest::newRow("empty") << "" << false << QStringList{"OE3KAB", "OE1ÄÖ"};
}

void TestStation::addOperator()
{
    QFETCH(QString, typed);
    QFETCH(bool, added);
    QFETCH(QStringList, list);

    Dialog_StationSettings dialog(goodConfig(), choices());
    QCOMPARE(dialog.addOperator(typed), added);
    // Compared for refused entries as well: returning false is not enough, the list must be
    // unchanged too.
    QCOMPARE(dialog.stationConfig().list(QStringLiteral("Operatorlist")), list);
}

void TestStation::removeOperators()
{
    ConfigDict config = goodConfig();
    config.set(QStringLiteral("Operatorlist"), QStringList{"OE3KAB", "OE1ABC", "OE3XYZ"});
    // The logged operator is given in small letters while the list holds "OE3KAB", so the two have
    // to be matched regardless of case.
    Dialog_StationSettings dialog(config, choices({"oe3kab"}));
    auto *list = field<QListWidget>(dialog, "listWidget_Operators");
    list->selectAll();

    // Returns the entries that had to stay because they are in the log. Of the three selected,
    // "OE1ABC" and "OE3XYZ" are removed and "OE3KAB" is both reported and kept.
    QCOMPARE(dialog.removeSelectedOperators(), QStringList{"OE3KAB"});
    QCOMPARE(dialog.stationConfig().list(QStringLiteral("Operatorlist")), QStringList{"OE3KAB"});
}

void TestStation::manualEntryDialog_data()
{
    QTest::addColumn<QString>("contestDate");
    QTest::addColumn<QString>("shown");

    QTest::newRow("stored date") << "2023-09-16" << "2023-09-16";
    // Only the form yyyy-MM-dd is understood; other text, like an empty one, is replaced by the
    // current day. That day is taken in UTC, which around midnight can differ from the local date.
    QTest::newRow("not a date: today") << "16.09.2023"
                                       << QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate);
    QTest::newRow("empty: today") << "" << QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate);
}

void TestStation::manualEntryDialog()
{
    QFETCH(QString, contestDate);
    QFETCH(QString, shown);

    Dialog_Init_Customdateentry dialog(contestDate);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Nachträgliche Logeingabe - Einstellungen"));
    QCOMPARE(dialog.contestDate(), shown);
    QCOMPARE(dialog.secondsIncrement(), 5);

    auto *seconds = field<QSpinBox>(dialog, "spinBox_SecondsIncrement");
    // The spin box limits what it is given to its range of 5 to 300 seconds: 1 becomes 5 and 1000
    // becomes 300.
    seconds->setValue(1);
    QCOMPARE(dialog.secondsIncrement(), 5);
    seconds->setValue(1000);
    QCOMPARE(dialog.secondsIncrement(), 300);

    // A leap day, to see that the chosen date comes back exactly in the stored form. The increment
    // must also survive OK unchanged.
    field<QDateEdit>(dialog, "dateEdit_Contestdate")->setDate(QDate(2024, 2, 29));
    okOf(dialog)->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.contestDate(), QStringLiteral("2024-02-29"));
    QCOMPARE(dialog.secondsIncrement(), 300);
}

// "key" is the configuration entry from which the station's own exchange is taken, and "tables"
// tells whether the state tables are shown. Both depend on the contest name together with the
// exchange name.
void TestStation::ownExchangeDisplay_data()
{
    QTest::addColumn<QString>("contest");
    QTest::addColumn<QString>("exchangeName");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("tables");
    QTest::newRow("standard") << "TIRQ 80/40m" << "Bezirk" << "Mydistrict" << true;
    QTest::newRow("KORVA with districts") << "KORVA 80/40m" << "Bezirk" << "QTH" << true;
    // Neither part is enough alone: KORVA with "Bezirk" keeps the tables but reads "QTH", and
    // postal codes in another contest keep the tables as well. Only the two together turn the
    // tables off.
    QTest::newRow("KORVA postal codes") << "KORVA 80/40m Postleitzahl" << "Postleitzahl" << "Mydistrict" << false;
    QTest::newRow("postal codes elsewhere") << "PELM 2m/70cm" << "Postleitzahl" << "Mydistrict" << true;
}

void TestStation::ownExchangeDisplay()
{
    QFETCH(QString, contest);
    QFETCH(QString, exchangeName);
    QFETCH(QString, key);
    QFETCH(bool, tables);
    const station::OwnExchangeDisplay display = station::ownExchangeDisplay(contest, exchangeName);
    QCOMPARE(display.configKey, key);
    QCOMPARE(display.showStateTables, tables);
}

QTB_TEST_MAIN(TestStation)
#include "tst_station.moc"
