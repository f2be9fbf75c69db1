/*
 * Drives three dialogs through their own widgets and compares texts, ranges, styles and results.
 * QtTest calls each slot ending in _data first and then runs the slot of the same name once per
 * row of that table. Dialogs live on the stack and are not run with exec(): a button click or
 * accept() sets the result, which is read straight afterwards. Widgets are looked up by object
 * name, so a renamed widget in a dialog shows up here as a failure.
 */
#include "TestSupport.h"

#include "ui/dialogs/ColourDialog.h"
#include "ui/dialogs/UserDeleteAllDialog.h"
#include "ui/dialogs/UserEditQSOTime.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

// The storage form, without colons in the time; the dialog shows the same moment as "2023-02-28
// 07:15:02". Its one-digit parts (month 2, hour 7, second 2) also show whether leading zeros
// survive.
const QString Stored = QStringLiteral("2023-02-28 071502");

// Takes the short field name, so "day" finds spinBox_day. The result is never null, because a
// missing box ends the whole test program, and callers use it unchecked.
QSpinBox *field(const QDialog &dialog, const QString &name)
{
    auto *box = dialog.findChild<QSpinBox *>(QStringLiteral("spinBox_") + name);
    if (!box)
        qFatal("missing spin box %s", qPrintable(name));
    return box;
}

QString labelText(const QDialog &dialog, const QString &objectName)
{
    // A missing label yields a marker text instead of a null access, so the comparison in the
    // caller fails and prints the label's name.
    const auto *label = dialog.findChild<QLabel *>(objectName);
    return label ? label->text() : QStringLiteral("<missing %1>").arg(objectName);
}

} // namespace

// The class is declared in a .cpp file, so its moc output has to be included at the end of this
// file.
class TestEditDialogs : public QObject {
    Q_OBJECT

private slots:
    void timeFields_data();
    void timeFields();
    void timeDialogTexts();
    void timeChange_data();
    void timeChange();
    void timeCancelKeepsStamp();

    void deleteAllDialog_data();
    void deleteAllDialog();
    void safetyCode_data();
    void safetyCode();
    void safetyCodeTypedAndErased();

    void colourDialog();
};

void TestEditDialogs::timeFields_data()
{
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("preset");

    // Presets are the numbers behind the stamp's digits: the "07" in 071502 has to arrive as 7.
    QTest::newRow("year") << Stored << "year" << 2000 << 9999 << 2023;
    QTest::newRow("month") << Stored << "month" << 1 << 12 << 2;
    QTest::newRow("day") << Stored << "day" << 1 << 31 << 28;
    QTest::newRow("hour") << Stored << "hour" << 0 << 23 << 7;
    QTest::newRow("minute") << Stored << "minute" << 0 << 59 << 15;
    QTest::newRow("second") << Stored << "second" << 0 << 59 << 2;
    // Here the preset equals the upper limit, so a maximum of 58 would already fail.
    QTest::newRow("end of year") << "2024-12-31 235959" << "second" << 0 << 59 << 59;
    // a broken stamp must not crash the dialog: the field clamps to its range
    QTest::newRow("broken year") << "garbage" << "year" << 2000 << 9999 << 2000;
}

void TestEditDialogs::timeFields()
{
    QFETCH(QString, stamp);
    QFETCH(QString, name);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, preset);

    UserEditQSOTime dialog(stamp);
    const QSpinBox *box = field(dialog, name);
    QCOMPARE(box->minimum(), minimum);
    QCOMPARE(box->maximum(), maximum);
    QCOMPARE(box->value(), preset);
}

void TestEditDialogs::timeDialogTexts()
{
    UserEditQSOTime dialog(Stored);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("QSO Datum und Zeit bearbeiten"));

    // top to bottom as the operator reads them
    QStringList texts;
    dialog.adjustSize(); // lays out the widgets so their positions mean something
    QList<QLabel *> labels = dialog.findChildren<QLabel *>();
    // mapTo() converts each label's position into dialog coordinates, whichever widget is its
    // parent. The order of findChildren() says nothing about the screen. Labels at the same height
    // would have no fixed order here, so the list below relies on one label per row.
    std::sort(labels.begin(), labels.end(), [&](QLabel *a, QLabel *b) {
        return a->mapTo(&dialog, QPoint()).y() < b->mapTo(&dialog, QPoint()).y();
    });
    for (const QLabel *label : labels)
        texts << label->text();
    // Both stamps read the same because nothing has been edited yet. The blank after "Neuer
    // Zeitstempel:" belongs to the expected text.
    QCOMPARE(texts, QStringList({"Aktueller Zeitstempel:", "2023-02-28 07:15:02", "Neuer Zeitstempel: ",
                                 "2023-02-28 07:15:02", "Jahr-Monat-Tag Stunde:Minute:Sekunde"}));

    for (const QString &name : QStringList{"label_currenttimestamp", "label_newtimestamp"}) {
        const QFont font = dialog.findChild<QLabel *>(name)->font();
        QCOMPARE(font.family(), QStringLiteral("Consolas"));
        QCOMPARE(font.pointSize(), 14);
    }

    // the six fields sit in one row below the texts, in date-then-time order
    int lastX = -1;
    for (const QString &name : QStringList{"year", "month", "day", "hour", "minute", "second"}) {
        const QPoint at = field(dialog, name)->mapTo(&dialog, QPoint());
        // Starting from -1 lets the first field sit at x = 0; from then on each field must start
        // further right than the one before it.
        QVERIFY2(at.x() > lastX, qPrintable(name));
        // The labels were sorted by height above, so the last one is the lowest and one comparison
        // covers them all.
        QVERIFY(at.y() > labels.last()->mapTo(&dialog, QPoint()).y());
        lastX = at.x();
    }
}

void TestEditDialogs::timeChange_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");

    // no calendar check: the operator's 31 February is kept as typed
    QTest::newRow("day 31 in February") << "day" << 31 << "2023-02-31 07:15:02" << "2023-02-31 071502";
    QTest::newRow("month one digit") << "month" << 1 << "2023-01-28 07:15:02" << "2023-01-28 071502";
    QTest::newRow("hour zero") << "hour" << 0 << "2023-02-28 00:15:02" << "2023-02-28 001502";
    QTest::newRow("minute one digit") << "minute" << 5 << "2023-02-28 07:05:02" << "2023-02-28 070502";
    QTest::newRow("second two digits") << "second" << 59 << "2023-02-28 07:15:59" << "2023-02-28 071559";
    QTest::newRow("year") << "year" << 2000 << "2000-02-28 07:15:02" << "2000-02-28 071502";
    // The spin box cuts 13 down to its maximum of 12, so label and stamp both show December.
    QTest::newRow("out of range clamps") << "month" << 13 << "2023-12-28 07:15:02" << "2023-12-28 071502";
}

void TestEditDialogs::timeChange()
{
    QFETCH(QString, name);
    QFETCH(int, value);
    QFETCH(QString, shown);
    QFETCH(QString, stored);

    UserEditQSOTime dialog(Stored);
    // Setting the value is enough to refresh the new stamp; the current stamp must go on showing
    // the original.
    field(dialog, name)->setValue(value);
    QCOMPARE(labelText(dialog, QStringLiteral("label_newtimestamp")), shown);
    QCOMPARE(dialog.newTimestamp(), shown);
    QCOMPARE(labelText(dialog, QStringLiteral("label_currenttimestamp")), QStringLiteral("2023-02-28 07:15:02"));

    // The click runs its handlers before it returns, so the result can be read on the next line
    // without an event loop.
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.storedTimestamp(), stored);
}

void TestEditDialogs::timeCancelKeepsStamp()
{
    UserEditQSOTime dialog(Stored);
    field(dialog, QStringLiteral("day"))->setValue(31);
    field(dialog, QStringLiteral("hour"))->setValue(23);
    // The preview follows the edits at once, even to 31 February. Only the stored stamp falls back
    // to the original on Cancel, as checked below.
    QCOMPARE(dialog.newTimestamp(), QStringLiteral("2023-02-31 23:15:02"));
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(dialog.storedTimestamp(), Stored);

    // OK without a change gives the stored stamp back unchanged
    UserEditQSOTime unchanged(Stored);
    unchanged.accept();
    QCOMPARE(unchanged.storedTimestamp(), Stored);
}

void TestEditDialogs::deleteAllDialog_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    // A null message makes the dialog show its own question; the next row's text takes the place
    // of that question.
    QTest::newRow("no message") << QString() << "Wirklich alle QSO löschen?";
    QTest::newRow("folder change") << "Wechsel in Ordner /home/op/Logs/" << "Wechsel in Ordner /home/op/Logs/";
}

void TestEditDialogs::deleteAllDialog()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);

    UserDeleteAllDialog dialog(message);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("ACHTUNG: Wirklich alle QSO löschen ?"));
    QCOMPARE(labelText(dialog, QStringLiteral("label_info")),
             QStringLiteral("Info: Der aktuelle Stand wird automatisch im Ordner /Autosave gespeichert."));
    QCOMPARE(labelText(dialog, QStringLiteral("label_message")), shown);
    QCOMPARE(labelText(dialog, QStringLiteral("label_hint1")),
             QStringLiteral("Zur Bestätigung bitte 'OK' (in Großbuchstaben) "));
    QCOMPARE(labelText(dialog, QStringLiteral("label_hint2")),
             QStringLiteral("eingeben und dann den OK Knopf drücken"));

    const QLabel *icon = dialog.findChild<QLabel *>(QStringLiteral("label_icon"));
    QVERIFY(icon);
    QVERIFY(!icon->pixmap().isNull());
    // The size is compared after dividing by the device pixel ratio: a 128 x 128 pixmap with ratio
    // 2 also counts as 64 x 64.
    QCOMPARE(icon->pixmap().deviceIndependentSize().toSize(), QSize(64, 64));

    QLineEdit *code = dialog.findChild<QLineEdit *>(QStringLiteral("lineEdit_safetycode"));
    // The accessor and the object name must lead to the same widget, since the tests below use
    // only the accessor.
    QCOMPARE(code, dialog.safetyCodeField());
    QCOMPARE(code->styleSheet(), QStringLiteral("QLineEdit{background : lightyellow;}"));
    QVERIFY(!dialog.okButton()->isEnabled());
    QCOMPARE(dialog.okButton(), dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok));

    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // This asks for the dialog's own focus child, which does not depend on the window being the
    // active one.
    QCOMPARE(dialog.focusWidget(), code);
}

void TestEditDialogs::safetyCode_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("valid");

    // Only the exact two capitals pass. Blanks are not trimmed and case is not folded, so "OK "
    // and "Ok" are both refused.
    QTest::newRow("OK") << "OK" << true;
    QTest::newRow("lower case") << "ok" << false;
    QTest::newRow("mixed case") << "Ok" << false;
    QTest::newRow("trailing blank") << "OK " << false;
    QTest::newRow("leading blank") << " OK" << false;
    QTest::newRow("blank inside") << "O K" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("more") << "OKK" << false;
    QTest::newRow("zero for O") << "0K" << false;
}

void TestEditDialogs::safetyCode()
{
    QFETCH(QString, typed);
    QFETCH(bool, valid);

    // The static check is tested on its own first, then the same text goes through the field key
    // by key.
    QCOMPARE(UserDeleteAllDialog::isSafetyCode(typed), valid);

    UserDeleteAllDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClicks(dialog.safetyCodeField(), typed);
    // The field keeps what was typed, blanks and small letters included: a wrong code is refused,
    // not corrected.
    QCOMPARE(dialog.safetyCodeField()->text(), typed);
    QCOMPARE(dialog.okButton()->isEnabled(), valid);
    QCOMPARE(dialog.safetyCodeField()->styleSheet(),
             valid ? QStringLiteral("QLineEdit{background : lightgreen;}")
                   : QStringLiteral("QLineEdit{background : lightyellow;}"));

    // Return must not empty the log while the code is wrong
    QTest::keyClick(dialog.safetyCodeField(), Qt::Key_Return);
    // Rejected is also the value a dialog starts with, so for a wrong code this shows that Return
    // did not accept, not that the dialog closed.
    QCOMPARE(dialog.result(), valid ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(dialog.confirmed(), valid);
}

void TestEditDialogs::safetyCodeTypedAndErased()
{
    UserDeleteAllDialog dialog;
    QLineEdit *code = dialog.safetyCodeField();
    QTest::keyClicks(code, QStringLiteral("OK"));
    QVERIFY(dialog.okButton()->isEnabled());
    // Backspace leaves "O", so the button has to be disabled again and the colour has to go back
    // to yellow.
    QTest::keyClick(code, Qt::Key_Backspace);
    QVERIFY(!dialog.okButton()->isEnabled());
    QCOMPARE(code->styleSheet(), QStringLiteral("QLineEdit{background : lightyellow;}"));

    // accepting some other way than OK does not count as confirmed
    dialog.accept();
    QVERIFY(!dialog.confirmed());
}

void TestEditDialogs::colourDialog()
{
    // Colours are addressed by position from 0: index 1 is "#AAFF80" and index 2 is "#F38C8C".
    Dialog_Set_Colours dialog({"#80FFFF", "#AAFF80", "#F38C8C"});
    QCOMPARE(dialog.windowTitle(), QString("Farben für Karte und Statistik definieren"));
    QCOMPARE(dialog.colourButton(2)->text(), QString("Beide"));
    // Small letters go in and capitals come out: "#12ab3c" is returned as "#12AB3C", and the
    // button's style sheet uses that form too.
    dialog.setColour(1, QColor("#12ab3c"));
    dialog.setColour(2, QColor()); // a cancelled picker
    // The invalid colour must leave index 2 at "#F38C8C", and index 0 was not touched at all.
    QCOMPARE(dialog.colours(), (QStringList{"#80FFFF", "#12AB3C", "#F38C8C"}));
    QCOMPARE(dialog.colourButton(1)->styleSheet(), QString("QPushButton {background : #12AB3C}"));
}

QTB_TEST_MAIN(TestEditDialogs)
#include "tst_editdialogs.moc"
