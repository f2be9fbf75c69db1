/*
 * Follows a contact from single keystrokes in the entry tab to the record in the session's log.
 * Each test that needs the panel builds its own Bench, so no log or field content passes from one
 * test to the next. Tests type into the form's widgets or call the panel, then check the fields,
 * the signals caught by spies and the last record. The last tests cover the key table as a plain
 * function and the event filter that applies it to the window.
 */
#include "TestSupport.h"

#include "session/LogSession.h"
#include "ui/EntryPanel.h"
#include "ui/KeyboardFilter.h"
#include "ui_window.h"

#include <QMainWindow>

#include <memory>

// Lets an Action travel in a QVariant, which the test table's action column and the arguments
// recorded by QSignalSpy both need.
Q_DECLARE_METATYPE(keyboard::Action)

namespace {

// Returns the texts in list order, so one comparison checks content, order and count together.
QStringList items(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

QString utcNow()
{
    // Uses the same layout as the log's time field. All parts have a fixed width from year to
    // second, so comparing two such strings as text also compares them in time.
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HHmmss"));
}

// The window form with a session on a fresh application directory and the entry
// panel on its entry tab.
struct Bench {
    // The member order matters. The directory exists before the session that is opened on its path
    // and outlives it, and the panel comes last, so it is destroyed before the form, the window
    // and the session it was built on.
    testsupport::AppDir appDir;
    LogSession session{appDir.path()};
    QMainWindow window;
    Ui::MainWindow form;
    // Held by pointer because the tab it is built on exists only after setupUi() has run in the
    // constructor body.
    std::unique_ptr<EntryPanel> panel;

    // With restored set, the first contact is logged without asking for a restore. Only the
    // restore test passes false.
    explicit Bench(bool restored = true)
    {
        // The session is completely set up before the panel is built on it, as the tests expect
        // the standard contest from the first keystroke.
        session.applyStandardContest();
        session.startup_load_oecalls();
        session.startup_load_defaultdistricts();
        session.load_config();
        if (restored)
            session.markAutosaveRestored();
        form.setupUi(&window);
        form.tabWidget->setCurrentWidget(form.tab_2);
        panel = std::make_unique<EntryPanel>(form.tab_2, session);
    }

    // Focus checks need this, since hasFocus() is false for fields of a window that is not active.
    // Returns false if the window does not become active in time.
    bool showActive()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    // Clearing the call first removes the "OE" prefix, so the call is given in full. The exchange
    // is cleared only after the call is typed, because a worked call fills it in and the typed
    // text would otherwise meet that content.
    void type(const QString &call, const QString &exchange)
    {
        form.lineEdit_Othercall->clear();
        QTest::keyClicks(form.lineEdit_Othercall, call);
        form.lineEdit_districtdirect->clear();
        QTest::keyClicks(form.lineEdit_districtdirect, exchange);
    }

    // Needs at least one record in the log, so callers log a contact first.
    QsoRecord last() const { return session.log().records().last(); }
};

} // namespace

class TestEntryPanel : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this before every test function and every data row, so a setting saved by one
    // cannot change the next.
    void init() { testsupport::clearPreferences(); }

    void callsignCleaning_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("cursorAfter");
        QTest::newRow("capitals, dash as slash") << "" << 0 << "oe3abc-p" << "OE3ABC/P" << 8;
        // Nine characters are typed and three are dropped, so the cursor must end at 6, not 9.
        QTest::newRow("not allowed dropped") << "" << 0 << "oe3.a,b*c" << "OE3ABC" << 6;
        // The cursor stands just before the "?", and the typed 3 takes its place: the text stays
        // six characters long and the cursor moves on to 3.
        QTest::newRow("typing over ?") << "OE?ABC" << 2 << "3" << "OE3ABC" << 3;
        // With the cursor at the end the "?" is not next to be typed over, so the d is appended as
        // a capital.
        QTest::newRow("? elsewhere stays") << "OE?ABC" << 6 << "d" << "OE?ABCD" << 7;
    }
    void callsignCleaning()
    {
        QFETCH(QString, start);
        QFETCH(int, cursor);
        QFETCH(QString, typed);
        QFETCH(QString, result);
        QFETCH(int, cursorAfter);
        Bench bench;
        QSignalSpy edited(bench.panel.get(), &EntryPanel::callsignEdited);
        bench.form.lineEdit_Othercall->setText(start);
        // Must come after setText(), which moves the cursor to the end of the text.
        bench.form.lineEdit_Othercall->setCursorPosition(cursor);
        QTest::keyClicks(bench.form.lineEdit_Othercall, typed);
        QCOMPARE(bench.form.lineEdit_Othercall->text(), result);
        QCOMPARE(bench.form.lineEdit_Othercall->cursorPosition(), cursorAfter);
        // the partial-call dock gets the cleaned text, never the raw one
        QCOMPARE(edited.last().at(0).toString(), result);
    }

    void spaceMovesBetweenCallAndExchange()
    {
        Bench bench;
        QVERIFY(bench.showActive());
        QVERIFY(bench.form.lineEdit_Othercall->hasFocus());
        // The field already holds "OE", so only the rest is typed. The blank does not enter the
        // call but moves the focus.
        QTest::keyClicks(bench.form.lineEdit_Othercall, "1ABC ");
        QCOMPARE(bench.form.lineEdit_Othercall->text(), QString("OE1ABC"));
        QVERIFY(bench.form.lineEdit_districtdirect->hasFocus());
        // The blank works the same way back, and the small letters arrive as capitals.
        QTest::keyClicks(bench.form.lineEdit_districtdirect, "am ");
        QCOMPARE(bench.form.lineEdit_districtdirect->text(), QString("AM"));
        QVERIFY(bench.form.lineEdit_Othercall->hasFocus());
    }

    // A worked call fills in its exchange; the operator, as usual, presses space
    // and types the exchange as heard: it replaces the filled one, never doubles it.
    void typedExchangeReplacesTheFilledOne()
    {
        Bench bench;
        QVERIFY(bench.showActive());
        bench.type("OE1QBS", "AM");
        bench.panel->QSO_Add_new_contact();
        // On another band the same station is a new contact, while its exchange is still known
        // from the first one.
        bench.form.comboBox_QSOband->setCurrentText("40");
        bench.form.lineEdit_Othercall->setFocus();
        // through the window system, as real keys: each goes to the field that has
        // the focus, and the Return shortcut sees them
        for (const char key : QByteArray("1qbs am"))
            QTest::keyClick(bench.window.windowHandle(), key);
        // If the typed text were added to the filled one, this would read "AMAM".
        QCOMPARE(bench.form.lineEdit_districtdirect->text(), QString("AM"));
        QTest::keyClick(bench.window.windowHandle(), Qt::Key_Return);
        QCOMPARE(bench.session.log().size(), 2);
        // "1qbs" went in behind the "OE" prefix that was left after the first contact, which makes
        // OE1QBS again.
        QCOMPARE(bench.last().at(qso::Callsign), QString("OE1QBS"));
        QCOMPARE(bench.last().at(qso::Exchange), QString("AM"));
    }

    void exchangeCaption_data()
    {
        QTest::addColumn<QString>("definition");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("colour");
        // The digit is dropped, and the remaining AM is a known district, so the label turns green
        // and shows its name.
        QTest::newRow("standard: district, letters only") << "" << "am1" << "AM" << "district" << "lightgreen";
        // QQ is made of allowed letters but names no district: the text stays, and the label keeps
        // its caption on white.
        QTest::newRow("standard: unknown code") << "" << "qq" << "QQ" << "Bezirk" << "white";
        QTest::newRow("PELM: digits, dash, space") << "PELM_2m_70cm.contest" << "a-1 b" << "A-1 B" << "Bezirk" << "white";
        // An empty caption column means that the label is expected to show the contest's own
        // exchange name.
        QTest::newRow("KORVA: matches the expression") << "KORVA_Postleitzahl.contest" << "4711" << "4711" << "" << "lightgreen";
        QTest::newRow("KORVA: fails the expression") << "KORVA_Postleitzahl.contest" << "47a" << "47A" << "" << "orange";
    }
    void exchangeCaption()
    {
        QFETCH(QString, definition);
        QFETCH(QString, typed);
        QFETCH(QString, result);
        QFETCH(QString, caption);
        QFETCH(QString, colour);
        Bench bench;
        // With no definition given, the test stays on the standard contest that Bench has applied.
        if (!definition.isEmpty())
            QVERIFY(bench.session.switchContest(definition));
        QTest::keyClicks(bench.form.lineEdit_districtdirect, typed);
        QCOMPARE(bench.form.lineEdit_districtdirect->text(), result);
        // the district's name for a code of the exchange list, otherwise the exchange's name
        const QString shown = caption == "district" ? bench.session.districts().value(result).name
                                                    : caption.isEmpty() ? bench.session.contest().exchangeName : caption;
        // An unknown code would give an empty name, and the comparison below could then pass with
        // an empty label. This check rules that out.
        QVERIFY(!shown.isEmpty());
        QCOMPARE(bench.form.label_qsodist->text(), shown);
        QCOMPARE(bench.form.label_qsodist->styleSheet(), QString("QLabel{background : %1;}").arg(colour));
    }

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
        Bench bench;
        QSignalSpy modeChanged(bench.panel.get(), &EntryPanel::modeChanged);
        // from the other mode, so the selection is a change
        bench.form.comboBox_QSOmode->setCurrentText(mode == "CW" ? "SSB" : "CW");
        bench.form.comboBox_QSOmode->setCurrentText(mode);
        // Looks at the last emission only, because the switch to the other mode just before may
        // have sent one as well.
        QCOMPARE(modeChanged.last().at(0).toString(), mode);
        // Sent and received reports must offer the same list, so both boxes go through the same
        // checks.
        for (QComboBox *list : {bench.form.comboBox_QSORSTS, bench.form.comboBox_QSORSTR}) {
            const QStringList reports = items(list);
            QCOMPARE(reports.size(), count);
            QCOMPARE(reports.first(), first);
            QCOMPARE(reports.last(), last);
        }
        // The text fields for direct entry follow the first report of the new mode as well: 59 in
        // SSB, 599 in CW.
        QCOMPARE(bench.form.lineEdit_QSORSTS->text(), first);
        QCOMPARE(bench.form.lineEdit_QSORSTR->text(), first);
    }

    void contestSwitchRefillsTheTab()
    {
        Bench bench;
        QSignalSpy wiped(bench.panel.get(), &EntryPanel::fieldsWiped);
        // Puts a call into the field so that the wipe caused by the switch has something to
        // remove.
        bench.type("OE3ABC", "");
        // Only the session is told about the new contest; the panel has to follow without being
        // called.
        QVERIFY(bench.session.switchContest("PELM_2m_70cm.contest"));
        QCOMPARE(items(bench.form.comboBox_QSOband), (QStringList{"2m", "70cm"}));
        QCOMPARE(items(bench.form.comboBox_QSOmode), (QStringList{"FM", "SSB", "CW"}));
        QCOMPARE(bench.form.comboBox_QSORSTS->itemText(0), QString("59")); // FM takes two digits
        QCOMPARE(bench.form.lineEdit_QSORSTR->text(), QString("59"));
        QCOMPARE(bench.form.label_qsodist->text(), QString("Bezirk erhalten"));
        QCOMPARE(bench.form.label_myexchange_marker->text(), QString("Akt. Bezirk"));
        QCOMPARE(bench.form.label_exchange_send1->text(), QString("RST-geg."));
        QCOMPARE(bench.form.label_exchange_rec1->text(), QString("RST-erh."));
        QCOMPARE(bench.form.lineEdit_Othercall->text(), QString("OE"));
        QVERIFY(bench.form.lineEdit_districtdirect->text().isEmpty());
        // Bands, modes, reports and captions all change here, yet the wipe must be announced
        // exactly once.
        QCOMPARE(wiped.count(), 1);
    }

    void loggingAContact()
    {
        Bench bench;
        QSignalSpy logged(bench.panel.get(), &EntryPanel::contactLogged);
        bench.panel->fillOperators({"oe1xyz", "", "oe3abc"});
        // Small letters become capitals, and the empty name gets no entry, so three names give two
        // items.
        QCOMPARE(items(bench.form.comboBox_operator), (QStringList{"OE1XYZ", "OE3ABC"}));
        // The list falls from 59, so index 3 is 56 here and index 4 is 55 for the received report;
        // both reappear in the record below.
        bench.form.comboBox_QSORSTS->setCurrentIndex(3);
        bench.form.comboBox_QSORSTR->setCurrentIndex(4);
        bench.type("OE3ABC", "am");
        // Double quotes and the apostrophe must not reach the log: the record holds "Hans the
        // OBrien".
        QTest::keyClicks(bench.form.lineEdit_QSOcomment, "Hans \"the\" O'Brien");
        bench.form.checkBox_QSLrequ->setChecked(true);
        // Taken before and after the click, these two times enclose the logged one, so the test
        // holds even if the second changes in between.
        const QString before = utcNow();
        bench.form.pushButton_logQSO->click();
        const QString after = utcNow();

        QCOMPARE(bench.session.log().size(), 1);
        const QsoRecord record = bench.last();
        // Ids count from 0, so the second contact further down gets 1.
        QCOMPARE(record.at(qso::Id), QString("0"));
        // the clock's UTC time when no time is entered by hand
        QVERIFY2(before <= record.at(qso::Time) && record.at(qso::Time) <= after, qPrintable(record.at(qso::Time)));
        // Compares everything from the call onwards in one go. Band 80 and mode SSB were never
        // chosen: they are what the tab starts with.
        QCOMPARE(record.mid(qso::Callsign),
                 (QStringList{"OE3ABC", "80", "SSB", "56", "55", "AM", "Hans the OBrien", "OE1XYZ", "", "PLS"}));
        QCOMPARE(logged.count(), 1);
        QVERIFY(logged.first().at(0).toDateTime().toString("yyyy-MM-dd HHmmss") >= before);

        // ready for the next contact; the standard contest resets both reports
        QCOMPARE(bench.form.lineEdit_Othercall->text(), QString("OE"));
        QVERIFY(bench.form.lineEdit_QSOcomment->text().isEmpty());
        QVERIFY(!bench.form.checkBox_QSLrequ->isChecked());
        QVERIFY(bench.form.lineEdit_districtdirect->text().isEmpty());
        QCOMPARE(bench.form.label_qsodist->text(), QString("Bezirk"));
        QCOMPARE(bench.form.comboBox_QSORSTR->currentText(), QString("59"));
        QCOMPARE(bench.form.comboBox_QSORSTS->currentText(), QString("59"));

        // direct report entry reads the text fields; the keypad's Enter button logs too
        bench.panel->setDirectReportEntry(true);
        // isHidden() is used because the window is not shown here: isVisible() would be false for
        // both boxes and prove nothing.
        QVERIFY(bench.form.comboBox_QSORSTS->isHidden() && !bench.form.lineEdit_QSORSTS->isHidden());
        bench.type("OE3XYZ", "ba");
        bench.form.lineEdit_QSORSTS->setText("57");
        bench.form.lineEdit_QSORSTR->setText("48");
        bench.form.pushButton_QSO_Enterbuttonhelper->click();
        QCOMPARE(bench.session.log().size(), 2);
        QCOMPARE(bench.last().mid(qso::Id, 1), QStringList{"1"});
        // The reports must come from the text fields, 57 sent and 48 received, although both list
        // boxes were last seen at 59.
        QCOMPARE(bench.last().mid(qso::RstSent, 2), (QStringList{"57", "48"}));
    }

    void otherContestKeepsSentReport()
    {
        Bench bench;
        QVERIFY(bench.session.switchContest("PELM_2m_70cm.contest"));
        // Both boxes are moved away from 0, so that a reset of either one can be seen afterwards.
        bench.form.comboBox_QSORSTS->setCurrentIndex(2);
        bench.form.comboBox_QSORSTR->setCurrentIndex(2);
        bench.type("OE3ABC", "ab");
        bench.panel->QSO_Add_new_contact();
        QCOMPARE(bench.session.log().size(), 1);
        QCOMPARE(bench.form.comboBox_QSORSTR->currentIndex(), 0);
        // Under this contest only the received report goes back to the top of its list; the
        // standard contest resets both.
        QCOMPARE(bench.form.comboBox_QSORSTS->currentIndex(), 2);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("exchange");
        QTest::addColumn<QString>("focus");
        // The call is long enough but the exchange is not, so the focus goes to the exchange
        // field.
        QTest::newRow("call of 4, exchange of 1") << "OE1A" << "A" << "lineEdit_districtdirect";
        // An open "?" blocks logging even though the call has five characters, and the operator is
        // taken back to the call.
        QTest::newRow("? in the call") << "OE?AB" << "AM" << "lineEdit_Othercall";
        // For a call this short the contact is refused without moving the focus, so it stays in
        // the comment field.
        QTest::newRow("call of 3") << "OE1" << "AM" << "lineEdit_QSOcomment";
    }
    void refusals()
    {
        QFETCH(QString, call);
        QFETCH(QString, exchange);
        QFETCH(QString, focus);
        Bench bench;
        QVERIFY(bench.showActive());
        QSignalSpy logged(bench.panel.get(), &EntryPanel::contactLogged);
        bench.type(call, exchange);
        // Starts from a field that neither correction uses, so any move of the focus is visible.
        // The click() call itself does not take the focus.
        bench.form.lineEdit_QSOcomment->setFocus();
        bench.form.pushButton_logQSO->click();
        QVERIFY(bench.session.log().isEmpty());
        QCOMPARE(logged.count(), 0);
        // A refusal keeps the typed call, so the operator can correct it instead of typing it
        // again.
        QCOMPARE(bench.form.lineEdit_Othercall->text(), call);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    }

    void duplicateWarningAndExchangeAutoFill()
    {
        Bench bench;
        bench.type("OE1QBS", "AM");
        bench.panel->QSO_Add_new_contact();
        QCOMPARE(bench.last().at(qso::Dupe), QString());

        // an exchange the operator typed stays when an unknown call follows
        bench.form.lineEdit_districtdirect->setText("BA");
        // After logging, the call field holds "OE", so this makes OE3XYZ, a call that is not in
        // the log.
        QTest::keyClicks(bench.form.lineEdit_Othercall, "3XYZ");
        QCOMPARE(bench.form.lineEdit_districtdirect->text(), QString("BA"));

        // The exchange has to be empty before the known call is typed, since text already standing
        // there is kept.
        bench.form.lineEdit_districtdirect->clear();
        bench.form.lineEdit_Othercall->clear();
        QTest::keyClicks(bench.form.lineEdit_Othercall, "OE1QBS");
        QCOMPARE(bench.form.lineEdit_districtdirect->text(), QString("AM"));
        QCOMPARE(bench.form.label_call_name->text(), QString("DUPE DUPE DUPE"));
        QCOMPARE(bench.form.label_call_name->styleSheet(), QString("QLabel{background : orange;}"));

        // the warning follows the band; the call list names the station instead
        bench.form.comboBox_QSOband->setCurrentText("40");
        // OE1QBS was worked on 80 only, so on 40 the warning goes and the name takes its place.
        // Back on 80 the warning returns without retyping the call.
        QCOMPARE(bench.form.label_call_name->text(), QString("Ulrich Brunnhuber"));
        QCOMPARE(bench.form.label_call_name->styleSheet(), QString("QLabel{background : lightgreen;}"));
        bench.form.comboBox_QSOband->setCurrentText("80");
        QCOMPARE(bench.form.label_call_name->text(), QString("DUPE DUPE DUPE"));

        // one more character is another call: the auto-filled exchange goes again
        QTest::keyClick(bench.form.lineEdit_Othercall, Qt::Key_X);
        // OE1QBSX is not in the log, so the AM that came with OE1QBS must not stay behind for it.
        QVERIFY(bench.form.lineEdit_districtdirect->text().isEmpty());
        QCOMPARE(bench.form.label_call_name->text(), QString("Rufzeichen"));
        QTest::keyClick(bench.form.lineEdit_Othercall, Qt::Key_Backspace);
        QCOMPARE(bench.form.lineEdit_districtdirect->text(), QString("AM"));
        bench.panel->QSO_Add_new_contact();
        // A duplicate is not refused: it is logged and marked in the record.
        QCOMPARE(bench.last().at(qso::Dupe), QString("DUPE"));
    }

    void manualTimeSteps()
    {
        Bench bench;
        bench.session.setConfigValue("Contestdate", "2024-04-27");
        bench.panel->setManualTime(true, 5);
        QVERIFY(bench.form.timeQSO->isEnabled());
        bench.form.timeQSO->setTime(QTime(7, 15, 0));
        // the clock does not move a time entered by hand
        bench.panel->showTime(QDateTime(QDate(2024, 4, 27), QTime(12, 0), Qt::UTC));
        QStringList times;
        for (const char *call : {"OE1AAA", "OE1BBB", "OE1CCC"}) {
            // The clock was set to 12:00 above, so a first record at 07:15:00 proves that the
            // manual time was left alone.
            bench.type(call, "AM");
            bench.panel->QSO_Add_new_contact();
            times << bench.last().at(qso::Time);
        }
        // Each logged contact moves the time on by the step of 5 seconds: 07:15:00, 07:15:05,
        // 07:15:10.
        QCOMPARE(times, (QStringList{"2024-04-27 071500", "2024-04-27 071505", "2024-04-27 071510"}));

        bench.panel->setManualTime(false, 0);
        QVERIFY(!bench.form.timeQSO->isEnabled());
        // With manual time off the field follows the clock again, and the entry date moves to the
        // 28th with it.
        bench.panel->showTime(QDateTime(QDate(2024, 4, 28), QTime(12, 34), Qt::UTC));
        QCOMPARE(bench.form.timeQSO->time(), QTime(12, 34));
        QCOMPARE(bench.panel->entryDate(), QDate(2024, 4, 28));
    }

    // A contact logged before the restore at start joins the restored log: the
    // next id after it and the duplicate mark against it.
    void restoreRunsBeforeTheFirstContact()
    {
        // The only bench that starts with the restore still outstanding.
        Bench bench(false);
        int restores = 0;
        // Sender and receiver share a thread, so the handler runs to its end inside the panel's
        // signal. The restored log is therefore in place before the panel goes on with the
        // contact.
        connect(bench.panel.get(), &EntryPanel::restoreNeeded, this, [&] {
            ++restores;
            QsoLog restored;
            // Same call, band and mode as the contact typed below, which makes that contact a
            // duplicate once this record is loaded. The second record, with id 1, makes 2 the next
            // free id.
            restored.insert({"0", utcNow(), "OE1QBS", "80", "SSB", "59", "59", "AM", "", "", "", ""});
            restored.insert({"1", utcNow(), "OE3XYZ", "40", "CW", "599", "599", "BA", "", "", "", ""});
            bench.session.loadLog(restored);
            // Tells the session that the restore is done. The counter must then stay at 1 when the
            // next contact is logged.
            bench.session.markAutosaveRestored();
        });
        bench.type("OE1QBS", "AM");
        QCOMPARE(bench.form.label_call_name->text(), QString("Ulrich Brunnhuber")); // not a duplicate yet
        bench.panel->QSO_Add_new_contact();
        QCOMPARE(restores, 1);
        // Two restored records plus the contact that was waiting for them.
        QCOMPARE(bench.session.log().size(), 3);
        QCOMPARE(bench.last().at(qso::Id), QString("2"));
        QCOMPARE(bench.last().at(qso::Dupe), QString("DUPE"));

        bench.type("OE3ABC", "AM");
        bench.panel->QSO_Add_new_contact();
        QCOMPARE(restores, 1);
        QCOMPARE(bench.session.log().size(), 4);
    }

    void wipe_data()
    {
        QTest::addColumn<bool>("prefix");
        QTest::newRow("OE prefix") << true;
        QTest::newRow("no prefix") << false;
    }
    void wipe()
    {
        QFETCH(bool, prefix);
        Bench bench;
        // Without the prefix a wipe must leave the call field empty instead of putting "OE" back.
        bench.panel->setOePrefix(prefix);
        QSignalSpy wiped(bench.panel.get(), &EntryPanel::fieldsWiped);
        bench.type("OE3ABC", "AM");
        // Both reports are moved to index 3, so the return to index 0 below can only come from the
        // wipe.
        bench.form.comboBox_QSORSTS->setCurrentIndex(3);
        bench.form.comboBox_QSORSTR->setCurrentIndex(3);
        bench.form.lineEdit_QSOcomment->setText("stays");
        bench.form.checkBox_QSLrequ->setChecked(true);
        bench.form.pushButton_clear->click();
        QCOMPARE(bench.form.lineEdit_Othercall->text(), prefix ? QString("OE") : QString());
        QVERIFY(bench.form.lineEdit_districtdirect->text().isEmpty());
        QCOMPARE(bench.form.comboBox_QSORSTS->currentIndex(), 0);
        QCOMPARE(bench.form.comboBox_QSORSTR->currentIndex(), 0);
        QCOMPARE(bench.form.lineEdit_QSORSTS->text(), QString("59"));
        QCOMPARE(bench.form.lineEdit_QSORSTR->text(), QString("59"));
        // Comment and QSL box survive the clear button, whereas logging a contact empties both.
        QCOMPARE(bench.form.lineEdit_QSOcomment->text(), QString("stays"));
        QVERIFY(bench.form.checkBox_QSLrequ->isChecked());
        QCOMPARE(wiped.count(), 1);
    }

    void keyTable_data()
    {
        QTest::addColumn<int>("key");
        // Modifiers are kept as a plain int in the table and turned back into Qt flags for the
        // call.
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("watched");
        QTest::addColumn<keyboard::Action>("action");
        const QString call = QStringLiteral("lineEdit_Othercall");
        QTest::newRow("F1") << int(Qt::Key_F1) << 0 << call << keyboard::Action::SendCwF1;
        // Shift makes no difference to the function keys here: F7 still gives its own action.
        QTest::newRow("Shift+F7") << int(Qt::Key_F7) << int(Qt::ShiftModifier) << call << keyboard::Action::SendCwF7;
        QTest::newRow("F8 is a dock shortcut") << int(Qt::Key_F8) << 0 << call << keyboard::Action::None;
        // The keypad's Insert arrives with an extra modifier, which must not hide the key.
        QTest::newRow("keypad Insert") << int(Qt::Key_Insert) << int(Qt::KeypadModifier) << call
                                       << keyboard::Action::SendInsertAndLog;
        QTest::newRow("Page Up") << int(Qt::Key_PageUp) << 0 << call << keyboard::Action::RaiseWpm;
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 0 << call << keyboard::Action::LowerWpm;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << call << keyboard::Action::StopCw;
        QTest::newRow("#") << int(Qt::Key_NumberSign) << 0 << call << keyboard::Action::SwitchRunSnp;
        QTest::newRow("Ctrl+O") << int(Qt::Key_O) << int(Qt::ControlModifier) << call << keyboard::Action::NextOperator;
        QTest::newRow("Ctrl+B") << int(Qt::Key_B) << int(Qt::ControlModifier) << call << keyboard::Action::NextBand;
        QTest::newRow("Ctrl+M") << int(Qt::Key_M) << int(Qt::ControlModifier) << call << keyboard::Action::NextMode;
        // The Ctrl shortcuts want Ctrl alone: with Shift added, B gives no action.
        QTest::newRow("Ctrl+Shift+B") << int(Qt::Key_B) << int(Qt::ControlModifier | Qt::ShiftModifier) << call
                                      << keyboard::Action::None;
        QTest::newRow("plain B") << int(Qt::Key_B) << 0 << call << keyboard::Action::None;
        // Delete removes a contact only while the QSO list has the key; in a text field it stays
        // an ordinary editing key, as the last row shows.
        QTest::newRow("Delete in the QSO list") << int(Qt::Key_Delete) << 0 << "treeWidget"
                                                << keyboard::Action::DeleteContact;
        QTest::newRow("Delete in a field") << int(Qt::Key_Delete) << 0 << call << keyboard::Action::None;
    }
    void keyTable()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, watched);
        QFETCH(keyboard::Action, action);
        // The lookup depends only on key, modifiers and the watched widget's name, so it is tested
        // without a window.
        QCOMPARE(keyboard::actionFor(key, Qt::KeyboardModifiers(modifiers), watched), action);
    }

    void keyboardFilterHighlightsAndPassesKeysOn()
    {
        Bench bench;
        // Declared after the bench, so the filter is destroyed before the window it was given.
        KeyboardFilter filter(&bench.window);
        QSignalSpy actions(&filter, &KeyboardFilter::keyAction);
        QVERIFY(bench.showActive());
        const QString focused = "QLineEdit{background : lightblue;}";
        const QString unfocused; // the style's own look, frame and all

        bench.form.lineEdit_districtdirect->setFocus();
        QCOMPARE(bench.form.lineEdit_districtdirect->styleSheet(), focused);
        // Moving the focus must do two things at once: take the highlight off the field that is
        // left and put it on the new one.
        bench.form.lineEdit_QSOcomment->setFocus();
        QCOMPARE(bench.form.lineEdit_districtdirect->styleSheet(), unfocused);
        QCOMPARE(bench.form.lineEdit_QSOcomment->styleSheet(), focused);

        // the filter looks the key up but the field still gets it
        QTest::keyClicks(bench.form.lineEdit_QSOcomment, "a#b");
        QCOMPARE(bench.form.lineEdit_QSOcomment->text(), QString("a#b"));
        // Three keys were typed but only "#" has an action, so there is a single signal: keys
        // without an action are not announced.
        QCOMPARE(actions.count(), 1);
        QCOMPARE(actions.first().at(0).value<keyboard::Action>(), keyboard::Action::SwitchRunSnp);

        // fields outside the five are not watched
        bench.form.comboBox_QSOband->setFocus();
        QTest::keyClick(bench.form.comboBox_QSOband, Qt::Key_F1);
        // F1 would send an action from a watched field. The count staying at 1 shows that the band
        // box is left alone, and so does its empty style sheet.
        QCOMPARE(actions.count(), 1);
        QVERIFY(bench.form.comboBox_QSOband->styleSheet().isEmpty());
    }
};

QTB_TEST_MAIN(TestEntryPanel)
#include "tst_entrypanel.moc"
