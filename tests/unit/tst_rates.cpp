/*
 * Checks the rate display and the chart of contacts per hour. Timestamps are turned into a log by
 * logAt(), hourlyCounts() sums them up by hour, and chartBars() or drawRateChart() makes the bars
 * from these counts. The helpers for spacing and bar text are tested alone, so that a wrong
 * picture can be traced to its step. The picture itself is checked by single pixels at places
 * worked out from the expected bars.
 */
#include "TestSupport.h"

#include "log/QsoLog.h"
#include "stats/QsoRates.h"


namespace {

using Bars = QVector<QPair<QString, int>>;

// The running number gives each contact its own id. With equal ids a later insert would replace
// the earlier record, and the hour counts would come out too low.
QsoLog logAt(const QStringList &timestamps)
{
    QsoLog log;
    int id = 0;
    for (const QString &time : timestamps)
        log.insert({QString::number(id++), time, "OE3QAB", "80", "SSB", "59", "59", "AM", "", "", "", ""});
    return log;
}

// qRgb() sets full opacity, so a comparison with this value also proves that the pixel is opaque.
const QRgb LightBlue = qRgb(0xAD, 0xD8, 0xE6);

} // namespace

class TestRates : public QObject {
    Q_OBJECT

private slots:
    // The limits belong to the next colour: 59.5 s is still lightgreen, 60 s is lightsalmon, and
    // 240 s is red where 239.9 s is tomato. Fractions are cut and the seconds padded to two
    // places, so 65 s reads "1m  5 s". Minutes are not carried into hours: 3600 s gives 60m.
    void timeSinceLastQso_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<bool>("moveBar");
        QTest::newRow("59.5 s") << 59.5 << "0m 59 s" << "lightgreen" << true;
        QTest::newRow("60 s") << 60.0 << "1m  0 s" << "lightsalmon" << true;
        QTest::newRow("65 s") << 65.0 << "1m  5 s" << "lightsalmon" << true;
        QTest::newRow("120 s") << 120.0 << "2m  0 s" << "lightcoral" << true;
        QTest::newRow("239.9 s") << 239.9 << "3m 59 s" << "tomato" << true;
        QTest::newRow("240 s") << 240.0 << "4m  0 s" << "red" << true;
        QTest::newRow("300 s, bar full") << 300.0 << "5m  0 s" << "red" << true;
        // The bar is full at 300 s. Past that moveBar is false and the bar is to be left as it is,
        // while label and colour go on changing.
        QTest::newRow("301.7 s, bar stays") << 301.7 << "5m  1 s" << "red" << false;
        QTest::newRow("an hour") << 3600.0 << "60m  0 s" << "red" << false;
    }
    void timeSinceLastQso()
    {
        QFETCH(double, seconds);
        QFETCH(QString, label);
        QFETCH(QString, colour);
        QFETCH(bool, moveBar);
        const rates::RateDisplay display = rates::rateDisplay(seconds);
        QCOMPARE(display.label, label);
        QCOMPARE(display.colour, colour);
        QCOMPARE(display.moveBar, moveBar);
        // barValue follows the seconds even when the bar must not move, here 301 for 301.7, so a
        // caller has to look at moveBar first.
        QCOMPARE(display.barValue, int(seconds));
        QCOMPARE(display.styleSheet, QString("QProgressBar::chunk{background : %1;}").arg(colour));
    }

    // Hours are summed over all dates: 050000 on one day and 055959 on the next both count for
    // "05". Bars run from the highest hour down, and of more than six hours the lowest are left
    // out, here 00 and 01.
    void bars_data()
    {
        QTest::addColumn<QStringList>("timestamps");
        QTest::addColumn<Bars>("bars");
        QTest::newRow("highest hour leftmost")
            << QStringList{"2024-04-27 050102", "2024-04-27 061500", "2024-04-27 140000"}
            << Bars{{"14", 1}, {"06", 1}, {"05", 1}};
        QTest::newRow("same hour on two days")
            << QStringList{"2024-04-27 050000", "2024-04-28 055959", "2024-04-28 060000"}
            << Bars{{"06", 1}, {"05", 2}};
        QTest::newRow("eight hours, six shown")
            << QStringList{"2024-04-27 000000", "2024-04-27 010000", "2024-04-27 050000", "2024-04-27 060000",
                           "2024-04-27 070000", "2024-04-27 140000", "2024-04-27 150000", "2024-04-27 230000"}
            << Bars{{"23", 1}, {"15", 1}, {"14", 1}, {"07", 1}, {"06", 1}, {"05", 1}};
        QTest::newRow("empty log") << QStringList{} << Bars{};
    }
    void bars()
    {
        QFETCH(QStringList, timestamps);
        // The alias Bars is needed here, because a type with a comma in it would be split into two
        // macro arguments.
        QFETCH(Bars, bars);
        QCOMPARE(rates::chartBars(rates::hourlyCounts(logAt(timestamps))), bars);
    }

    // Three and six bars share 240 of the 300 pixels, 3 x 80 and 6 x 40. One and two bars have
    // spacings of their own, 99 and 52, so the spacing does not simply shrink as bars are added.
    void barLayout_data()
    {
        QTest::addColumn<int>("barCount");
        QTest::addColumn<int>("spacing");
        QTest::newRow("one") << 1 << 99;
        QTest::newRow("two") << 2 << 52;
        QTest::newRow("three") << 3 << 80;
        QTest::newRow("six") << 6 << 40;
    }
    void barLayout()
    {
        QFETCH(int, barCount);
        QFETCH(int, spacing);
        QCOMPARE(rates::barSpacing(300, barCount), spacing);
    }

    // The number is centred in five places, with an odd spare space on the right: 12 leaves three
    // spaces, one before and two after. A longer number is not cut but makes the text longer.
    void barText_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("one digit") << 7 << "  7   /h";
        QTest::newRow("two digits, spare space right") << 12 << " 12   /h";
        QTest::newRow("four digits") << 1234 << "1234  /h";
        QTest::newRow("six digits") << 123456 << "123456 /h";
    }
    void barText()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(rates::barText(count), text);
    }

    // The bar tops in a chart of 300 x 300: base line 270, full scale 240 pixels.
    void chartDrawing_data()
    {
        QTest::addColumn<QStringList>("timestamps");
        QTest::addColumn<QList<int>>("barLeft");
        QTest::addColumn<QList<int>>("barHeight");
        // The highest count always gets the full 240 pixels, so even a single contact fills the
        // scale. Its left edge, 99, is the spacing for one bar.
        QTest::newRow("single contact, full height") << QStringList{"2024-04-27 050000"} << QList<int>{99}
                                                     << QList<int>{240};
        // 14 once, 06 twice, 05 three times: bars of 80, 160 and 240 pixels, 80 apart
        QTest::newRow("three hours")
            << QStringList{"2024-04-27 050000", "2024-04-27 051000", "2024-04-27 052000", "2024-04-27 060000",
                           "2024-04-27 061000", "2024-04-27 140000"}
            << QList<int>{80, 160, 240} << QList<int>{80, 160, 240};
    }
    void chartDrawing()
    {
        QFETCH(QStringList, timestamps);
        QFETCH(QList<int>, barLeft);
        QFETCH(QList<int>, barHeight);
        const QImage chart = rates::drawRateChart(rates::hourlyCounts(logAt(timestamps)), 300);
        QCOMPARE(chart.size(), QSize(300, 300));
        for (int i = 0; i < barLeft.size(); ++i) {
            // Eight pixels to the right of the left edge lies inside the bar and clear of its
            // border.
            const int x = barLeft[i] + 8;
            // y grows downwards, so the top is the base line less the height: 270 - 80 = 190 for
            // the lowest bar.
            const int top = 270 - barHeight[i];
            // The colour is probed just inside the top and just above the base line, and
            // transparency two pixels above the top. Together these fix the height of the bar
            // while leaving a pixel for rounding at the edge.
            QCOMPARE(chart.pixel(x, top + 1), LightBlue);
            QCOMPARE(chart.pixel(x, 269), LightBlue);
            QCOMPARE(qAlpha(chart.pixel(x, top - 2)), 0);
            QCOMPARE(qAlpha(chart.pixel(barLeft[i] - 2, 150)), 0); // a gap before every bar
        }
    }

    void emptyChart()
    {
        // A new QImage holds undefined pixels, so a fully transparent picture shows that it was
        // cleared before use even when there are no bars.
        const QImage chart = rates::drawRateChart({}, 120);
        QCOMPARE(chart.size(), QSize(120, 120));
        for (int y = 0; y < chart.height(); ++y)
            for (int x = 0; x < chart.width(); ++x)
                QCOMPARE(qAlpha(chart.pixel(x, y)), 0);
        QCOMPARE(rates::chartSide(333), 299);
    }
};

QTB_TEST_MAIN(TestRates)
#include "tst_rates.moc"
