// What an operator on a small laptop sees: at every font level on 1015×768 and
// 1366×768, every caption, selector and field of the entry tab, the clock, the
// score and the multiplier caption show their whole text, the district grid needs
// no scrolling and the multiplier-station table is inside the window above the
// status bar. The clock follows its dock, a stored arrangement comes back as it
// was, and the partial-call dock keeps a readable width after the map has been
// drawn again and again.
#include "TestSupport.h"

#include "app/Quillontrabeck.h"
#include "session/Preferences.h"
#include "ui/EntryPanel.h"
#include "ui/MapPanel.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTableWidget>

using testsupport::child;

namespace {
QString cutText(const QWidget *widget, const QString &text, QSize need, QSize room)
{
    // the time field's own line edit has a name of Qt's; its spin box has ours
    const QObject *named = widget->objectName().startsWith(QLatin1String("qt_")) ? widget->parent() : widget;
    return QStringLiteral("%1 \"%2\" (%3x%4 in %5x%6 px)")
        .arg(named->objectName(), text)
        .arg(need.width())
        .arg(need.height())
        .arg(room.width())
        .arg(room.height());
}

// Captions: the laid-out text, wrapped where the label wraps, against the room
// inside the label.
QStringList cutLabels(QWidget *root)
{
    QStringList cut;
    for (QLabel *label : root->findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().isEmpty() || !label->pixmap().isNull())
            continue;
        const QRect room = label->contentsRect().marginsRemoved(
            QMargins(label->margin(), label->margin(), label->margin(), label->margin()));
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        const QSize need = QFontMetrics(label->font()).boundingRect(room, flags, label->text()).size();
        if (need.width() > room.width() || need.height() > room.height())
            cut << cutText(label, label->text(), need, room.size());
    }
    return cut;
}

// Selectors: the widest entry, not only the current one, within the field the
// style leaves beside the arrow; the operator picks the others.
QStringList cutSelectors(QWidget *root)
{
    QStringList cut;
    for (QComboBox *combo : root->findChildren<QComboBox *>()) {
        if (!combo->isVisible())
            continue;
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        option.subControls = QStyle::SC_All;
        // the label is drawn one pixel in from each side of the field
        const QRect room = combo->style()
                               ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
                               .adjusted(1, 0, -1, 0);
        // the label is clipped to that field: what counts is where the ink ends
        const QFontMetrics metrics(combo->font());
        const auto inkWidth = [&metrics](const QString &text) { return metrics.boundingRect(text).right() + 1; };
        QString widest;
        for (int i = 0; i < combo->count(); ++i) {
            if (inkWidth(combo->itemText(i)) > inkWidth(widest))
                widest = combo->itemText(i);
        }
        const QSize need(inkWidth(widest), metrics.height());
        if (need.width() > room.width() || need.height() > room.height())
            cut << cutText(combo, widest, need, room.size());
    }
    return cut;
}

// Fields, the time field's included: the current text within the room the
// frame, the text margins and the two pixels a line edit keeps beside its text leave.
QStringList cutFields(QWidget *root)
{
    QStringList cut;
    for (QLineEdit *field : root->findChildren<QLineEdit *>()) {
        if (!field->isVisible() || field->text().isEmpty())
            continue;
        QStyleOptionFrame option;
        option.initFrom(field);
        option.rect = field->contentsRect();
        option.lineWidth =
            field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
        option.midLineWidth = 0;
        option.state |= QStyle::State_Sunken;
        const QRect room = field->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, field)
                               .marginsRemoved(field->textMargins())
                               .adjusted(2, 0, -2, 0);
        const QFontMetrics metrics(field->font());
        const QSize need(metrics.horizontalAdvance(field->text()), metrics.height());
        if (need.width() > room.width() || need.height() > room.height())
            cut << cutText(field, field->text(), need, room.size());
    }
    return cut;
}

void settle()
{
    // shown and hidden widgets ask for a new layout; let it run
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}
} // namespace

class TestLayout : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::AppDir> m_appDir;

private slots:
    void init()
    {
        testsupport::clearPreferences();
        m_appDir = std::make_unique<testsupport::AppDir>();
    }

    void wholeTextsAtEveryLevel_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QString>("chosen"); // a level then chosen in the menu, by its action
        for (const QSize screen : {QSize(1015, 768), QSize(1366, 768)}) {
            for (const char *level : {"4", "5", "6", "7"})
                QTest::newRow(qPrintable(QStringLiteral("level %1 at %2x%3").arg(level).arg(screen.width()).arg(screen.height())))
                    << QString(level) << screen << QString();
        }
        QTest::newRow("Riesig chosen at 1015x768") << "5" << QSize(1015, 768) << "actionfontgiant";
        QTest::newRow("Normal chosen after Riesig at 1366x768") << "7" << QSize(1366, 768) << "actionfontnormal";
    }
    void wholeTextsAtEveryLevel()
    {
        QFETCH(QString, level);
        QFETCH(QSize, screen);
        QFETCH(QString, chosen);
        QSettings("Quillontrabeck", "Quillontrabeck").setValue(prefkeys::AppFontsize, level);
        // a station whose own exchange and operators are as wide as they come in
        // the standard contest
        ConfigDict config = stationconfig::freshConfig();
        config.set("Contestdate", QDate::currentDate().toString(Qt::ISODate));
        config.set("Mydistrict", "WIE");
        config.set("Operatorlist", QStringList{"OE3XYZ", "OE1WWM"});
        QFile file(m_appDir->path() + "config.json");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(stationconfig::configJsonBytes(config));
        file.close();

        Quillontrabeck window;
        window.resize(screen);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.runPendingRestore();
        if (!chosen.isEmpty())
            child<QAction>(&window, qPrintable(chosen))->trigger();
        QTest::qWait(200); // the layout settles
        QCOMPARE(window.size(), screen);
        QCOMPARE(child<QLabel>(&window, "label_my_exec")->text(), QString("WIE"));
        // a laptop's 1366 px keep the entry tab in one row, leaving the QSO list its height
        if (screen.width() >= 1366)
            QVERIFY(!window.findChild<EntryPanel *>("entryPanel")->twoRows());

        QWidget *entry = child<QWidget>(&window, "tab_2");
        QStringList cut = cutLabels(child<QWidget>(&window, "dockWidget_clock"));
        for (const char *name : {"label_score", "label_multicalls"})
            cut += cutLabels(child<QLabel>(&window, name)->parentWidget());
        // each mode brings its own reports ("599" for CW), once as selectors and
        // once as fields for direct entry
        QComboBox *mode = child<QComboBox>(&window, "comboBox_QSOmode");
        QAction *directEntry = child<QAction>(&window, "actionRST_directentry");
        for (int i = 0; i < mode->count(); ++i) {
            mode->setCurrentIndex(i);
            for (const bool direct : {false, true}) {
                directEntry->setChecked(direct);
                settle();
                cut += cutSelectors(entry);
                cut += cutFields(entry);
                cut += cutLabels(entry);
            }
        }
        cut.removeDuplicates();
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));

        // every district in view without scrolling, and the multiplier stations below them
        const QTableWidget *grid = child<QTableWidget>(&window, "tableWidget_stats");
        QVERIFY2(!grid->verticalScrollBar()->isVisible(),
                 qPrintable(QStringLiteral("district grid %1 of %2 px")
                                .arg(grid->height())
                                .arg(grid->sizeHint().height())));
        const QTableWidget *multiCalls = child<QTableWidget>(&window, "tableWidget_stats_callmultis");
        const QRect inWindow(multiCalls->mapTo(&window, QPoint(0, 0)), multiCalls->size());
        const int statusBarTop = window.statusBar()->geometry().top();
        QVERIFY2(window.rect().contains(inWindow) && inWindow.bottom() < statusBarTop,
                 qPrintable(QStringLiteral("multiplier stations at y %1..%2, status bar from %3")
                                .arg(inWindow.top())
                                .arg(inWindow.bottom())
                                .arg(statusBarTop)));
    }

    // The time takes the level's size where its dock has room and shrinks, whole,
    // where the dock is smaller; a floating clock made large gets it back.
    void clockFollowsItsDock()
    {
        QSettings("Quillontrabeck", "Quillontrabeck").setValue(prefkeys::AppFontsize, "7");
        Quillontrabeck window;
        window.resize(1015, 768);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QDockWidget *dock = child<QDockWidget>(&window, "dockWidget_clock");
        const QLabel *clock = child<QLabel>(&window, "label_clockdock");
        dock->setFloating(true);
        for (const QSize size : {QSize(900, 500), QSize(300, 220), QSize(900, 500)}) {
            dock->resize(size);
            QTest::qWait(100);
            QVERIFY2(cutLabels(dock).isEmpty(), qPrintable(cutLabels(dock).join("; ")));
            if (size.width() == 900)
                QCOMPARE(clock->font().pointSize(), 60);
            else
                QVERIFY(clock->font().pointSize() < 60);
        }
    }

    // "Ansicht Einstellungen speichern" keeps the operator's arrangement: the next
    // start brings back a floating dock, a closed one and the height given to the
    // row along the top, instead of fitting that row again.
    void storedArrangementComesBack()
    {
        int rowHeight = 0;
        {
            Quillontrabeck window;
            window.resize(1366, 768);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QDockWidget *map = child<QDockWidget>(&window, "dockWidget_map");
            window.resizeDocks({map}, {map->height() + 80}, Qt::Vertical);
            child<QDockWidget>(&window, "dockWidget_clock")->setFloating(true);
            child<QAction>(&window, "actionCWdock")->trigger();
            QTest::qWait(100);
            rowHeight = map->height();
            child<QAction>(&window, "actionsavegeometry")->trigger();
        }
        Quillontrabeck window;
        window.resize(1366, 768); // the test screen is smaller than the stored window
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(100);
        QVERIFY(child<QDockWidget>(&window, "dockWidget_clock")->isFloating());
        QVERIFY(child<QDockWidget>(&window, "dockWidget_CATCW")->isHidden());
        QVERIFY(!child<QAction>(&window, "actionCWdock")->isChecked());
        QCOMPARE(child<QDockWidget>(&window, "dockWidget_map")->height(), rowHeight);
    }

    void partialCallDockKeepsItsWidthWhileTheMapRenders()
    {
        Quillontrabeck window;
        window.resize(1366, 768);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *map = window.findChild<MapPanel *>("mapPanel");
        QDockWidget *partial = child<QDockWidget>(&window, "dockWidget_partialcalls");
        QTest::qWait(200);
        const int before = partial->width();
        for (int i = 0; i < 10; ++i) {
            map->UI_updatemap_dock();
            QTRY_VERIFY_WITH_TIMEOUT(!map->isRendering(), 20000);
            QCoreApplication::processEvents();
        }
        window.resize(1300, 760);
        QTest::qWait(200);
        window.resize(1366, 768);
        QTest::qWait(200);
        QVERIFY2(partial->width() >= before - 10,
                 qPrintable(QStringLiteral("partial-call dock %1 px, was %2").arg(partial->width()).arg(before)));
    }
};

QTB_TEST_MAIN(TestLayout)
#include "tst_layout.moc"
