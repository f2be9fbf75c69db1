/*
 * Works out what the rate tab shows: the time bar since the last contact and the chart of contacts
 * per hour. rateDisplay() gathers the bar's value, label and colour from the small helpers after
 * it. For the chart, hourlyCounts() feeds drawRateChart(), which picks its bars with chartBars(),
 * places them with barSpacing() and labels them with barText(). No state is kept between calls.
 */
#include "stats/QsoRates.h"

#include <QColor>
#include <QFont>
#include <QPainter>

#include <algorithm>

namespace rates {

RateDisplay rateDisplay(double seconds)
{
    RateDisplay display;
    display.barValue = int(seconds);
    // At 301.5 s the value is 301 and the bar is not to be moved, while label and colour still
    // follow the time.
    display.moveBar = display.barValue >= 0 && display.barValue <= BarMaximum;
    display.label = elapsedLabel(seconds);
    display.colour = chunkColour(seconds);
    display.styleSheet = chunkStyleSheet(display.colour);
    return display;
}

QString elapsedLabel(double seconds)
{
    // a clock set back shows no negative time
    const long long whole = seconds > 0 ? (long long)seconds : 0;
    // 65.9 s is cut to 65 and shown as "1m  5 s".
    return QStringLiteral("%1m %2 s").arg(whole / 60).arg(whole % 60, 2);
}

QString chunkColour(double seconds)
{
    // The uncut seconds are compared, so 59.9 is still green; a negative time is green too.
    if (seconds < 60)
        return QStringLiteral("lightgreen");
    if (seconds < 120)
        return QStringLiteral("lightsalmon");
    if (seconds < 180)
        return QStringLiteral("lightcoral");
    if (seconds < 240)
        return QStringLiteral("tomato");
    return QStringLiteral("red");
}

QString chunkStyleSheet(const QString &colour)
{
    return QStringLiteral("QProgressBar::chunk{background : %1;}").arg(colour);
}

QMap<QString, int> hourlyCounts(const QsoLog &log)
{
    QMap<QString, int> counts;
    // A time stamp of 11 characters or fewer gives an empty key, under which such contacts are
    // counted together.
    for (const QsoRecord &record : log.records())
        ++counts[record.value(qso::Time).mid(11, 2)];
    return counts;
}

QVector<QPair<QString, int>> chartBars(const QMap<QString, int> &counts)
{
    QVector<QPair<QString, int>> bars;
    // QMap keeps its keys ascending, so walking back from the end gives the latest hours first.
    // The step back comes before the read because constEnd() points past the last entry.
    for (auto it = counts.constEnd(); it != counts.constBegin() && bars.size() < MaxBars;) {
        --it;
        bars.append({it.key(), it.value()});
    }
    return bars;
}

int chartSide(int tabWidgetWidth)
{
    return int(tabWidgetWidth * 0.9);
}

int barSpacing(int side, int barCount)
{
    if (barCount <= 0)
        return 0;
    if (barCount == 1)
        return int(side * 0.33);
    if (barCount == 2)
        return int(side * 0.175);
    // For a side of 600 and six bars the spacing is 480 / 6 = 80. The first bar starts one spacing
    // in, the last at 480 with a width of 64, so it ends at 544.
    return int(side * 0.8 / barCount);
}

QString barText(int count)
{
    const QString number = QString::number(count);
    // 42 leaves three spare places: one goes before it, two after. Numbers longer than five digits
    // get no padding, as max() stops a negative length.
    const int spare = std::max(0, 5 - int(number.size()));
    const int left = spare / 2;
    return QString(left, QLatin1Char(' ')) + number + QString(spare - left, QLatin1Char(' '))
        + QStringLiteral(" /h");
}

QImage drawRateChart(const QMap<QString, int> &counts, int side)
{
    if (side <= 0)
        return {};
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (counts.isEmpty())
        return image;

    const int w = side;
    const int h = side;
    // Taken over every hour, including those chartBars() leaves out, so the bars shown may all
    // stay below full height.
    const int maxCount = *std::max_element(counts.constBegin(), counts.constEnd());
    if (maxCount <= 0)
        return image;

    QPainter painter(&image);
    QFont font(QStringLiteral("Mono"));
    font.setBold(false);
    // Qt wants a pixel size above zero, which h / 15 would miss on a chart under 15 pixels.
    font.setPixelSize(std::max(1, h / 15));
    painter.setFont(font);

    // coordinates are computed as the chart's formulas say and cut to whole pixels
    painter.drawText(QPoint(w / 100, h / 12 + 1), QStringLiteral("max. QSO/h: %1").arg(maxCount));
    // (h - h / 10) + h / 10: the bottom edge
    painter.drawText(QPoint(int(w * 0.01), h), QStringLiteral("UTC:"));
    const int base = int(h - h / 10.0);
    painter.drawLine(w / 100, h / 10, w / 100, base);
    painter.drawLine(w / 100, base, int(w - w / 100.0), base);
    painter.drawLine(w / 100, int(h * 0.1), w / 20, int(h * 0.1));
    painter.drawLine(w / 100, int(h * 0.5), w / 40, int(h * 0.5));

    const QVector<QPair<QString, int>> bars = chartBars(counts);
    const int d = barSpacing(w, int(bars.size()));
    const double baseLine = h - h / 10.0;
    for (int i = 0; i < bars.size(); ++i) {
        const int count = bars.at(i).second;
        const int x = (i + 1) * d;
        // The highest count fills 80 % of the side: with h = 400 and a maximum of 10, a count of 5
        // gives 160 pixels. The early return above keeps maxCount from being zero here.
        const int b = int(count * h * 0.8 / maxCount);
        const int barWidth = int(d * 0.8);
        painter.fillRect(QRect(x, base - b, barWidth, b), QColor(QStringLiteral("lightblue")));
        painter.setPen(QColor(QStringLiteral("grey")));
        const int edge = int(x + d * 0.8);
        painter.drawLine(edge, base, edge, int(baseLine - b));
        painter.setPen(QColor(QStringLiteral("black")));
        painter.drawText(QPoint(int(x + d * 0.2), int(baseLine + h / 10.0)), bars.at(i).first);
        // the count is written upwards inside its bar
        painter.rotate(-90);
        // After the turn by -90 degrees x runs up the image and y to the right, so the negative
        // first coordinate lies just above the base line.
        painter.drawText(QPoint(int(-baseLine * 0.99), int(h / 40.0 + x + d * 0.4)), barText(count));
        // Rotations add up in the painter; without turning back, the next bar would be drawn
        // sideways.
        painter.rotate(90);
    }
    return image;
}

} // namespace rates
