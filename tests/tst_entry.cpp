/*
 * Types contacts into the entry fields of a real main window and checks what reaches the log, the
 * labels and the keyboard focus. Before each test init builds a new application folder and a
 * window on it, and cleanup destroys that window, so contacts and field contents do not carry
 * over. Input goes in as key clicks where cleaning and focus matter, or is set directly where only
 * the logging step counts. Results are read back from the window's own members, mainly QSOdict and
 * the widgets behind ui(). A test with a matching _data slot runs once per row of that table.
 */
#include "TestSupport.h"

#include "app/Quillontrabeck.h"
#include "log/EntryRules.h"
#include "ui_window.h"

namespace {
// Entries come back in display order, so a whole list can be compared in one step, order included.
QStringList listItems(QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}
} // namespace

// Qt Test calls init and cleanup around each data row as well, so the rows of a table cannot
// influence each other.
class TestEntry : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::AppDir> m_appDir;
    // Declared after m_appDir and therefore destroyed before it: the window must not outlive the
    // folder it works in.
    std::unique_ptr<Quillontrabeck> m_window;

    // The reference belongs to the current window and is valid only between init and cleanup.
    Ui::MainWindow &ui() { return *m_window->ui; }

    // Fills both fields the way an operator would, but does not log. The call field is cleared
    // first because it holds "OE" when ready for a contact; typing "OE3ABC" behind that would give
    // "OEOE3ABC".
    void typeContact(const QString &call, const QString &exchange)
    {
        ui().lineEdit_Othercall->clear();
        QTest::keyClicks(ui().lineEdit_Othercall, call);
        // Cleared after the call is typed, not before: a call that is already in the log fills in
        // its exchange, and the typed text would be added to that.
        ui().lineEdit_districtdirect->clear();
        QTest::keyClicks(ui().lineEdit_districtdirect, exchange);
    }

private slots:
    void init()
    {
        // Preferences left by an earlier test would otherwise be picked up when the window is
        // built.
        testsupport::clearPreferences();
        m_appDir = std::make_unique<testsupport::AppDir>();
        m_window = std::make_unique<Quillontrabeck>();
        // the restore the program runs one second after start, before anything is logged
        m_window->singleshottimer->stop();
        // With the timer stopped and the restore called by hand, it cannot run a second later in
        // the middle of a test.
        m_window->load_autosave();
        m_window->show();
        m_window->activateWindow();
        // hasFocus() is true only inside the active window, so the focus checks depend on this
        // wait.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }
    // The folder stays until the next init replaces it, so the window can still use it while
    // closing down.
    void cleanup() { m_window.reset(); }

    // Each row gives the text already in the field, the cursor position, the keys typed there and
    // the text expected afterwards.
    void callsignCleaning_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::newRow("capitals and slash") << "" << 0 << "oe3abc-p" << "OE3ABC/P";
        QTest::newRow("not allowed dropped") << "" << 0 << "oe3.a,b*c" << "OE3ABC";
        // The cursor stands at 2, directly before the "?", so the "3" takes its place instead of
        // being inserted.
        QTest::newRow("typing over ?") << "OE?ABC" << 2 << "3" << "OE3ABC";
        // The cursor stands at 6, the end of the text, so the "?" at position 2 is not touched.
        QTest::newRow("? elsewhere stays") << "OE?ABC" << 6 << "D" << "OE?ABCD";
        // 29 characters are typed. "OE3" plus the 21 letters A to U make 24, and the last five, V
        // to Z, are dropped.
        QTest::newRow("24 characters at most") << "" << 0 << "OE3ABCDEFGHIJKLMNOPQRSTUVWXYZ" << "OE3ABCDEFGHIJKLMNOPQRSTU";
    }
    void callsignCleaning()
    {
        QFETCH(QString, start);
        QFETCH(int, cursor);
        QFETCH(QString, typed);
        QFETCH(QString, result);
        ui().lineEdit_Othercall->setText(start);
        // Has to follow setText, which moves the cursor to the end.
        ui().lineEdit_Othercall->setCursorPosition(cursor);
        QTest::keyClicks(ui().lineEdit_Othercall, typed);
        QCOMPARE(ui().lineEdit_Othercall->text(), result);
    }

    // The field already holds "OE", so "1ABC" completes the call. The space does not end up in
    // either text; it moves the focus to the exchange and, typed there, back to the call.
    void spaceMovesBetweenCallAndExchange()
    {
        ui().lineEdit_Othercall->setFocus();
        QTest::keyClicks(ui().lineEdit_Othercall, "1ABC ");
        QCOMPARE(ui().lineEdit_Othercall->text(), QString("OE1ABC"));
        QVERIFY(ui().lineEdit_districtdirect->hasFocus());
        QTest::keyClicks(ui().lineEdit_districtdirect, "am ");
        QCOMPARE(ui().lineEdit_districtdirect->text(), QString("AM"));
        QVERIFY(ui().lineEdit_Othercall->hasFocus());
    }

    // An empty definition keeps the contest the window starts with. The style column is the
    // background colour expected in the caption's style sheet.
    void exchangeCleaning_data()
    {
        QTest::addColumn<QString>("definition");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("style");
        QTest::newRow("standard: letters only") << "" << "am1" << "AM" << "lightgreen";
        // An unknown code is not removed from the field; the caption merely stays white instead of
        // turning green.
        QTest::newRow("standard: unknown code") << "" << "QQ" << "QQ" << "white";
        QTest::newRow("PELM: digits, dash, space") << "PELM_2m_70cm.contest" << "a-1 b" << "A-1 B" << "white";
        QTest::newRow("KORVA: postal code by expression") << "KORVA_Postleitzahl.contest" << "4711" << "4711" << "lightgreen";
        // The "a" is accepted and capitalised, but the text no longer fits the contest's
        // expression, which turns the caption orange.
        QTest::newRow("KORVA: not a postal code") << "KORVA_Postleitzahl.contest" << "47a" << "47A" << "orange";
    }
    void exchangeCleaning()
    {
        QFETCH(QString, definition);
        QFETCH(QString, typed);
        QFETCH(QString, result);
        QFETCH(QString, style);
        // The contest must be switched before typing, because it decides which characters the
        // field keeps and how the text is judged.
        if (!definition.isEmpty())
            QVERIFY(m_window->switchContestByName(definition));
        QTest::keyClicks(ui().lineEdit_districtdirect, typed);
        QCOMPARE(ui().lineEdit_districtdirect->text(), result);
        QVERIFY2(ui().label_qsodist->styleSheet().contains(style), qPrintable(ui().label_qsodist->styleSheet()));
    }

    // An expression that does not compile must count neither as a match nor as a mismatch: the
    // caption stays white and keeps the plain name from execname.
    void brokenExpressionLeavesCaptionNeutral()
    {
        QVERIFY(m_window->switchContestByName("KORVA_Postleitzahl.contest"));
        // Neither the group nor the character class is closed, so the expression is invalid. It is
        // set after the switch so that it replaces the one in use for this contest.
        m_window->execregex = "([0-9";
        QTest::keyClicks(ui().lineEdit_districtdirect, "1234");
        QCOMPARE(ui().label_qsodist->styleSheet(), QString("QLabel{background : white;}"));
        QCOMPARE(ui().label_qsodist->text(), m_window->execname);
    }

    // The lists run downwards through every whole number: 59 to 11 gives 59 - 11 + 1 = 49 entries,
    // 599 to 111 gives 489.
    void reportLists_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("SSB") << "SSB" << 49 << "59" << "11";
        QTest::newRow("CW") << "CW" << 489 << "599" << "111";
    }
    void reportLists()
    {
        QFETCH(QString, mode);
        QFETCH(int, count);
        QFETCH(QString, first);
        QFETCH(QString, last);
        ui().comboBox_QSOmode->setCurrentText(mode);
        for (QComboBox *list : {ui().comboBox_QSORSTS, ui().comboBox_QSORSTR}) {
            const QStringList items = listItems(list);
            QCOMPARE(items.size(), count);
            QCOMPARE(items.first(), first);
            QCOMPARE(items.last(), last);
        }
        QCOMPARE(ui().lineEdit_QSORSTS->text(), first);
        // The bounds 111 and 599 are passed for both modes, yet for SSB the result must equal the
        // list from 59 to 11, so the mode decides the range.
        QCOMPARE(entry::reportList(111, 599, mode), listItems(ui().comboBox_QSORSTR));
    }

    // Follows one contact from the keyboard to the stored record, the list row and the emptied
    // fields, then logs a second one with the keypad.
    void loggingAContact()
    {
        m_window->configdict.set("Contestdate", QDate::currentDate().toString(Qt::ISODate));
        // The lists start at 59 and count down, so index 3 is 56 and index 4 is 55, the two
        // reports expected in the record.
        ui().comboBox_QSORSTS->setCurrentIndex(3);
        ui().comboBox_QSORSTR->setCurrentIndex(4);
        typeContact("OE3ABC", "am");
        QTest::keyClicks(ui().lineEdit_QSOcomment, "Hans \"the\" O'Brien");
        ui().checkBox_QSLrequ->setChecked(true);
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        // The key may take effect only after the event loop has run, so the check is repeated
        // until the contact is there.
        QTRY_COMPARE(m_window->QSOdict.size(), 1);

        // Ids are texts counted from "0"; the second contact below gets "1".
        const QsoRecord record = m_window->QSOdict.value("0");
        QCOMPARE(record.size(), 12);
        QCOMPARE(record.at(qso::Id), QString("0"));
        QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d{6}$").match(record.at(qso::Time)).hasMatch());
        // Takes six neighbouring fields at once, from the call sign to the exchange, and so also
        // depends on their order in the record.
        QCOMPARE(record.mid(qso::Callsign, 6), (QStringList{"OE3ABC", "80", "SSB", "56", "55", "AM"}));
        // Double quotes and the apostrophe are removed from the comment, while letters and spaces
        // stay.
        QCOMPARE(record.at(qso::Comment), QString("Hans the OBrien"));
        QCOMPARE(record.at(qso::Dupe), QString());
        QCOMPARE(record.at(qso::QslRequest), QString("PLS"));

        QCOMPARE(ui().treeWidget->topLevelItemCount(), 1);
        QCOMPARE(ui().treeWidget->topLevelItem(0)->text(2), QString("OE3ABC"));
        // ready for the next contact
        QCOMPARE(ui().lineEdit_Othercall->text(), QString("OE"));
        QVERIFY(ui().lineEdit_QSOcomment->text().isEmpty());
        QVERIFY(!ui().checkBox_QSLrequ->isChecked());
        QVERIFY(ui().lineEdit_districtdirect->text().isEmpty());
        QCOMPARE(ui().comboBox_QSORSTR->currentText(), QString("59"));
        QCOMPARE(ui().comboBox_QSORSTS->currentText(), QString("59")); // the standard contest resets both
        QVERIFY(m_window->last_logged_QSO_time.isValid());

        // the keypad's Enter logs the same way
        typeContact("OE3XYZ", "ba");
        QTest::keyClick(m_window.get(), Qt::Key_Enter, Qt::KeypadModifier);
        QTRY_COMPARE(m_window->QSOdict.size(), 2);
        QCOMPARE(m_window->QSOdict.value("1").at(qso::Callsign), QString("OE3XYZ"));
    }

    // Counterpart to the standard contest, which resets both reports: here the received report
    // returns to the first entry and the sent one stays at index 2.
    void otherContestKeepsSentReport()
    {
        QVERIFY(m_window->switchContestByName("PELM_2m_70cm.contest"));
        ui().comboBox_QSORSTS->setCurrentIndex(2);
        ui().comboBox_QSORSTR->setCurrentIndex(2);
        typeContact("OE3ABC", "ab");
        m_window->QSO_Add_new_contact();
        QCOMPARE(m_window->QSOdict.size(), 1);
        QCOMPARE(ui().comboBox_QSORSTR->currentIndex(), 0);
        QCOMPARE(ui().comboBox_QSORSTS->currentIndex(), 2);
    }

    // The focus column names the field that should receive the focus; empty means that the focus
    // must not move.
    void refusals_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("exchange");
        QTest::addColumn<QString>("focus");
        QTest::newRow("call of 4, exchange of 1") << "OE1A" << "A" << "exchange";
        QTest::newRow("? in the call") << "OE?AB" << "AM" << "call";
        QTest::newRow("call of 3") << "OE1" << "AM" << "";
    }
    void refusals()
    {
        QFETCH(QString, call);
        QFETCH(QString, exchange);
        QFETCH(QString, focus);
        ui().lineEdit_Othercall->setText(call);
        ui().lineEdit_districtdirect->setText(exchange);
        // Parks the focus on a third widget, so that a jump into either field, or no jump, can be
        // told apart.
        ui().pushButton_clear->setFocus();
        m_window->QSO_Add_new_contact();
        QVERIFY(m_window->QSOdict.isEmpty());
        if (focus == "exchange")
            QVERIFY(ui().lineEdit_districtdirect->hasFocus());
        else if (focus == "call")
            QVERIFY(ui().lineEdit_Othercall->hasFocus());
        else
            QVERIFY(ui().pushButton_clear->hasFocus());
    }

    // Typing a logged call fills in its exchange and sets exchangeautoset. One more letter turns
    // the call into "OE3ABCD", which is not in the log, and the filled-in exchange disappears
    // again.
    void exchangeAutoFillAndDupeWarning()
    {
        typeContact("OE3ABC", "am");
        m_window->QSO_Add_new_contact();
        ui().lineEdit_Othercall->clear();
        QTest::keyClicks(ui().lineEdit_Othercall, "OE3ABC");
        QCOMPARE(ui().lineEdit_districtdirect->text(), QString("AM"));
        QVERIFY(m_window->exchangeautoset);
        QTest::keyClicks(ui().lineEdit_Othercall, "D");
        QVERIFY(ui().lineEdit_districtdirect->text().isEmpty());

        // an exchange typed by the operator stays
        ui().lineEdit_Othercall->clear();
        QTest::keyClicks(ui().lineEdit_districtdirect, "ba");
        QTest::keyClicks(ui().lineEdit_Othercall, "OE9ZZZ");
        QCOMPARE(ui().lineEdit_districtdirect->text(), QString("BA"));

        // the scoring keys of the last score decide the duplicate warning
        const QString now = QDateTime::currentDateTimeUtc().toString("yyyy-MM-dd HHmmss");
        // A key is call, mode, band and time segment joined without separators. Setting it by hand
        // makes the contact a duplicate without running the scoring.
        m_window->qso_mode_band_timespan = {"OE3ABCSSB80" + m_window->Utils_Check_QSO_in_Timesegment(now)};
        ui().lineEdit_Othercall->clear();
        QTest::keyClicks(ui().lineEdit_Othercall, "OE3ABC");
        QCOMPARE(ui().label_call_name->text(), QString("DUPE DUPE DUPE"));
        QVERIFY(m_window->isdupe);
        // Changing the band alone must renew the check, with no further key typed in the call
        // field.
        ui().comboBox_QSOband->setCurrentText("40"); // other band: no duplicate
        QVERIFY(!m_window->isdupe);
        QCOMPARE(ui().label_call_name->text(), QString("Rufzeichen"));
    }

    void nameFromCallList()
    {
        const auto &calls = m_window->knownoecalls.calls;
        // Guards the access to index 5 below and fails clearly when the call list was not loaded.
        QVERIFY(calls.size() > 10);
        const QString known = calls.at(5);
        // The name must be found although the list holds the call without "/P".
        ui().lineEdit_Othercall->setText(known + "/P");
        QCOMPARE(ui().label_call_name->text(), m_window->knownoecalls.name(known));
        QVERIFY(ui().label_call_name->styleSheet().contains("lightgreen"));
    }

    // With the system time switched off, the time comes from timeQSO and the date from
    // Contestdate. Each logged contact moves the field on by the increment of 5 seconds, which
    // gives 07:15:00, 07:15:05 and 07:15:10.
    void manualEntryTimes()
    {
        m_window->configdict.set("Contestdate", "2023-05-01");
        ui().action_UseSystemtimeforQSO->setChecked(false);
        m_window->Manual_Logentry_Seconds_Increment = 5;
        ui().timeQSO->setTime(QTime(7, 15, 0));
        for (const char *call : {"OE3AAA", "OE3BBB", "OE3CCC"}) {
            typeContact(call, "am");
            m_window->QSO_Add_new_contact();
        }
        QStringList times;
        for (const QsoRecord &record : m_window->QSOdict.records())
            times << record.at(qso::Time);
        QCOMPARE(times, (QStringList{"2023-05-01 071500", "2023-05-01 071505", "2023-05-01 071510"}));
    }

    void directReportEntry()
    {
        ui().actionRST_directentry->setChecked(true);
        QVERIFY(ui().lineEdit_QSORSTS->isVisible());
        QVERIFY(!ui().comboBox_QSORSTS->isVisible());
        QCOMPARE(m_window->RST_directentry, QString("1"));
        // The report lists hold plain numbers, so "5N9" can reach the record only through the text
        // field.
        ui().lineEdit_QSORSTS->setText("5N9");
        typeContact("OE3ABC", "am");
        m_window->QSO_Add_new_contact();
        QCOMPARE(m_window->QSOdict.value("0").at(qso::RstSent), QString("5N9"));
    }

    // Alt+W resets the call to "OE" and empties the exchange but leaves the comment and the QSL
    // request, unlike logging, which clears those too.
    void wipeKeepsCommentAndQsl()
    {
        typeContact("OE3ABC", "am");
        ui().lineEdit_QSOcomment->setText("keep");
        ui().checkBox_QSLrequ->setChecked(true);
        QTest::keyClick(m_window.get(), Qt::Key_W, Qt::AltModifier);
        QTRY_COMPARE(ui().lineEdit_Othercall->text(), QString("OE"));
        QVERIFY(ui().lineEdit_districtdirect->text().isEmpty());
        QCOMPARE(ui().lineEdit_QSOcomment->text(), QString("keep"));
        QVERIFY(ui().checkBox_QSLrequ->isChecked());
    }
};

QTB_TEST_MAIN(TestEntry)
#include "tst_entry.moc"
