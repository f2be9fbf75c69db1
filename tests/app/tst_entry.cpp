/*
 * Types and clicks contacts into the real main window inside the test process, then compares the
 * session's log and the widgets' state with what an operator should get. The init slot builds a
 * fresh application directory and a new window for each test or data row and runs the pending
 * restore by hand, so tests start with an empty log. Input goes through widgets and actions found
 * by object name, while results are read back from the window's session. Focus checks rely on the
 * window being active, which init waits for.
 */
#include "TestSupport.h"

#include "app/Quillontrabeck.h"
#include "log/EntryRules.h"
#include "session/LogSession.h"
#include "session/Preferences.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTreeWidget>

namespace {
QStringList listItems(QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}
} // namespace

class TestEntry : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::AppDir> m_appDir;
    // Declared after m_appDir so that it is destroyed first: the window must not outlive the
    // directory it works in.
    std::unique_ptr<Quillontrabeck> m_window;

    // the window's widgets and actions, by object name
    template <typename T>
    T *child(const char *name) const { return testsupport::child<T>(m_window.get(), name); }
    QLineEdit *callField() const { return child<QLineEdit>("lineEdit_Othercall"); }
    QLineEdit *exchangeField() const { return child<QLineEdit>("lineEdit_districtdirect"); }
    // Refers to the log inside the window's session, so the reference is valid only while m_window
    // lives.
    const QsoLog &log() const { return m_window->session().log(); }
    // The click runs its handlers before returning, so tests can compare the log right afterwards
    // without waiting.
    void logIt() { child<QPushButton>("pushButton_logQSO")->click(); }

    // Expects the whole callsign: clearing the field also removes the "OE" the window puts there
    // for the next contact. The call goes first because a worked call fills in its exchange, and
    // the clear that follows removes that text before the given exchange is typed.
    void typeContact(const QString &call, const QString &exchange)
    {
        callField()->clear();
        QTest::keyClicks(callField(), call);
        exchangeField()->clear();
        QTest::keyClicks(exchangeField(), exchange);
    }

private slots:
    void init()
    {
        // The store lasts for the whole run, so a choice saved by an earlier test, such as direct
        // report entry, has to go before the new window is made.
        testsupport::clearPreferences();
        // The new directory becomes the working directory before the assignment removes the
        // previous test's one, so the process never stands in a deleted folder.
        m_appDir = std::make_unique<testsupport::AppDir>();
        m_window = std::make_unique<Quillontrabeck>();
        // the restore the program runs one second after start, before anything is logged
        m_window->runPendingRestore();
        m_window->show();
        m_window->activateWindow();
        // A widget reports hasFocus() only in an active window, so without this wait the focus
        // checks would depend on timing.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }
    void cleanup() { m_window.reset(); }

    void callsignCleaning_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::newRow("capitals and slash") << "" << 0 << "oe3abc-p" << "OE3ABC/P";
        QTest::newRow("not allowed dropped") << "" << 0 << "oe3.a,b*c" << "OE3ABC";
        // Cursor 2 stands directly before the "?", so the typed 3 takes its place instead of being
        // inserted: OE?ABC becomes OE3ABC.
        QTest::newRow("typing over ?") << "OE?ABC" << 2 << "3" << "OE3ABC";
        // Cursor 6 is the end of the text, away from the "?", so the D is simply appended.
        QTest::newRow("? elsewhere stays") << "OE?ABC" << 6 << "D" << "OE?ABCD";
        // 29 characters are typed; the first 24 stay, which is OE3 plus A to U, and V to Z are
        // dropped.
        QTest::newRow("24 characters at most") << "" << 0 << "OE3ABCDEFGHIJKLMNOPQRSTUVWXYZ" << "OE3ABCDEFGHIJKLMNOPQRSTU";
    }
    void callsignCleaning()
    {
        QFETCH(QString, start);
        QFETCH(int, cursor);
        QFETCH(QString, typed);
        QFETCH(QString, result);
        callField()->setText(start);
        // Has to follow setText(), which moves the cursor to the end.
        callField()->setCursorPosition(cursor);
        QTest::keyClicks(callField(), typed);
        QCOMPARE(callField()->text(), result);
    }

    void spaceMovesBetweenCallAndExchange()
    {
        callField()->setFocus();
        // The field already holds "OE", so typing 1ABC gives OE1ABC. The closing space only moves
        // the focus and must not show up in the text.
        QTest::keyClicks(callField(), "1ABC ");
        QCOMPARE(callField()->text(), QString("OE1ABC"));
        QVERIFY(exchangeField()->hasFocus());
        QTest::keyClicks(exchangeField(), "am ");
        QCOMPARE(exchangeField()->text(), QString("AM"));
        QVERIFY(callField()->hasFocus());
    }

    void exchangeCleaning_data()
    {
        QTest::addColumn<QString>("definition");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("style");
        // The digit is dropped and the letters are capitalised, leaving AM, a code the contest
        // knows, hence green. The next row has allowed letters but no known code, so it is kept
        // and the caption stays white.
        QTest::newRow("standard: letters only") << "" << "am1" << "AM" << "lightgreen";
        QTest::newRow("standard: unknown code") << "" << "QQ" << "QQ" << "white";
        QTest::newRow("PELM: digits, dash, space") << "PELM_2m_70cm.contest" << "a-1 b" << "A-1 B" << "white";
        // This definition checks the exchange with ^[0-9]{4}$: 4711 matches and turns the caption
        // green. In the next row 47a is still accepted as text and capitalised, but fails the
        // expression and gives orange.
        QTest::newRow("KORVA: postal code by expression") << "KORVA_Postleitzahl.contest" << "4711" << "4711" << "lightgreen";
        QTest::newRow("KORVA: not a postal code") << "KORVA_Postleitzahl.contest" << "47a" << "47A" << "orange";
    }
    void exchangeCleaning()
    {
        QFETCH(QString, definition);
        QFETCH(QString, typed);
        QFETCH(QString, result);
        QFETCH(QString, style);
        // An empty definition stays with the contest the window started with.
        if (!definition.isEmpty())
            QVERIFY(m_window->switchContestByName(definition));
        QTest::keyClicks(exchangeField(), typed);
        QCOMPARE(exchangeField()->text(), result);
        const QLabel *caption = child<QLabel>("label_qsodist");
        QVERIFY2(caption->styleSheet().contains(style), qPrintable(caption->styleSheet()));
    }

    void brokenExpressionLeavesCaptionNeutral()
    {
        // a definition whose exchange expression does not compile
        QFile korva(m_appDir->path() + "contestsettings/KORVA_Postleitzahl.contest");
        QVERIFY(korva.open(QIODevice::ReadOnly));
        QByteArray definition = korva.readAll();
        const QByteArray expression = "\"^[0-9]{4}$\"";
        // replace() does nothing when the text is absent, so without this check a changed data
        // file would leave the expression intact and the test would no longer exercise a broken
        // one.
        QVERIFY(definition.contains(expression));
        // Neither the bracket nor the group is closed, so the expression cannot compile.
        definition.replace(expression, "\"([0-9\"");
        QFile broken(m_appDir->path() + "contestsettings/KORVA_broken.contest");
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write(definition);
        // Puts the buffered bytes on disk before the window reads the definition.
        broken.close();

        QVERIFY(m_window->switchContestByName("KORVA_broken.contest"));
        QTest::keyClicks(exchangeField(), "1234");
        // 1234 would be green with the intact expression. With a broken one the caption must be
        // neither green nor orange, and must still show the contest's exchange name.
        QCOMPARE(child<QLabel>("label_qsodist")->styleSheet(), QString("QLabel{background : white;}"));
        QCOMPARE(child<QLabel>("label_qsodist")->text(), m_window->session().contest().exchangeName);
    }

    void reportLists_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        // Reports count down one by one with both ends included: 59 to 11 makes 49 entries, 599 to
        // 111 makes 489.
        QTest::newRow("SSB") << "SSB" << 49 << "59" << "11";
        QTest::newRow("CW") << "CW" << 489 << "599" << "111";
    }
    void reportLists()
    {
        QFETCH(QString, mode);
        QFETCH(int, count);
        QFETCH(QString, first);
        QFETCH(QString, last);
        child<QComboBox>("comboBox_QSOmode")->setCurrentText(mode);
        for (QComboBox *list : {child<QComboBox>("comboBox_QSORSTS"), child<QComboBox>("comboBox_QSORSTR")}) {
            const QStringList items = listItems(list);
            QCOMPARE(items.size(), count);
            QCOMPARE(items.first(), first);
            QCOMPARE(items.last(), last);
        }
        QCOMPARE(child<QLineEdit>("lineEdit_QSORSTS")->text(), first);
        // The three-digit bounds are passed for both modes; for SSB the function must still return
        // the two-digit list from 59 to 11.
        QCOMPARE(entry::reportList(111, 599, mode), listItems(child<QComboBox>("comboBox_QSORSTR")));
    }

    void loggingAContact()
    {
        // no rate display before the first contact
        QProgressBar *rateBar = child<QProgressBar>("progressBar_Rate_Min_since_lst_QSO");
        // Called directly so that the test need not wait for a periodic update.
        m_window->UI_Signal_Update();
        QVERIFY(rateBar->styleSheet().isEmpty());

        // The SSB list starts at 59 and counts down, so index 3 is 56 and index 4 in the received
        // list is 55, the values expected in the record below.
        child<QComboBox>("comboBox_QSORSTS")->setCurrentIndex(3);
        child<QComboBox>("comboBox_QSORSTR")->setCurrentIndex(4);
        typeContact("OE3ABC", "am");
        QTest::keyClicks(child<QLineEdit>("lineEdit_QSOcomment"), "Hans \"the\" O'Brien");
        child<QCheckBox>("checkBox_QSLrequ")->setChecked(true);
        // Sent to the window rather than to a field, since Return must log wherever the focus is.
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QTRY_COMPARE(log().size(), 1);

        const QsoRecord record = log().value("0");
        QCOMPARE(record.size(), 12);
        QCOMPARE(record.at(qso::Id), QString("0"));
        QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d{6}$").match(record.at(qso::Time)).hasMatch());
        // Takes six neighbouring fields from the callsign on: call, band, mode, sent report,
        // received report and exchange. It depends on their order in the record.
        QCOMPARE(record.mid(qso::Callsign, 6), (QStringList{"OE3ABC", "80", "SSB", "56", "55", "AM"}));
        // Both kinds of quote characters are removed from the comment and the rest is kept as
        // typed.
        QCOMPARE(record.at(qso::Comment), QString("Hans the OBrien"));
        QCOMPARE(record.at(qso::Dupe), QString());
        QCOMPARE(record.at(qso::QslRequest), QString("PLS"));

        QCOMPARE(child<QTreeWidget>("treeWidget")->topLevelItemCount(), 1);
        QCOMPARE(child<QTreeWidget>("treeWidget")->topLevelItem(0)->text(2), QString("OE3ABC"));
        // ready for the next contact
        QCOMPARE(callField()->text(), QString("OE"));
        QVERIFY(child<QLineEdit>("lineEdit_QSOcomment")->text().isEmpty());
        QVERIFY(!child<QCheckBox>("checkBox_QSLrequ")->isChecked());
        QVERIFY(exchangeField()->text().isEmpty());
        QCOMPARE(child<QComboBox>("comboBox_QSORSTR")->currentText(), QString("59"));
        // the standard contest resets both
        QCOMPARE(child<QComboBox>("comboBox_QSORSTS")->currentText(), QString("59"));
        // the window noticed the contact: the next tick shows the time since it
        m_window->UI_Signal_Update();
        QVERIFY(!rateBar->styleSheet().isEmpty());
        QVERIFY(child<QLabel>("label_Rate_Min_since_lst_QSO")->text().startsWith("0m"));

        // the keypad's Enter logs the same way
        typeContact("OE3XYZ", "ba");
        // Qt reports the keypad's Enter as a key of its own, different from Return, so it needs a
        // separate check.
        QTest::keyClick(m_window.get(), Qt::Key_Enter, Qt::KeypadModifier);
        QTRY_COMPARE(log().size(), 2);
        QCOMPARE(log().value("1").at(qso::Callsign), QString("OE3XYZ"));
    }

    void keysTypedStraightAfterReturnGoToTheNextContact()
    {
        // a fast operator types the next call at once: nothing of it may reach the contact logged
        typeContact("OE3ABC", "am");
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        // Types into whatever has the focus, as a keyboard would, and runs no event loop after
        // Return. Logging and clearing must therefore be finished when the key press returns; the
        // 3XYZ then continues the fresh "OE".
        QTest::keyClicks(QApplication::focusWidget(), "3XYZ");
        QCOMPARE(log().size(), 1);
        QCOMPARE(log().value("0").at(qso::Exchange), QString("AM"));
        QCOMPARE(log().value("0").at(qso::Callsign), QString("OE3ABC"));
        QCOMPARE(callField()->text(), QString("OE3XYZ"));
        QTest::qWait(200); // nothing is logged a second time later either
        QCOMPARE(log().size(), 1);
    }

    void workedCallThenSpaceAndExchangeLogsItOnce()
    {
        typeContact("OE3ABC", "am");
        logIt();
        // the call brings "AM"; the operator types it again as heard
        QTest::keyClicks(callField(), "3ABC ");
        QCOMPARE(exchangeField()->text(), QString("AM"));
        QVERIFY(exchangeField()->hasFocus());
        // The typed letters must replace the filled-in exchange; appending them would log AMAM.
        QTest::keyClicks(QApplication::focusWidget(), "am");
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QCOMPARE(log().size(), 2);
        QCOMPARE(log().value("1").at(qso::Exchange), QString("AM"));
    }

    void otherContestKeepsSentReport()
    {
        QVERIFY(m_window->switchContestByName("PELM_2m_70cm.contest"));
        child<QComboBox>("comboBox_QSORSTS")->setCurrentIndex(2);
        child<QComboBox>("comboBox_QSORSTR")->setCurrentIndex(2);
        typeContact("OE3ABC", "ab");
        logIt();
        QCOMPARE(log().size(), 1);
        // Only the received report returns to the top of its list here, while the standard contest
        // resets the sent one as well.
        QCOMPARE(child<QComboBox>("comboBox_QSORSTR")->currentIndex(), 0);
        QCOMPARE(child<QComboBox>("comboBox_QSORSTS")->currentIndex(), 2);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("exchange");
        // The field that must get the focus after the refusal; empty means that the focus stays
        // where it was.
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
        callField()->setText(call);
        exchangeField()->setText(exchange);
        // Parks the focus outside both entry fields, so that finding it in one of them afterwards
        // proves the refusal moved it. Setting the focus does not press the button.
        child<QPushButton>("pushButton_clear")->setFocus();
        logIt();
        QVERIFY(log().isEmpty());
        if (focus == "exchange")
            QVERIFY(exchangeField()->hasFocus());
        else if (focus == "call")
            QVERIFY(callField()->hasFocus());
        else
            QVERIFY(child<QPushButton>("pushButton_clear")->hasFocus());
    }

    void exchangeAutoFillAndDupeWarning()
    {
        typeContact("OE3ABC", "am");
        logIt();
        callField()->clear();
        QTest::keyClicks(callField(), "OE3ABC");
        QCOMPARE(exchangeField()->text(), QString("AM"));
        // OE3ABCD has not been worked, so the exchange filled in for OE3ABC must disappear again.
        QTest::keyClicks(callField(), "D");
        QVERIFY(exchangeField()->text().isEmpty());

        // an exchange typed by the operator stays
        callField()->clear();
        QTest::keyClicks(exchangeField(), "ba");
        QTest::keyClicks(callField(), "OE9ZZZ");
        QCOMPARE(exchangeField()->text(), QString("BA"));

        // the scoring keys of the last score decide the duplicate warning
        QCOMPARE(m_window->session().score().keySet.size(), 1);
        callField()->clear();
        QTest::keyClicks(callField(), "OE3ABC");
        QCOMPARE(child<QLabel>("label_call_name")->text(), QString("DUPE DUPE DUPE"));
        // Changing the band alone must renew the warning, without the call being typed again.
        child<QComboBox>("comboBox_QSOband")->setCurrentText("40"); // other band: no duplicate
        QCOMPARE(child<QLabel>("label_call_name")->text(), QString("Rufzeichen"));
        child<QComboBox>("comboBox_QSOband")->setCurrentText("80");
        QCOMPARE(child<QLabel>("label_call_name")->text(), QString("DUPE DUPE DUPE"));
        // the warning goes into the logged contact
        exchangeField()->setText("AM");
        logIt();
        QCOMPARE(log().size(), 2);
        QCOMPARE(log().value("1").at(qso::Dupe), QString("DUPE"));
    }

    void nameFromCallList()
    {
        const contest::CallList &calls = m_window->session().callList();
        // Makes sure that index 5 exists, as at() must not be used beyond the end of the list.
        QVERIFY(calls.calls.size() > 10);
        const QString known = calls.calls.at(5);
        // The portable suffix must not hinder the lookup: the caption has to show the name listed
        // for the bare call.
        callField()->setText(known + "/P");
        QCOMPARE(child<QLabel>("label_call_name")->text(), calls.name(known));
        QVERIFY(child<QLabel>("label_call_name")->styleSheet().contains("lightgreen"));
    }

    void manualEntryTimes()
    {
        QAction *systemTime = child<QAction>("action_UseSystemtimeforQSO");
        QVERIFY(systemTime->isChecked());
        // the operator asks for manual entry and answers the date and step
        QTimer::singleShot(0, [] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->findChild<QDateEdit *>("dateEdit_Contestdate")->setDate(QDate(2023, 5, 1));
            dialog->findChild<QSpinBox *>("spinBox_SecondsIncrement")->setValue(5);
            dialog->accept();
        });
        // Does not return until the modal dialog is closed, so the answer had to be queued
        // beforehand; the timer fires inside the dialog's own event loop.
        systemTime->trigger();
        QVERIFY(!systemTime->isChecked());
        QCOMPARE(m_window->session().config().value("Contestdate"), QString("2023-05-01"));

        // Set only once. Each logged contact then moves the time on by the step of 5 seconds,
        // giving 071500, 071505 and 071510, all on the date chosen in the dialog.
        child<QTimeEdit>("timeQSO")->setTime(QTime(7, 15, 0));
        for (const char *call : {"OE3AAA", "OE3BBB", "OE3CCC"}) {
            typeContact(call, "am");
            logIt();
        }
        QStringList times;
        for (const QsoRecord &record : log().records())
            times << record.at(qso::Time);
        QCOMPARE(times, (QStringList{"2023-05-01 071500", "2023-05-01 071505", "2023-05-01 071510"}));
    }

    void directReportEntry()
    {
        child<QAction>("actionRST_directentry")->trigger();
        // isVisible() is true only when the parent window is shown as well, which init has done.
        QVERIFY(child<QLineEdit>("lineEdit_QSORSTS")->isVisible());
        QVERIFY(!child<QComboBox>("comboBox_QSORSTS")->isVisible());
        // the choice is kept with the window's layout
        child<QAction>("actionsavegeometry")->trigger();
        QCOMPARE(QSettings("Quillontrabeck", "Quillontrabeck").value(prefkeys::RstDirectEntry).toString(), QString("1"));
        // 5N9 appears in neither report list, so finding it in the record shows that the typed
        // text was logged and not the hidden list's entry.
        child<QLineEdit>("lineEdit_QSORSTS")->setText("5N9");
        typeContact("OE3ABC", "am");
        logIt();
        QCOMPARE(log().value("0").at(qso::RstSent), QString("5N9"));
    }

    void wipeKeepsCommentAndQsl()
    {
        typeContact("OE3ABC", "am");
        child<QLineEdit>("lineEdit_QSOcomment")->setText("keep");
        child<QCheckBox>("checkBox_QSLrequ")->setChecked(true);
        // Wiping differs from logging: the call returns to "OE" and the exchange is emptied, but
        // the comment and the QSL request, which logging resets, must survive.
        QTest::keyClick(m_window.get(), Qt::Key_W, Qt::AltModifier);
        QTRY_COMPARE(callField()->text(), QString("OE"));
        QVERIFY(exchangeField()->text().isEmpty());
        QCOMPARE(child<QLineEdit>("lineEdit_QSOcomment")->text(), QString("keep"));
        QVERIFY(child<QCheckBox>("checkBox_QSLrequ")->isChecked());
    }
};

// This main function is required instead of QTEST_MAIN: init clears the preference store, which
// would be the user's real one if it had not been redirected first.
QTB_TEST_MAIN(TestEntry)
#include "tst_entry.moc"
