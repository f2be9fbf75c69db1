// The QSO list, the edit tab and the partial-call dock, each on the window form
// with a session of its own, driven by the session's commands and by input.

#include "TestSupport.h"

#include "log/DupeCheck.h"
#include "session/LogSession.h"
#include "stats/PartialCalls.h"
#include "ui/EditPanel.h"
#include "ui/PartialCallsPanel.h"
#include "ui/QsoListPanel.h"
#include "ui_window.h"

#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFile>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QSpinBox>

#include <functional>

namespace {

// Gives the date as yyyy-MM-dd, the form in which a record's time field starts, so expected values
// can be built as today() + " 061000".
QString today()
{
    return QDate::currentDate().toString(Qt::ISODate);
}

// Builds a record positionally, so the values must stay in the order of the qso field constants.
// Date and time are joined into one field, for example "2020-05-01 052000", with the time as six
// digits without colons. The last four fields, among them comment and operator, stay empty; a test
// that needs them sets them by index afterwards.
QsoRecord contact(const QString &id, const QString &time, const QString &call, const QString &mode = "SSB",
                  const QString &sent = "59", const QString &received = "59", const QString &exchange = "AM",
                  const QString &date = today())
{
    return {id, date + ' ' + time, call, "80", mode, sent, received, exchange, "", "", "", ""};
}

// Runs `answer` on the next modal dialog or popup menu once it is open.
void onNextModal(std::function<void(QWidget *)> answer)
{
    // Has to be armed before the call that opens the dialog or menu, because that call blocks in
    // its own event loop until it is closed. The zero timer fires inside that nested loop. If
    // nothing has opened by then, the check on the pointer fails the test.
    QTimer::singleShot(0, [answer] {
        // A popup is looked for first, so a menu wins over a modal dialog that is open at the same
        // time.
        QWidget *open = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                          : QApplication::activeModalWidget();
        QVERIFY(open);
        answer(open);
    });
}

// Checks name and text before clicking, so another message box appearing instead fails the test
// rather than being answered by mistake.
void answerDeleteQuestion(QMessageBox::StandardButton button)
{
    onNextModal([button](QWidget *open) {
        auto *box = qobject_cast<QMessageBox *>(open);
        QVERIFY(box);
        QCOMPARE(box->objectName(), QString("deleteQuestion"));
        QCOMPARE(box->text(), QString("Wirklich das QSO löschen?"));
        box->button(button)->click();
    });
}

void chooseMenuEntry(int entry, const QString &expectedText = {})
{
    onNextModal([entry, expectedText](QWidget *open) {
        auto *menu = qobject_cast<QMenu *>(open);
        QVERIFY(menu);
        // value() yields a null pointer for an index past the last action, so a menu with too few
        // entries fails at the next check instead of reading out of range.
        QAction *action = menu->actions().value(entry);
        QVERIFY(action);
        if (!expectedText.isEmpty())
            QCOMPARE(action->text(), expectedText);
        action->trigger();
        // Triggering an action from code does not close the popup. Closing it ends the menu's
        // event loop, so the right click that opened it can return.
        menu->close();
    });
}

// Sends the event synchronously, so whatever it sets off is finished when this returns and the
// signal counts can be checked at once. The position is in the target's own coordinates; callers
// pass a viewport because item rectangles and header positions are relative to it.
void rightClick(QWidget *target, const QPoint &at)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
}

} // namespace

// QtTest calls init and cleanup around each test function and each of its data rows, so every run
// starts with an empty log, a new directory and a new window. The three panels share one session:
// tests change the log through the session or the widgets, then compare what the widgets, the
// signals and the log show. Tests that open a dialog or menu arm its answer first.
class TestListPanels : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::AppDir> m_appDir;
    // Declared before the window, so that if the members are destroyed without cleanup, reverse
    // order still takes the window down before the session its panels were given.
    std::unique_ptr<LogSession> m_session;
    std::unique_ptr<QMainWindow> m_window;
    // Holds plain pointers to the widgets of the current window. They are valid from setupUi in
    // init until cleanup resets the window, and the next init fills them again.
    Ui::MainWindow m_form;
    // The panels are made anew in each init and are not deleted here; each is handed the window as
    // its last constructor argument.
    QsoListPanel *m_list = nullptr;
    EditPanel *m_edit = nullptr;
    PartialCallsPanel *m_partial = nullptr;

    QTreeWidget *tree() { return m_form.treeWidget; }
    // Reads one field of all rows from top to bottom, so comparing the result checks content and
    // order together. Column numbers equal the qso field numbers, and hidden columns such as the
    // id can be read too.
    QStringList column(int field)
    {
        QStringList texts;
        for (int row = 0; row < tree()->topLevelItemCount(); ++row)
            texts << tree()->topLevelItem(row)->text(field);
        return texts;
    }
    QStringList items(QComboBox *box)
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }
    // Finds a row by its call sign because row positions change whenever the list is rebuilt.
    // Gives null when no row has the call, and the first match when several do.
    QTreeWidgetItem *rowOfCall(const QString &call)
    {
        const auto found = tree()->findItems(call, Qt::MatchExactly, qso::Callsign);
        return found.isEmpty() ? nullptr : found.first();
    }

    // Whether the partial-call list shows exactly the lines for `typed`, colours included.
    bool partialListShows(const QString &typed)
    {
        const QListWidget *list = m_form.listWidget_partialcallsigns;
        // The expected lines are computed from the same session data the panel uses, so this
        // checks the display against the search function; the fixed texts are checked in
        // partialCallsShowWorkedThenKnown.
        const QVector<partialcalls::PartialCallLine> lines =
            partialcalls::partialCallLines(typed, m_session->logIndex(), m_session->knownCalls());
        // A failing QCOMPARE leaves the enclosing function with a bare return, which a function
        // returning bool cannot contain. The checks therefore run in a void lambda, and the test's
        // failure state supplies the result.
        [&] {
            QCOMPARE(list->count(), int(lines.size()));
            QCOMPARE(list->model()->rowCount(), list->count()); // the view's model agrees
            for (int row = 0; row < list->count(); ++row) {
                const partialcalls::PartialCallLine &line = lines.at(row);
                const QListWidgetItem *item = list->item(row);
                QCOMPARE(item->text(), line.text());
                const bool plain = line.colour == partialcalls::PartialCallLine::Plain;
                const QColor colour = line.colour == partialcalls::PartialCallLine::Green ? Qt::green : Qt::yellow;
                // Plain rows must have the default brush, not merely another colour; this catches
                // a reused row that kept the yellow or green of its previous line.
                QCOMPARE(item->background(), plain ? QBrush() : QBrush(colour));
                QCOMPARE(item->foreground(), plain ? QBrush() : QBrush(QColor(Qt::black)));
            }
        }();
        return !QTest::currentTestFailed();
    }

private slots:
    void init()
    {
        // Runs before the session and the widgets exist, so that settings left by an earlier test
        // cannot reach them.
        testsupport::clearPreferences();
        m_appDir = std::make_unique<testsupport::AppDir>();
        m_session = std::make_unique<LogSession>(m_appDir->path());
        m_session->applyStandardContest();
        m_session->startup_load_oecalls();
        m_session->startup_load_defaultdistricts();
        QVERIFY(m_session->load_config());
        m_session->markAutosaveRestored();

        m_window = std::make_unique<QMainWindow>();
        // Must come before the panels are built, since it creates the widgets that are passed to
        // them.
        m_form.setupUi(m_window.get());
        m_list = new QsoListPanel(m_form.treeWidget, *m_session, m_window.get());
        m_edit = new EditPanel(m_form.tab_3, *m_session, m_window.get());
        m_partial = new PartialCallsPanel(m_form.dockWidget_partialcalls, *m_session, m_window.get());
        m_window->show();
        // Later steps click at item rectangles and set the focus, which needs a window that is
        // really shown and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup()
    {
        // The window goes first because its panels work on the session, and the session goes
        // before the directory whose path it was given.
        m_window.reset();
        m_session.reset();
        m_appDir.reset();
    }

    // --- QSO list

    void listFollowsTheLog()
    {
        // The id column is hidden from the user but still filled; the panel needs it to tell which
        // contact a row stands for.
        QVERIFY(tree()->isColumnHidden(qso::Id));
        m_session->addContact(contact("0", "061500", "OE3ABC"));
        m_session->addContact(contact("1", "052000", "OE1XYZ", "SSB", "59", "59", "WIE", "2020-05-01"));
        m_session->addContact(contact("2", "050000", "OE5ABC"));
        // appended as logged, the time in display form
        QCOMPARE(column(qso::Callsign), (QStringList{"OE3ABC", "OE1XYZ", "OE5ABC"}));
        // Contacts of today show hours and minutes only, "061500" becoming "06:15", while the one
        // from another day keeps its date in front.
        QCOMPARE(column(qso::Time), (QStringList{"06:15", "2020-05-01 05:20", "05:00"}));

        // a rebuild orders the rows by the shown time
        m_session->removeContact("0");
        // The order follows the shown text, not the moment of the contact: "05:00" sorts before
        // "2020-05-01 05:20", so today's contact stands above the one from 2020.
        QCOMPARE(column(qso::Callsign), (QStringList{"OE5ABC", "OE1XYZ"}));
        QCOMPARE(column(qso::Id), (QStringList{"2", "1"}));
        m_session->clear();
        QCOMPARE(tree()->topLevelItemCount(), 0);
    }

    void firstContactFitsTheColumns()
    {
        // sized while empty, the time column would show "..." for every contact
        m_list->restoreColumnWidths({});
        m_session->addContact(contact("0", "061500", "OE3ABC"));
        for (int column : {int(qso::Time), int(qso::Callsign)}) {
            const QString text = tree()->topLevelItem(0)->text(column);
            // A lower bound only: the column must be at least as wide as the bare text. The text
            // is passed along so that a failure names the value that did not fit.
            QVERIFY2(tree()->columnWidth(column) >= tree()->fontMetrics().horizontalAdvance(text),
                     qPrintable(text));
        }
    }

    void rowActivationRequestsEditById_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("double-click") << false;
        QTest::newRow("Ctrl+Return") << true;
    }
    // Removing "0" leaves OE1XYZ (05:00) in row 0 and OE5ABC (07:00) in row 1. The request must
    // carry "2", the id of the row's contact, not its position 1.
    void rowActivationRequestsEditById()
    {
        QFETCH(bool, byKey);
        m_session->addContact(contact("0", "060000", "OE3ABC"));
        m_session->addContact(contact("1", "050000", "OE1XYZ"));
        m_session->addContact(contact("2", "070000", "OE5ABC"));
        m_session->removeContact("0"); // rebuilt and reordered: rows no longer match ids by position
        QSignalSpy spy(m_list, &QsoListPanel::editRequested);
        QTreeWidgetItem *row = rowOfCall("OE5ABC");
        if (byKey) {
            tree()->setFocus();
            tree()->setCurrentItem(row);
            QTest::keyClick(tree(), Qt::Key_Return, Qt::ControlModifier);
        } else {
            const QPoint at = tree()->visualItemRect(row).center();
            // A plain click precedes the double click, and the count of one below covers both: a
            // single click must not request an edit by itself.
            QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, {}, at);
        }
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QString("2"));
    }

    void rowMenuRequestsById_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("edit");
        QTest::newRow("edit") << 0 << "QSO mit OE1XYZ bearbeiten (Strg + Enter)" << true;
        QTest::newRow("delete") << 1 << "QSO mit OE1XYZ löschen (Entf.)" << false;
    }
    // The menu answer is armed before the right click. OE1XYZ is logged second with id "1", and
    // the signal of the chosen entry must carry that id while the other signal stays silent.
    void rowMenuRequestsById()
    {
        QFETCH(int, entry);
        QFETCH(QString, text);
        QFETCH(bool, edit);
        m_session->addContact(contact("0", "060000", "OE3ABC"));
        m_session->addContact(contact("1", "050000", "OE1XYZ"));
        QSignalSpy edits(m_list, &QsoListPanel::editRequested);
        QSignalSpy deletes(m_list, &QsoListPanel::deleteRequested);
        chooseMenuEntry(entry, text);
        rightClick(tree()->viewport(), tree()->visualItemRect(rowOfCall("OE1XYZ")).center());
        QCOMPARE((edit ? edits : deletes).count(), 1);
        QCOMPARE((edit ? edits : deletes).at(0).at(0).toString(), QString("1"));
        QCOMPARE((edit ? deletes : edits).count(), 0);

        // below the last row there is no menu
        rightClick(tree()->viewport(), QPoint(5, tree()->viewport()->height() - 2));
        // Still the one signal from the first right click. No menu answer is armed here because no
        // menu is expected.
        QCOMPARE(edits.count() + deletes.count(), 1);
    }

    void headerMenuHidesAndShowsColumns_data()
    {
        QTest::addColumn<int>("clicked");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QList<int>>("hidden");
        // The id is hidden from the start and the test hides the mode before opening the menu, so
        // both belong to the starting state. Entry 0 hides the clicked column, entry 1 shows the
        // columns again.
        QTest::newRow("hide band") << int(qso::Band) << 0 << QList<int>{qso::Id, qso::Mode, qso::Band};
        // Choosing the hide entry on the call sign changes nothing, so the hidden set stays at the
        // id and the mode.
        QTest::newRow("call sign stays") << int(qso::Callsign) << 0 << QList<int>{qso::Id, qso::Mode};
        QTest::newRow("show all but the id") << int(qso::Band) << 1 << QList<int>{qso::Id};
    }
    void headerMenuHidesAndShowsColumns()
    {
        QFETCH(int, clicked);
        QFETCH(int, entry);
        QFETCH(QList<int>, hidden);
        m_session->addContact(contact("0", "060000", "OE3ABC"));
        // a stored width of 0 for the exchange: showing all must make it readable again
        QVariantList widths;
        for (int c = 0; c < qso::FieldCount; ++c)
            widths << (c == qso::Exchange ? 0 : 60);
        m_list->restoreColumnWidths(widths);
        m_list->UI_Context_QSOlist_hide_column(qso::Mode);

        QHeaderView *header = tree()->header();
        chooseMenuEntry(entry);
        // Aims five pixels into the clicked section, which works because the widths restored above
        // make each clicked column 60 wide.
        rightClick(header->viewport(), QPoint(header->sectionViewportPosition(clicked) + 5, header->height() / 2));
        QList<int> nowHidden;
        for (int c = 0; c < qso::FieldCount; ++c)
            if (tree()->isColumnHidden(c))
                nowHidden << c;
        // The found columns are collected in ascending order, so the expected list is sorted to
        // compare as a set.
        std::sort(hidden.begin(), hidden.end());
        QCOMPARE(nowHidden, hidden);
        // Checks both directions: the exchange becomes wider than 0 only after "show all" (entry
        // 1). After entry 0 it keeps the stored width of 0.
        QCOMPARE(header->sectionSize(qso::Exchange) > 0, entry == 1);
    }

    void columnWidthsRestore_data()
    {
        QTest::addColumn<QVariantList>("stored");
        QTest::addColumn<int>("applied"); // leading columns that take the stored width
        QVariantList all, broken, shortList;
        for (int c = 0; c < qso::FieldCount; ++c) {
            // Each column gets a different width, 30, 31, 32 and so on, so a width applied to the
            // wrong column is noticed.
            all << 30 + c;
            broken << (c == 3 ? QVariant("breit") : QVariant(30 + c));
        }
        shortList = all.mid(0, 5);
        QTest::newRow("all stored") << all << int(qso::FieldCount);
        // The bad value sits at index 3, so columns 0 to 2 take their widths. The valid numbers
        // after it are ignored as well.
        QTest::newRow("not a number stops there") << broken << 3;
        QTest::newRow("too few stop at the end") << shortList << 5;
    }
    void columnWidthsRestore()
    {
        QFETCH(QVariantList, stored);
        QFETCH(int, applied);
        // Taken before restoring, because columns from the stopping point onwards must keep
        // exactly these widths.
        const QVariantList before = m_list->columnWidths();
        m_list->restoreColumnWidths(stored);
        const QVariantList after = m_list->columnWidths();
        QCOMPARE(after.size(), int(qso::FieldCount));
        for (int c = 0; c < qso::FieldCount; ++c) {
            if (c == qso::Id)
                continue; // hidden: its section reports no width
            QCOMPARE(after.at(c).toInt(), c < applied ? stored.at(c).toInt() : before.at(c).toInt());
        }
    }

    // After the removal the log holds DL1ABC then OE5XYZ, but the rows are sorted by time, OE5XYZ
    // (05:00) above DL1ABC (06:00). Marks placed by log position would land on the wrong rows, so
    // each row is checked for the mark it should have and for the one it should not have.
    void errorMarksFindTheirRows()
    {
        m_session->addContact(contact("0", "070000", "OE3ABC"));
        m_session->addContact(contact("1", "060000", "DL1ABC"));
        m_session->addContact(contact("2", "050000", "OE5XYZ", "SSB", "59", "59", "QQ"));
        m_session->removeContact("0"); // rows rebuilt in another order than the log
        m_list->UI_Helper_Treeview_MarkErrors();
        const QBrush none;
        QCOMPARE(rowOfCall("DL1ABC")->background(qso::Callsign), QBrush(dupecheck::errorMarkColour(qso::Callsign)));
        QCOMPARE(rowOfCall("DL1ABC")->background(qso::Exchange), none);
        QCOMPARE(rowOfCall("OE5XYZ")->background(qso::Callsign), none);
        QCOMPARE(rowOfCall("OE5XYZ")->background(qso::Exchange), QBrush(dupecheck::errorMarkColour(qso::Exchange)));

        // a new row is marked at the next marking; a rebuild starts unmarked
        m_session->addContact(contact("3", "080000", "9A1AA"));
        m_list->UI_Helper_Treeview_MarkErrors();
        QCOMPARE(rowOfCall("9A1AA")->background(qso::Callsign), QBrush(dupecheck::errorMarkColour(qso::Callsign)));
        // Removing any contact rebuilds all rows, so 9A1AA loses its mark although it was not
        // touched. Marks return only when the marking is run again.
        m_session->removeContact("2");
        QCOMPARE(rowOfCall("9A1AA")->background(qso::Callsign), none);
    }

    // --- edit tab

    void editSavesTheContact_data()
    {
        QTest::addColumn<bool>("direct");
        QTest::newRow("report lists") << false;
        QTest::newRow("direct report entry") << true;
    }
    // Follows one contact from loading into the tab, through changed input, to the saved record.
    // It runs once with each kind of report entry, since the sent report must come from the widget
    // that is in use.
    void editSavesTheContact()
    {
        QFETCH(bool, direct);
        m_edit->setDirectReportEntry(direct);
        // isHidden reports only whether the widget itself was hidden. isVisible would also depend
        // on the edit tab being the current page.
        QCOMPARE(m_form.comboBox_QSORSTS_2->isHidden(), direct);
        QCOMPARE(m_form.lineEdit_QSORSTS_2->isHidden(), !direct);
        m_edit->fillOperators({"oe3abc", "", "oe1xyz"});
        // Empty names are dropped and the others turned to upper case, with the order kept.
        QCOMPARE(items(m_form.comboBox_operator_2), (QStringList{"OE3ABC", "OE1XYZ"}));

        m_session->addContact(contact("0", "060000", "OE3ABC"));
        // Reports of 579 and 559 differ from the CW preset 599, so the checks below can tell the
        // record's values from presets.
        QsoRecord second = contact("1", "061000", "OE1XYZ", "CW", "579", "559", "WIE");
        second[qso::Operator] = "OE1XYZ";
        second[qso::QslRequest] = "PLS";
        m_session->addContact(second);

        QSignalSpy editing(m_edit, &EditPanel::editingChanged);
        QSignalSpy modeChanges(m_edit, &EditPanel::modeSelectionChanged);
        m_edit->QSO_Edit_Item("1");
        QCOMPARE(editing.count(), 1);
        QCOMPARE(editing.at(0).at(0).toBool(), true);
        QCOMPARE(m_edit->editedId(), QString("1"));
        QCOMPARE(modeChanges.count(), 1); // SSB to CW: the entry tab's reports follow
        QCOMPARE(m_form.lineEdit_Othercall_2->text(), QString("OE1XYZ"));
        QCOMPARE(m_form.comboBox_QSOmode_2->currentText(), QString("CW"));
        // the record's reports, not the presets the mode change wrote
        QCOMPARE(m_form.comboBox_QSORSTS_2->currentText(), QString("579"));
        QCOMPARE(m_form.comboBox_QSORSTR_2->currentText(), QString("559"));
        // The text fields are filled along with the lists whichever entry mode is set.
        QCOMPARE(m_form.lineEdit_QSORSTR_2->text(), QString("559"));
        QCOMPARE(m_form.comboBox_operator_2->currentText(), QString("OE1XYZ"));
        QVERIFY(m_form.checkBox_QSLrequ_2->isChecked());
        QCOMPARE(m_form.label_exchange2->text(), QString("WIEN"));
        QCOMPARE(m_form.timeQSO_2->text(), today() + " 061000");
        QCOMPARE(m_form.pushButton_editQSOtime->text(), QString("Bearbeite Zeit"));

        // The input is deliberately untidy. On saving, "oe3-abc" becomes "OE3/ABC", "am" becomes
        // "AM", and both kinds of quotes vanish from the comment, leaving "its ok".
        m_form.lineEdit_Othercall_2->setText("oe3-abc");
        m_form.lineEdit_OSOOEdisctrict_2->setText("am");
        m_form.lineEdit_QSOcomment_2->setText("it's \"ok\"");
        m_form.checkBox_isdupe->setChecked(true); // the duplicate rule decides, not the box
        m_form.checkBox_QSLrequ_2->setChecked(false);
        if (direct)
            m_form.lineEdit_QSORSTS_2->setText("339");
        else
            m_form.comboBox_QSORSTS_2->setCurrentText("339");
        QTest::mouseClick(m_form.pushButton_updateqso, Qt::LeftButton);

        const QsoRecord saved = m_session->log().value("1");
        // Compares the whole record, so fields that were not edited, such as time, band and
        // received report, are shown to survive. Unticking the QSL box removes "PLS", and the
        // ticked duplicate box leaves no trace.
        QCOMPARE(saved, (QsoRecord{"1", today() + " 061000", "OE3/ABC", "80", "CW", "339", "559", "AM", "its ok",
                                   "OE1XYZ", "", ""}));
        // The contact is replaced in place: it keeps its id and its position in the log, and no
        // third entry appears.
        QCOMPARE(m_session->log().ids(), (QVector<QString>{"0", "1"}));
        QCOMPARE(column(qso::Callsign), (QStringList{"OE3ABC", "OE3/ABC"}));
        QCOMPARE(editing.count(), 2);
        QCOMPARE(editing.at(1).at(0).toBool(), false);
        QVERIFY(m_edit->editedId().isEmpty());
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<QString>("id"); // empty: the edit tab's button
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<bool>("stillEditing");
        // Contact "1" is being edited in all cases. Deleting another contact leaves that edit
        // open, deleting the edited one ends it, and Cancel keeps both the contact and the edit.
        QTest::newRow("other row, OK") << "0" << QMessageBox::Ok << QStringList{"OE1XYZ"} << true;
        QTest::newRow("edited row, OK") << "1" << QMessageBox::Ok << QStringList{"OE3ABC"} << false;
        QTest::newRow("button, OK") << "" << QMessageBox::Ok << QStringList{"OE3ABC"} << false;
        QTest::newRow("button, Cancel") << "" << QMessageBox::Cancel << QStringList{"OE3ABC", "OE1XYZ"} << true;
    }
    void deleteAsksFirst()
    {
        QFETCH(QString, id);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QStringList, left);
        QFETCH(bool, stillEditing);
        m_session->addContact(contact("0", "060000", "OE3ABC"));
        m_session->addContact(contact("1", "061000", "OE1XYZ"));
        m_edit->QSO_Edit_Item("1");
        // Flushing first writes out the save still pending from the added contacts. With the file
        // then removed, an autosave file found at the end can only stem from the deletion
        // question. Swapping the two steps would make that last check meaningless.
        m_session->flushAutosave();
        QFile::remove(m_appDir->path() + "autosave.json");
        QSignalSpy answered(m_edit, &EditPanel::deleteAnswered);
        // Created after editing began, so it counts only the end of the edit: one signal when the
        // edited contact is deleted, none otherwise.
        QSignalSpy editing(m_edit, &EditPanel::editingChanged);

        answerDeleteQuestion(answer);
        if (id.isEmpty())
            QTest::mouseClick(m_form.pushButton_qsodelete, Qt::LeftButton);
        else
            m_edit->QSO_Del_Item(id);

        QStringList calls;
        for (const QsoRecord &r : m_session->log().records())
            calls << r.at(qso::Callsign);
        QCOMPARE(calls, left);
        QCOMPARE(column(qso::Callsign), left);
        // The answer is announced once for OK and for Cancel alike.
        QCOMPARE(answered.count(), 1);
        QCOMPARE(m_edit->editedId().isEmpty(), !stillEditing);
        QCOMPARE(editing.count(), stillEditing ? 0 : 1);
        m_session->flushAutosave();
        QVERIFY(QFile::exists(m_appDir->path() + "autosave.json")); // written whatever the answer
    }

    void editEndsWhenTheLogLosesTheContact_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("log cleared") << false;
        QTest::newRow("another log under the same ids") << true;
    }
    void editEndsWhenTheLogLosesTheContact()
    {
        QFETCH(bool, replace);
        m_session->addContact(contact("0", "060000", "OE3ABC"));
        m_session->addContact(contact("1", "061000", "OE1XYZ"));
        m_edit->QSO_Edit_Item("1");
        QSignalSpy editing(m_edit, &EditPanel::editingChanged);
        // Stays empty when the log is cleared, so the final comparison with it holds for both
        // cases.
        QsoLog other;
        if (replace) {
            other.insert(contact("0", "050000", "OE5AAA"));
            // Has the id "1" that is being edited but is a different contact. An edit that only
            // checked whether its id still exists would stay open and overwrite OE5BBB.
            other.insert(contact("1", "051000", "OE5BBB"));
            m_session->loadLog(other);
        } else {
            m_session->clear();
        }
        QCOMPARE(editing.count(), 1);
        QCOMPARE(editing.at(0).at(0).toBool(), false);
        // a late click on "Aktualisiere QSO" must not write the old contact into this log
        QTest::mouseClick(m_form.pushButton_updateqso, Qt::LeftButton);
        QCOMPARE(m_session->log().records(), other.records());
    }

    void editTabFollowsTheContest()
    {
        // Set up before the contest change to show that refilling the mode list is not reported as
        // a choice of mode.
        QSignalSpy modeChanges(m_edit, &EditPanel::modeSelectionChanged);
        QVERIFY(m_session->switchContest("PELM_2m_70cm.contest"));
        QCOMPARE(items(m_form.comboBox_QSOband_2), (QStringList{"2m", "70cm"}));
        QCOMPARE(items(m_form.comboBox_QSOmode_2), (QStringList{"FM", "SSB", "CW"}));
        QCOMPARE(m_form.comboBox_QSORSTS_2->itemText(0), QString("59")); // FM takes two digits
        QCOMPARE(m_form.lineEdit_QSORSTR_2->text(), QString("59"));
        QCOMPARE(m_form.label_exchange2->text(), QString("Bezirk erhalten"));
        QCOMPARE(modeChanges.count(), 0);

        // A mode chosen in the list, unlike a contest change, is reported once and moves the
        // report presets from "59" for FM to "599" for CW.
        m_form.comboBox_QSOmode_2->setCurrentText("CW");
        QCOMPARE(m_form.comboBox_QSORSTS_2->itemText(0), QString("599"));
        QCOMPARE(m_form.lineEdit_QSORSTS_2->text(), QString("599"));
        QCOMPARE(modeChanges.count(), 1);
    }

    void exchangeCaptionNamesTheDistrict_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("caption");
        QTest::newRow("known code, any case") << "wie" << "WIEN";
        QTest::newRow("unknown code") << "XQ" << "Bezirk";
    }
    void exchangeCaptionNamesTheDistrict()
    {
        QFETCH(QString, typed);
        QFETCH(QString, caption);
        // Typed key by key, so the caption is updated from partial input as well; only the caption
        // after the last character is checked.
        QTest::keyClicks(m_form.lineEdit_OSOOEdisctrict_2, typed);
        QCOMPARE(m_form.label_exchange2->text(), caption);
    }

    void timeDialogChangesOnlyTheLabel_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void timeDialogChangesOnlyTheLabel()
    {
        QFETCH(bool, accept);
        m_session->addContact(contact("0", "060000", "OE3ABC"));
        m_edit->QSO_Edit_Item("0");
        // Armed before the click on the time button, which returns only after the dialog is
        // closed. The handler changes the hour alone, from 6 to 7, so OK gives " 070000" and
        // Cancel leaves " 060000".
        onNextModal([accept](QWidget *open) {
            QCOMPARE(open->objectName(), QString("UserEditQSOTime"));
            open->findChild<QSpinBox *>("spinBox_hour")->setValue(7);
            auto *buttons = open->findChild<QDialogButtonBox *>("buttonBox");
            buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
        QTest::mouseClick(m_form.pushButton_editQSOtime, Qt::LeftButton);
        QCOMPARE(m_form.timeQSO_2->text(), today() + (accept ? " 070000" : " 060000"));
        // The contact in the log keeps its old time even after OK, because the dialog alone saves
        // nothing.
        QCOMPARE(m_session->log().value("0").at(qso::Time), today() + " 060000");
    }

    // --- partial calls

    void partialCallsShowWorkedThenKnown_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("painted"); // leading lines in black on yellow
        QTest::newRow("too short") << "OE" << QStringList{} << 0;
        // OE1QBX appears twice: once as the worked contact with its details, once among the known
        // calls. Worked lines come first and only they are coloured.
        QTest::newRow("worked, then known")
            << "OE1QB" << QStringList{"WORKED: OE1QBX [WIE 06:05 auf 80m SSB]", "OE1QBS", "OE1QBX"} << 1;
    }
    void partialCallsShowWorkedThenKnown()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, lines);
        QFETCH(int, painted);
        m_session->addContact(contact("0", "060500", "OE1QBX", "SSB", "59", "59", "WIE"));
        QListWidget *list = m_form.listWidget_partialcallsigns;
        // A row the panel did not put there itself; the update has to clear or overwrite it even
        // when no line is found.
        list->addItem("left over");
        m_partial->UI_update_calllistdock(typed);
        QStringList shown;
        for (int row = 0; row < list->count(); ++row)
            shown << list->item(row)->text();
        QCOMPARE(shown, lines);
        for (int row = 0; row < list->count(); ++row) {
            const bool yellow = row < painted;
            QCOMPARE(list->item(row)->background(), yellow ? QBrush(QColor(Qt::yellow)) : QBrush());
            QCOMPARE(list->item(row)->foreground(), yellow ? QBrush(QColor(Qt::black)) : QBrush());
        }
    }

    // The dock reuses its rows from one keystroke to the next: after any sequence
    // the rows are exactly the lines for the last text, colours of reused rows included.
    void partialCallsFollowSuccessiveKeystrokes_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::newRow("grow, shrink, grow") << QStringList{"OE1QBS", "OE1QB", "OE1QBS", "OE1QB"};
        QTest::newRow("coloured row becomes plain") << QStringList{"OE1QB", "QBS"};
        QTest::newRow("to nothing and back") << QStringList{"OE1QB", "OE", "OE1QB"};
        QTest::newRow("nothing found") << QStringList{"OE1QB", "XYZ"};
        QTest::newRow("put-aside rows come back in other colours") << QStringList{"OE1QB", "OE", "QBS", "OE", "OE1QB"};
    }
    void partialCallsFollowSuccessiveKeystrokes()
    {
        QFETCH(QStringList, typed);
        m_session->addContact(contact("0", "060500", "OE1QBX", "SSB", "59", "59", "WIE"));
        m_session->addContact(contact("1", "060600", "OE3QBS", "SSB", "59", "59", "AM"));
        // The list is checked after each text, not just the last, so a row that is wrong only in
        // between is caught too.
        for (const QString &text : std::as_const(typed)) {
            m_partial->UI_update_calllistdock(text);
            QVERIFY(!m_partial->isFilling()); // short lists are complete at once
            QVERIFY(partialListShows(text));
        }
    }

    // "OE3" with a long call list lists more lines than a keystroke puts in: the
    // first lines show at once, surplus rows are blank, the rest follows while idle.
    // Keys typed before it is done (type-ahead) take over the list where it is.
    void partialCallsLongListsCompleteWhileIdle_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<bool>("idleBetween"); // events handled between the keys
        QTest::newRow("grow") << QStringList{"OE3"} << false;
        QTest::newRow("shrink before the rest came") << QStringList{"OE3", "OE3A1"} << false;
        QTest::newRow("to nothing, then grow again") << QStringList{"OE3", "OE", "OE3"} << false;
        QTest::newRow("shrink, grow, shrink with idle steps between")
            << QStringList{"OE3", "OE3B", "OE3", "OE3B2", "OE3"} << true;
    }
    void partialCallsLongListsCompleteWhileIdle()
    {
        QFETCH(QStringList, typed);
        QFETCH(bool, idleBetween);
        QFile calls(m_appDir->path() + "OeCallList.txt");
        QVERIFY(calls.open(QIODevice::WriteOnly));
        // Writes 26 x 100 = 2600 calls, OE3A00 to OE3Z99. "OE3" matches all of them, "OE3B" a
        // hundred, and "OE3A1" only the ten from OE3A10 to OE3A19.
        for (char letter = 'A'; letter <= 'Z'; ++letter)
            for (int number = 0; number < 100; ++number)
                calls.write(QStringLiteral("OE3%1%2;Name\n").arg(QChar(letter)).arg(number, 2, 10, QChar('0')).toLatin1());
        // Closing writes the buffered text to disk, which must happen before the session reads the
        // file again.
        calls.close();
        m_session->startup_load_oecalls();
        m_session->addContact(contact("0", "060500", "OE3B20", "SSB", "59", "59", "AM"));

        QListWidget *list = m_form.listWidget_partialcallsigns;
        for (const QString &text : std::as_const(typed)) {
            m_partial->UI_update_calllistdock(text);
            const QVector<partialcalls::PartialCallLine> lines =
                partialcalls::partialCallLines(text, m_session->logIndex(), m_session->knownCalls());
            // While the list is still growing it has fewer rows than lines; after shrinking it may
            // have more rows than lines. The smaller number is the part where both exist.
            const int shown = std::min(list->count(), int(lines.size()));
            // Right after a key, all lines must be present if there are fewer than 100, otherwise
            // at least the first 100.
            QVERIFY(shown >= std::min(int(lines.size()), 100)); // more than a dock shows
            // Rows beyond the current lines, left from a longer list, must already be blank: after
            // "OE3" and then "OE3A1", no old call may remain readable below the matches.
            for (int row = 0; row < list->count(); ++row)
                QCOMPARE(list->item(row)->text(), row < shown ? lines.at(row).text() : QString());
            // Lets the idle filling do some of its work, so the next key meets a partly completed
            // list. Without it, the keys follow each other with no events handled in between.
            if (idleBetween)
                QTest::qWait(1);
        }
        // Runs the event loop until the filling is finished. Only then must the row count match
        // exactly, with the blank surplus rows gone.
        QTRY_VERIFY(!m_partial->isFilling());
        QVERIFY(partialListShows(typed.last()));
    }
};

// The moc include has to follow because the class with Q_OBJECT is defined in this source file and
// not in a header.
QTB_TEST_MAIN(TestListPanels)
#include "tst_listpanels.moc"
