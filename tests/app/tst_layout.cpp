// What an operator on a small laptop sees: at "Klein" and "Normal" on 1015×768
// and 1366×768, and at "Groß" on 1366×768, every caption of the entry tab, the clock, the score
// and the multiplier caption show their whole text, the multiplier-station
// table is inside the window, and the partial-call dock keeps a readable width
// after the map has been drawn again and again.
#include "TestSupport.h"

#include "app/Quillontrabeck.h"
#include "session/Preferences.h"
#include "ui/MapPanel.h"

#include <QAbstractButton>
#include <QDockWidget>
#include <QLabel>
#include <QTableWidget>

using testsupport::child;

namespace {
// The captions whose text must be whole: font metrics against the room the widget has.
QStringList cutTexts(QWidget *root)
{
    QStringList cut;
    for (QLabel *label : root->findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().isEmpty() || label->wordWrap() || !label->pixmap().isNull())
            continue;
        const QFontMetrics metrics(label->font());
        for (const QString &line : label->text().split(QLatin1Char('\n'))) {
            if (metrics.horizontalAdvance(line.trimmed()) > label->contentsRect().width())
                cut << QStringLiteral("%1 \"%2\" (%3 of %4 px)")
                           .arg(label->objectName(), line.trimmed())
                           .arg(metrics.horizontalAdvance(line.trimmed()))
                           .arg(label->contentsRect().width());
        }
    }
    return cut;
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
        // "Groß" on 1015 px and "Riesig" anywhere do not fit yet: the docks leave
        // the entry tab too little room
        const QList<std::pair<const char *, QSize>> rows{{"4", {1015, 768}}, {"5", {1015, 768}},
                                                         {"4", {1366, 768}}, {"5", {1366, 768}}, {"6", {1366, 768}}};
        for (const auto &[level, screen] : rows)
            QTest::newRow(qPrintable(QStringLiteral("level %1 at %2x%3").arg(level).arg(screen.width()).arg(screen.height())))
                << QString(level) << screen;
    }
    void wholeTextsAtEveryLevel()
    {
        QFETCH(QString, level);
        QFETCH(QSize, screen);
        QSettings("Quillontrabeck", "Quillontrabeck").setValue(prefkeys::AppFontsize, level);
        Quillontrabeck window;
        window.resize(screen);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(200); // the layout settles

        QStringList cut = cutTexts(child<QWidget>(&window, "tab_2"));
        cut += cutTexts(child<QWidget>(&window, "dockWidget_clock"));
        for (const char *name : {"label_score", "label_multicalls"})
            cut += cutTexts(child<QLabel>(&window, name)->parentWidget());
        cut.removeDuplicates();
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));

        const QTableWidget *multiCalls = child<QTableWidget>(&window, "tableWidget_stats_callmultis");
        const QRect inWindow(multiCalls->mapTo(&window, QPoint(0, 0)), multiCalls->size());
        QVERIFY2(window.rect().contains(inWindow),
                 qPrintable(QStringLiteral("multiplier stations at y %1..%2 of %3")
                                .arg(inWindow.top()).arg(inWindow.bottom()).arg(window.height())));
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
