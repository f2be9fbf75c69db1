// The statistics, map and clock docks, each on the window form with a session of
// its own: the tables, the score, the rates, the map rendering and the clock.

#include "TestSupport.h"

#include "session/JobPool.h"
#include "session/LogSession.h"
#include "stats/MapUpdater.h"
#include "ui/ClockPanel.h"
#include "ui/MapPanel.h"
#include "ui/StatisticsPanel.h"
#include "ui_window.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMainWindow>
#include <QMenu>
#include <QResizeEvent>
#include <QSignalSpy>

#include <functional>
#include <memory>

namespace {

// The index carries the meaning the tests check: 0 is a district worked on the contest's first
// band alone, 1 on the second band alone, 2 on both. In the standard contest those bands are 80
// and 40.
const QStringList kColours = {"#ff00ff", "#00ffff", "#ffff00"};

// Fills the record by position, so the order must match the fields of QsoRecord. The stamp joins
// today's local date and the time with a blank, as in "2024-04-06 060000". The id is what
// removeContact() takes later.
QsoRecord contact(const QString &id, const QString &call, const QString &exchange, const QString &band,
                  const QString &time = "060000", const QString &mode = "SSB")
{
    const QString stamp = QDate::currentDate().toString(Qt::ISODate) + ' ' + time;
    return {id, stamp, call, band, mode, "59", "59", exchange, "", "", "", ""};
}

// Runs `act` on the first widget of type T that becomes the active popup or modal
// widget within five seconds; the menus and dialogs of the panels run their own
// event loops.
template <typename T>
void whenShown(std::function<void(T *)> act)
{
    // The timer has no parent and outlives this call, which returns at once. It therefore has to
    // delete itself in the callback.
    auto *timer = new QTimer;
    // 500 ticks of 10 ms make the five seconds. The counter sits behind a shared pointer because
    // the lambda's own copies are const, while the count must survive from tick to tick.
    auto tries = std::make_shared<int>(500);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act] {
        QWidget *active = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                            : QApplication::activeModalWidget();
        // An active widget of another type gives null here and counts as a miss. That lets a wait
        // for a dialog start while the menu leading to it is still open.
        T *widget = qobject_cast<T *>(active);
        // A hit skips the countdown. On the 500th miss the timer ends without calling act, so a
        // caller notices a missing widget only through its own later checks.
        if (widget || --*tries == 0) {
            // Stopping must come before act: act can start or end nested event loops, and a timer
            // still running could call it a second time.
            timer->stop();
            // Deleted later rather than directly, since this code runs inside the timer's own
            // signal.
            timer->deleteLater();
        }
        if (widget)
            act(widget);
    });
    timer->start(10);
}

// Call this before the menu is requested. The menu blocks its caller in its own event loop, so the
// choice has to be waiting on a timer by then.
void chooseMenuEntry(const QString &text)
{
    whenShown<QMenu>([text](QMenu *menu) {
        for (QAction *action : menu->actions()) {
            if (action->text() == text) {
                // The entry is made current and confirmed with Return, so the menu closes and
                // reports the action as it would for a user at the keyboard.
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        // Closing first ends the menu's event loop. Otherwise the test would hang there instead of
        // reporting the failure.
        menu->close();
        QFAIL(qPrintable("no menu entry " + text));
    });
}

// Gives the colour of the first cell with exactly this text, in any row if row is negative. The
// row matters where a text repeats, as "OE1" can in each band row of the call area table.
QColor background(QTableWidget *table, const QString &text, int row = -1)
{
    for (QTableWidgetItem *item : table->findItems(text, Qt::MatchExactly)) {
        if (row < 0 || item->row() == row)
            return item->background().color();
    }
    // The invalid colour equals neither white nor a worked colour, so a cell that is missing
    // altogether fails the comparison too.
    return QColor();
}

// Counts exact matches only; blended pixels along antialiased edges are left out. A null image has
// no rows and gives 0, so this may be called before a map exists.
int pixelsOf(const QImage &image, const QColor &colour)
{
    // With 32 bits per pixel a scan line can be read as an array of QRgb. The mask in the loop
    // then drops the top byte, leaving red, green and blue to compare.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            count += (line[x] & 0xffffff) == (colour.rgb() & 0xffffff);
    }
    return count;
}

// The window form, a session on a fresh application directory and the job pool.
struct Fixture {
    // Members are destroyed in reverse order, so the order here matters: the job pool goes first,
    // then the session, and the directory the session was given the path of goes last.
    testsupport::AppDir appDir;
    QMainWindow window;
    Ui::MainWindow form;
    LogSession session{appDir.path()};
    JobPool jobs;

    Fixture()
    {
        // The panels take their docks from this form, so it must be filled before a test creates a
        // panel.
        form.setupUi(&window);
        session.applyStandardContest();
        session.startup_load_oecalls();
        session.startup_load_defaultdistricts();
        session.load_config();
        session.markAutosaveRestored();
    }
};

} // namespace

class TestStatsPanels : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> m_f;

    // Builds the panel for whatever contest the session has at that moment. A test that wants
    // another contest from the start has to switch before calling this.
    StatisticsPanel *statisticsPanel()
    {
        auto *panel = new StatisticsPanel(m_f->form.dockWidget_stats, m_f->session, &m_f->window);
        panel->setColours(kColours);
        panel->UI_Create_stats_table();
        return panel;
    }

private slots:
    // QtTest calls this before each test function and again for each data row, so no contact,
    // contest or column count carries over.
    void init() { m_f = std::make_unique<Fixture>(); }
    // Runs after failed tests as well. Jobs get time to finish before the session and the form are
    // destroyed with the fixture.
    void cleanup()
    {
        m_f->jobs.waitAll(5000);
        m_f.reset();
    }

    void tablesFollowTheContest()
    {
        StatisticsPanel *panel = statisticsPanel();
        QTableWidget *grid = m_f->form.tableWidget_stats;
        QTableWidget *states = m_f->form.tableWidget_stats_oe;
        QTableWidget *multiCalls = m_f->form.tableWidget_stats_callmultis;

        const QStringList codes = m_f->session.districtCodes();
        QCOMPARE(grid->columnCount(), panel->columns());
        QCOMPARE(grid->item(0, 0)->text(), codes.first());
        // Districts fill the grid row by row: index i sits in row i / columns, column i % columns.
        // With ten columns, index 23 is row 2, column 3.
        const int last = codes.size() - 1;
        QCOMPARE(grid->item(last / panel->columns(), last % panel->columns())->text(), codes.last());
        QCOMPARE(states->verticalHeaderItem(1)->text(), QString("40"));
        // Guards the next line, because first() must not be called on an empty list.
        QVERIFY(!m_f->session.multiCalls().isEmpty());
        QCOMPARE(multiCalls->item(0, 0)->text(), m_f->session.multiCalls().first());
        QVERIFY(!multiCalls->isHidden());

        // the panel rebuilds for a new contest without being told
        QVERIFY(m_f->session.switchContest("PELM_2m_70cm.contest"));
        // Two rows again, one per band, now with the new contest's names instead of 80 and 40.
        QCOMPARE(states->rowCount(), 2);
        QCOMPARE(states->verticalHeaderItem(0)->text(), QString("2m"));
        QCOMPARE(states->verticalHeaderItem(1)->text(), QString("70cm"));
    }

    void paintTablesColoursWhatWasWorked()
    {
        // Four contacts cover the cases: WIE on 80, GU on 40, AM on both, and LN not worked at
        // all.
        StatisticsPanel *panel = statisticsPanel();
        const QString multiCall = m_f->session.multiCalls().first();
        m_f->session.addContact(contact("0", multiCall, "WIE", "80"));
        m_f->session.addContact(contact("1", "OE3QAA", "AM", "40"));
        m_f->session.addContact(contact("2", "OE3QAA", "AM", "80", "063000"));
        m_f->session.addContact(contact("3", "OE6QAA", "GU", "40"));
        panel->paintTables();

        QTableWidget *grid = m_f->form.tableWidget_stats;
        QCOMPARE(background(grid, "WIE"), QColor(kColours[0]));
        QCOMPARE(background(grid, "GU"), QColor(kColours[1]));
        QCOMPARE(background(grid, "AM"), QColor(kColours[2]));
        QCOMPARE(background(grid, "LN"), QColor(Qt::white));
        QCOMPARE(background(m_f->form.tableWidget_stats_callmultis, multiCall), QColor(kColours[0]));
        // Row 0 stands for 80 and row 1 for 40. Here a cell tells of one band, so its colour is
        // that of its row and the colour for both bands is not expected.
        QCOMPARE(background(m_f->form.tableWidget_stats_oe, "OE1", 0), QColor(kColours[0]));
        QCOMPARE(background(m_f->form.tableWidget_stats_oe, "OE6", 1), QColor(kColours[1]));
        QCOMPARE(background(m_f->form.tableWidget_stats_oe, "OE9", 0), QColor(Qt::white));

        // a removed contact leaves its district white again
        m_f->session.removeContact("3");
        panel->paintTables();
        QCOMPARE(background(grid, "GU"), QColor(Qt::white));
    }

    void scoreAndStatusMessage_data()
    {
        QTest::addColumn<QString>("contestFile");
        QTest::addColumn<QString>("band");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("scorePrefix");
        QTest::addColumn<QStringList>("statusMessages");
        // An empty file name keeps the standard contest of the fixture. The prefix ends in " | ",
        // so the count must be followed by that separator, while the other row checks just the
        // count.
        QTest::newRow("main contest: points, no status") << "" << "80" << "060000" << "2 QSO | " << QStringList();
        QTest::newRow("other contest: count in the status bar")
            << "PELM_2m_70cm.contest" << "2m" << "073000" << "2 QSO" << QStringList{"QSO: 2"};
    }
    void scoreAndStatusMessage()
    {
        QFETCH(QString, contestFile);
        QFETCH(QString, band);
        QFETCH(QString, time);
        QFETCH(QString, scorePrefix);
        QFETCH(QStringList, statusMessages);
        if (!contestFile.isEmpty())
            QVERIFY(m_f->session.switchContest(contestFile));
        StatisticsPanel *panel = statisticsPanel();
        // The spy starts after the panel is built, so messages from its creation would not be
        // counted.
        QSignalSpy status(panel, &StatisticsPanel::statusMessage);
        // a mixed entry with one contact of two in CW: the share bar shows 50 %
        m_f->session.setConfigValue("Category", "MIX");
        m_f->session.addContact(contact("0", "OE3QAA", "AM", band, time, "CW"));
        m_f->session.addContact(contact("1", "OE6QAA", "GU", band, time, "SSB"));
        panel->calculate_score_tirq();

        QVERIFY2(m_f->form.label_score->text().startsWith(scorePrefix), qPrintable(m_f->form.label_score->text()));
        QCOMPARE(m_f->form.label_tirqresults->text(), m_f->session.score().details);
        // isHidden() is asked rather than isVisible(): the tests never show the window, and a
        // child of a window that is not shown is not visible even when nobody has hidden it.
        QVERIFY(!m_f->form.progressBar_CW_QSO->isHidden());
        QCOMPARE(m_f->form.progressBar_CW_QSO->value(), 50);
        QCOMPARE(m_f->form.label_mixed_status->text(), QString("Mix Einreichung möglich"));
        QStringList shown;
        // Each entry holds the arguments of one emission: the text, then the display time. Without
        // a message the loop does nothing, and the comparison after it still checks the number and
        // order of the texts.
        for (const QList<QVariant> &message : status) {
            shown << message.at(0).toString();
            QCOMPARE(message.at(1).toInt(), 15000);
        }
        QCOMPARE(shown, statusMessages);
    }

    void contextMenu_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("width"); // -1: the column dialog is cancelled
        QTest::addColumn<int>("newColumns");
        QTest::addColumn<int>("colourRequests");
        // Ten is the column count a new panel starts with, so the other two rows expect it
        // unchanged. The width of 0 in the colours row is not used, as no column dialog is awaited
        // there.
        QTest::newRow("new width") << "Setze Anzahl Spalten" << 7 << 7 << 0;
        QTest::newRow("width cancelled") << "Setze Anzahl Spalten" << -1 << 10 << 0;
        QTest::newRow("colours") << "Farben ändern..." << 0 << 10 << 1;
    }
    void contextMenu()
    {
        QFETCH(QString, entry);
        QFETCH(int, width);
        QFETCH(int, newColumns);
        QFETCH(int, colourRequests);
        StatisticsPanel *panel = statisticsPanel();
        m_f->session.addContact(contact("0", "OE3QAA", "AM", "80"));
        panel->paintTables();
        QSignalSpy columns(panel, &StatisticsPanel::columnsChanged);
        QSignalSpy colours(panel, &StatisticsPanel::coloursRequested);

        chooseMenuEntry(entry);
        if (entry == "Setze Anzahl Spalten") {
            // Armed together with the menu choice, because the dialog opens while the emit below
            // is still blocked. Until then the menu is active and this wait passes over it.
            whenShown<QInputDialog>([width](QInputDialog *dialog) {
                if (width < 0)
                    return dialog->reject();
                dialog->setIntValue(width);
                dialog->accept();
            });
        }
        // Emitted by hand in place of a right click. The checks that follow can run at once, since
        // menu and dialog have been dealt with when this returns.
        emit m_f->form.tableWidget_stats->customContextMenuRequested(QPoint(5, 5));

        QCOMPARE(panel->columns(), newColumns);
        QCOMPARE(m_f->form.tableWidget_stats->columnCount(), newColumns);
        // A changed width is announced exactly once, a cancelled dialog not at all.
        QCOMPARE(columns.count(), newColumns != 10 ? 1 : 0);
        if (columns.count())
            QCOMPARE(columns.at(0).at(0).toInt(), newColumns);
        QCOMPARE(colours.count(), colourRequests);
        // rebuilt tables are coloured again at once
        QCOMPARE(background(m_f->form.tableWidget_stats, "AM"), QColor(kColours[0]));
    }

    void rateTab()
    {
        StatisticsPanel *panel = statisticsPanel();
        QLabel *label = m_f->form.label_Rate_Min_since_lst_QSO;
        const QString before = label->text();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // An invalid time stands for an empty log and must leave the label as it was.
        panel->UI_Helper_Update_QSO_Rates(QDateTime(), now);
        QCOMPARE(label->text(), before); // nothing logged yet

        // 65 seconds split into 1 minute and 5 seconds, with the seconds padded to two places,
        // hence the double blank. The bar takes the undivided 65.
        panel->UI_Helper_Update_QSO_Rates(now.addSecs(-65), now);
        QCOMPARE(label->text(), QString("1m  5 s"));
        QCOMPARE(m_f->form.progressBar_Rate_Min_since_lst_QSO->value(), 65);

        // resizing the dock redraws the chart
        m_f->session.addContact(contact("0", "OE3QAA", "AM", "80"));
        QVERIFY(m_f->form.label_QSO_charts->pixmap().isNull());
        // The event is sent directly because a window that is not shown gets no resize event of
        // its own yet. sendEvent() returns after the handler, so the chart can be checked without
        // waiting.
        QResizeEvent resize(QSize(300, 500), QSize(200, 400));
        QApplication::sendEvent(m_f->form.dockWidget_stats, &resize);
        QVERIFY(!m_f->form.label_QSO_charts->pixmap().isNull());
    }

    void mapRendersWorkedDistrictsInTheColours()
    {
        QWidget *dock = m_f->form.dockWidget_map;
        QLabel *map = m_f->form.label_map;
        MapPanel panel(dock, m_f->session, m_f->jobs);
        panel.setColours(kColours);
        dock->resize(500, 400);
        QResizeEvent resize(dock->size(), QSize(400, 300));

        // a resize before the first rendering starts none
        QApplication::sendEvent(dock, &resize);
        QCOMPARE(m_f->jobs.running(), 0);
        QVERIFY(!panel.renderingStarted());

        // a rendering takes seconds in a sanitizer build on a loaded machine
        panel.UI_updatemap_dock();
        QTRY_VERIFY_WITH_TIMEOUT(!map->pixmap().isNull(), 20000);
        // A baseline rather than zero: the later check asks for growth, so pixels that already
        // have this colour cannot make it pass.
        const int before = pixelsOf(map->pixmap().toImage(), QColor(kColours[0]));

        // once started, a resize to another size renders again, here with AM worked on 80
        m_f->session.addContact(contact("0", "OE3QAA", "AM", "80"));
        // The first job must be over before the label is cleared. Then a pixmap that appears
        // afterwards can only come from the rendering the resize started.
        QTRY_COMPARE_WITH_TIMEOUT(m_f->jobs.running(), 0, 20000);
        map->clear();
        dock->resize(600, 480);
        QResizeEvent larger(dock->size(), QSize(500, 400));
        QApplication::sendEvent(dock, &larger);
        QTRY_VERIFY_WITH_TIMEOUT(!map->pixmap().isNull(), 20000);
        QVERIFY2(pixelsOf(map->pixmap().toImage(), QColor(kColours[0])) > before, "AM is not in colour 1");
    }

    void mapRequestsWhileRenderingBecomeOne()
    {
        MapPanel panel(m_f->form.dockWidget_map, m_f->session, m_f->jobs);
        panel.setColours(kColours);
        panel.UI_updatemap_dock();
        // Wait for the first rendering to end, so that the baseline is taken from a finished map
        // and the burst starts with no updater alive.
        QTRY_COMPARE_WITH_TIMEOUT(m_f->jobs.findChildren<MapUpdater *>().size(), 0, 20000);
        const int before = pixelsOf(m_f->form.label_map->pixmap().toImage(), QColor(kColours[0]));

        // contacts logged in a burst: ten requests while the first job runs
        for (int i = 0; i < 10; ++i)
            panel.UI_updatemap_dock();
        // Checked without returning to the event loop after the burst: ten requests have led to
        // one updater, not ten.
        QCOMPARE(m_f->jobs.findChildren<MapUpdater *>().size(), 1);
        // AM is logged after the running job was requested, so the request below has to be
        // remembered and not dropped, or the map could stay without it.
        m_f->session.addContact(contact("0", "OE3QAA", "AM", "80"));
        panel.UI_updatemap_dock();
        // the one rendering that follows shows the latest log
        QTRY_VERIFY_WITH_TIMEOUT(pixelsOf(m_f->form.label_map->pixmap().toImage(), QColor(kColours[0])) > before,
                                 20000);
        // The follow-up rendering must be finished too before the panel, a local object, goes out
        // of scope.
        QTRY_COMPARE_WITH_TIMEOUT(m_f->jobs.findChildren<MapUpdater *>().size(), 0, 20000);
    }

    void mapContextMenu()
    {
        MapPanel panel(m_f->form.dockWidget_map, m_f->session, m_f->jobs);
        QSignalSpy colours(&panel, &MapPanel::coloursRequested);
        chooseMenuEntry("Farben ändern...");
        emit m_f->form.label_map->customContextMenuRequested(QPoint(5, 5));
        QCOMPARE(colours.count(), 1);

        // a name without extension is saved as SVG in the chosen folder
        const QString folder = m_f->session.saveFolder();
        // The name is appended without a separator, so this relies on saveFolder() ending in one.
        const QString chosen = folder + "karte";
        chooseMenuEntry("Kartengrafik speichern ...");
        whenShown<QFileDialog>([folder, chosen](QFileDialog *dialog) {
            // Both sides go through QDir, so a trailing slash makes no difference.
            QCOMPARE(dialog->directory().absolutePath(), QDir(folder).absolutePath());
            dialog->selectFile(chosen);
            // accept() is a protected slot of QFileDialog, so it is called by name through the
            // meta object.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        emit m_f->form.label_map->customContextMenuRequested(QPoint(5, 5));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(chosen + ".svg"), 20000);
        // The file can exist before its job has ended, so the pool is awaited as well while the
        // panel is still alive.
        QTRY_COMPARE_WITH_TIMEOUT(m_f->jobs.running(), 0, 20000);
    }

    void clockShowsTimeAndContest()
    {
        ClockPanel panel(m_f->form.dockWidget_clock, m_f->session);
        // The name must be there straight after construction, before the first showTime().
        QCOMPARE(m_f->form.label_contestname->text(), QString("TIRQ 80/40m"));

        // Single digits in each part show the padding: 7, 5 and 9 must become 07:05:09.
        const QDateTime now(QDate(2024, 4, 6), QTime(7, 5, 9), Qt::UTC);
        panel.showTime(now, "Contest läuft");
        QCOMPARE(m_f->form.label_clockdock->text(), QString("07:05:09"));
        QCOMPARE(m_f->form.label_contesttimer->text(), QString("Contest läuft"));
        // no status text: the last one stays
        panel.showTime(now.addSecs(1), QString());
        QCOMPARE(m_f->form.label_clockdock->text(), QString("07:05:10"));
        QCOMPARE(m_f->form.label_contesttimer->text(), QString("Contest läuft"));

        // No showTime() follows, so the panel has to pick up the new contest name from the switch
        // itself.
        QVERIFY(m_f->session.switchContest("PELM_2m_70cm.contest"));
        QCOMPARE(m_f->form.label_contestname->text(), QString("PELM 2m/70cm"));
    }
};

// The moc include after this is needed because the Q_OBJECT class is defined in a source file and
// not in a header.
QTB_TEST_MAIN(TestStatsPanels)
#include "tst_statspanels.moc"
