/*
 * Tests the colouring, rendering and export of a district map drawn from an SVG template. The
 * colouring tests parse a template into a DOM document, let colourDistricts change its style
 * attributes in place and read them back by element id. The job tests build a MapUpdater, hand it
 * to runJob, which starts it and waits for its end, and check the delivered images and the files
 * on disk. The layered renderer is held against mapupdate::renderSvg, which draws the same
 * document whole and serves as the reference. The helpers only warn when a fixture cannot be read,
 * written or parsed, so the failure itself shows in the checks that follow.
 */
#include "TestSupport.h"

#include "contest/ExchangeList.h"
#include "stats/LayeredMapRenderer.h"
#include "stats/MapUpdater.h"
#include "stats/SvgSubpaths.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QImageReader>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>

namespace {

using Worked = QHash<QString, QStringList>;

// The index carries the meaning: 0 for a district in the "80" list only, 1 for the "40" list only,
// 2 for both. The legend elements band_0 to band_2 take the colours by the same index.
const QStringList Colours{"#80FFFF", "#AAFF80", "#F38C8C"};
// Compared as text with the style attributes in SmallTemplate, so the two must be changed
// together.
const QString Untouched = QStringLiteral("fill:#ffffff");

// Two districts, the legend, and a title outside ASCII.
const QByteArray SmallTemplate =
    "<?xml version='1.0' encoding='UTF-8'?>\n"
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 100 52.436' width='100' height='52.436'>\n"
    "<title>Österreich – Bezirke</title>\n"
    "<path id='path_AM' style='fill:#ffffff' d='M0 0h50v52h-50z'/>\n"
    "<path id='path_BN' style='fill:#ffffff' d='M50 0h50v52h-50z'/>\n"
    "<rect id='band_0' style='fill:#ffffff' x='0' y='0' width='1' height='1'/>\n"
    "<rect id='band_1' style='fill:#ffffff' x='2' y='0' width='1' height='1'/>\n"
    "<rect id='band_2' style='fill:#ffffff' x='4' y='0' width='1' height='1'/>\n"
    "</svg>\n";

// QTB_DATA_DIR is a string literal macro that the compiler joins with the path behind it.
QString standardTemplate()
{
    return QStringLiteral(QTB_DATA_DIR "/map/TIRQmap_template_alldist.svg");
}

// Broken text only causes a warning here; the caller still gets a document and fails at its own
// checks.
QDomDocument parse(const QByteArray &text)
{
    QDomDocument document;
    // With namespace processing off, xmlns stays an ordinary attribute, which svgExportIsAscii
    // later reads back from the root element.
    if (!document.setContent(text, false))
        qWarning("fixture is no XML");
    return document;
}

// Searches depth first below the parent and returns the first match in document order; the
// parent's own id is not looked at. A null string means that nothing was found, which is what lets
// the recursion go on to the next sibling.
QString styleOf(const QDomElement &parent, const QString &id)
{
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.attribute(QStringLiteral("id")) == id)
            return child.attribute(QStringLiteral("style"));
        // Shapes may sit inside groups, so the children of each element are searched before its
        // next sibling.
        const QString inner = styleOf(child, id);
        if (!inner.isNull())
            return inner;
    }
    return {};
}

// Replaces a null result by a marker text, so that a comparison with a missing element fails with
// a readable message instead of an empty string.
QString styleOf(const QDomDocument &document, const QString &id)
{
    const QString style = styleOf(document.documentElement(), id);
    return style.isNull() ? QStringLiteral("<no element>") : style;
}

// Hands the path back so that a call can be used in place of it. The file is closed when the
// function returns, so the bytes are written out before a job opens the path.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qWarning("cannot write fixture");
    return path;
}

// Runs one job to its end and returns the images it delivered; the job deletes itself.
QList<QImage> runJob(MapUpdater *job)
{
    // Both watchers have to exist before start(): the spy to catch the first signal, the guarded
    // pointer to notice the deletion. After that the raw pointer must not be used again, as the
    // job may be gone.
    QSignalSpy images(job, &MapUpdater::imageReady);
    QPointer<MapUpdater> alive(job);
    job->start();
    // In milliseconds. The limit keeps a job that hangs from blocking the whole test run; the
    // images received so far are still returned.
    QDeadlineTimer deadline(20000);
    while (alive && !deadline.hasExpired())
        QTest::qWait(10);
    // The guarded pointer turns null when the job is destroyed, so a pointer still set here means
    // that the time ran out.
    if (alive)
        qWarning("map job did not finish");
    QList<QImage> result;
    // The spy keeps its recorded arguments after the sender is deleted, so they can be read now. A
    // job that delivered nothing gives an empty list.
    for (const QList<QVariant> &arguments : images)
        result.append(arguments.at(0).value<QImage>());
    return result;
}

// Counts exact matches only. A colour made with qRgb has alpha 255, so pixels on an anti-aliased
// edge, blended or partly transparent, are left out.
int countPixels(const QImage &image, QRgb colour)
{
    int count = 0;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            count += argb.pixel(x, y) == colour;
    return count;
}

// The largest difference of one colour channel between two images of one size.
int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    // The loops follow the size of the first image, so the second must be at least as large.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)),
                                qAbs(qBlue(p) - qBlue(q)), qAbs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

// An unreadable file gives a warning and empty bytes.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qWarning("cannot read fixture");
    return file.readAll();
}

} // namespace

// Qt Test runs each private slot as a test. A slot with the suffix _data fills the table for the
// test of the same name, which then runs once per row and fetches the columns by name.
class TestMap : public QObject {
    Q_OBJECT

private slots:
    void imageSize_data()
    {
        QTest::addColumn<QSize>("dock");
        QTest::addColumn<QSize>("image");
        // 465 x 0.52436 is 243.8 and becomes 243: the height is cut, not rounded.
        QTest::newRow("width decides") << QSize(500, 400) << QSize(465, 243);
        // Here the height of 240 leads: 240 / 0.52436 is 457.7, cut to a width of 457.
        QTest::newRow("height decides") << QSize(1000, 300) << QSize(457, 240);
        // A dock without any extent must give an empty size and not a negative one.
        QTest::newRow("hidden dock") << QSize(0, 0) << QSize(0, 0);
    }
    void imageSize()
    {
        QFETCH(QSize, dock);
        QFETCH(QSize, image);
        // The last argument is height divided by width, the ratio of the templates' viewBox.
        QCOMPARE(mapupdate::mapImageSize(dock.width(), dock.height(), 0.52436), image);
    }

    void colourThatWins_data()
    {
        QTest::addColumn<QStringList>("list80");
        QTest::addColumn<QStringList>("list40");
        QTest::addColumn<QString>("styleAM");
        QTest::addColumn<QString>("styleBN");
        const QString c1 = mapupdate::fillStyle(Colours[0]);
        const QString c2 = mapupdate::fillStyle(Colours[1]);
        const QString c3 = mapupdate::fillStyle(Colours[2]);
        QTest::newRow("80 only") << QStringList{"AM"} << QStringList{} << c1 << Untouched;
        QTest::newRow("40 only") << QStringList{} << QStringList{"AM"} << c2 << Untouched;
        // The lists name the districts in opposite order, so the result must depend on membership
        // and not on position.
        QTest::newRow("both") << QStringList{"AM", "BN"} << QStringList{"BN", "AM"} << c3 << c3;
        QTest::newRow("mixed") << QStringList{"AM"} << QStringList{"BN"} << c1 << c2;
    }
    void colourThatWins()
    {
        QFETCH(QStringList, list80);
        QFETCH(QStringList, list40);
        QFETCH(QString, styleAM);
        QFETCH(QString, styleBN);
        QDomDocument document = parse(SmallTemplate);
        // The document is changed in place; the return value tells whether the colouring went
        // through to the end.
        QVERIFY(mapupdate::colourDistricts(document, {{"80", list80}, {"40", list40}}, Colours));
        QCOMPARE(styleOf(document, "path_AM"), styleAM);
        QCOMPARE(styleOf(document, "path_BN"), styleBN);
        // The legend takes its three colours in each row, whichever lists are filled.
        for (int band = 0; band < 3; ++band)
            QCOMPARE(styleOf(document, QStringLiteral("band_%1").arg(band)), mapupdate::fillStyle(Colours[band]));
    }

    // The default map: 400 x 200, the styles set before the failure stay.
    void fallbackMap_data()
    {
        QTest::addColumn<Worked>("worked");
        QTest::addColumn<QString>("styleAM");
        QTest::addColumn<QString>("styleBN");
        // A hash without the keys "80" and "40" counts as failure, while both keys with empty
        // lists succeed, as legendTemplate shows.
        QTest::newRow("before the first refresh") << Worked{} << Untouched << Untouched;
        // The codes are taken in list order: AM is coloured, XY has no element and ends the work,
        // so BN behind it keeps its white fill.
        QTest::newRow("code without shape")
            << Worked{{"80", {"AM", "XY", "BN"}}, {"40", {}}} << mapupdate::fillStyle(Colours[0]) << Untouched;
        QTest::newRow("exchange of a contest without shapes")
            << Worked{{"80", {}}, {"40", {"1010"}}} << Untouched << Untouched;
    }
    void fallbackMap()
    {
        QFETCH(Worked, worked);
        QFETCH(QString, styleAM);
        QFETCH(QString, styleBN);
        QDomDocument document = parse(SmallTemplate);
        QVERIFY(!mapupdate::colourDistricts(document, worked, Colours));
        QCOMPARE(styleOf(document, "path_AM"), styleAM);
        QCOMPARE(styleOf(document, "path_BN"), styleBN);
        // The legend is still white after a failure, so it is coloured only once the districts
        // have succeeded.
        QCOMPARE(styleOf(document, "band_0"), Untouched);

        QTemporaryDir dir;
        const QString path = writeFile(dir.filePath("map.svg"), SmallTemplate);
        // The job gets the same failing input but asks for 465 x 243. It must still deliver one
        // image, in the fallback size. The empty argument is the export file name.
        const QList<QImage> images = runJob(new MapUpdater(path, worked, 465, 243, 0.52436, {}, Colours));
        QCOMPARE(images.size(), 1);
        QCOMPARE(images.first().size(), QSize(400, 200));
    }

    // The shipped map, coloured and rendered in the job's thread.
    void renderStandardMap()
    {
        // Pure colours, in place of the usual pastel ones, can be counted by exact value in the
        // rendered image.
        const QStringList colours{"#FF0000", "#0000FF", "#00FF00"};
        // WIE is in both lists and so takes the third colour, green. AM stays red and LZ blue.
        const Worked worked{{"80", {"AM", "WIE"}}, {"40", {"WIE", "LZ"}}};
        MapUpdater *job = new MapUpdater(standardTemplate(), worked, 465, 243, 0.52436, {}, colours);
        // Has to be asked before runJob, because the job is deleted by the time that returns.
        QVERIFY(job->hasTemplate());
        const QList<QImage> images = runJob(job);
        QCOMPARE(images.size(), 1);
        const QImage &image = images.first();
        QCOMPARE(image.size(), QSize(465, 243));
        QVERIFY(countPixels(image, qRgb(255, 0, 0)) > 100); // Amstetten
        QVERIFY(countPixels(image, qRgb(0, 0, 255)) > 100); // Lienz
        QVERIFY(countPixels(image, qRgb(0, 255, 0)) > 100); // Vienna, both groups
        QCOMPARE(image.pixel(0, image.height() - 1), qRgba(0, 0, 0, 0)); // transparent outside Austria
    }

    // Kept pieces laid over each other give the picture of the whole map, through
    // districts coloured anew, pieces drawn before, and a new size.
    void keptPiecesGiveTheWholePicture_data()
    {
        QTest::addColumn<QByteArray>("templateText");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("standard map") << readFile(standardTemplate()) << QStringList{"AM", "WIE", "LZ", "BN"};
        QTest::newRow("legend only") << readFile(QStringLiteral(QTB_DATA_DIR "/map/TIRQmap_template_legend.svg"))
                                     << QStringList{};
        // Its paths are direct children of the root, in contrast to shapes held in groups.
        QTest::newRow("districts outside groups") << SmallTemplate << QStringList{"AM", "BN"};
        // a district drawn a second time elsewhere: no layers, the whole map every time
        QByteArray withUse = SmallTemplate;
        withUse.replace("</svg>", "<use href='#path_AM' x='10' y='10'/></svg>");
        QTest::newRow("district used again") << withUse << QStringList{"AM", "BN"};
    }
    void keptPiecesGiveTheWholePicture()
    {
        QFETCH(QByteArray, templateText);
        QFETCH(QStringList, codes);
        // One renderer serves all steps of a row, since the pieces it keeps from one step to the
        // next are what is tested. A new one per step would hide stale pieces.
        LayeredMapRenderer renderer;
        struct Step {
            int worked; // how many of the codes
            QSize size;
        };
        const int all = int(codes.size());
        // With four codes the steps colour 1, 4, 1, 4 and 0 districts. The third step takes
        // colours away again at the same size, the fourth changes the size, and the last must
        // return to an uncoloured map. With an empty code list each step simply colours nothing.
        const QList<Step> steps{{1, {465, 243}}, {all, {465, 243}}, {1, {465, 243}}, {all, {600, 315}}, {0, {600, 315}}};
        for (const Step &step : steps) {
            QDomDocument document;
            // Each step starts from the uncoloured template, so colours of the step before cannot
            // linger in the document, only in the renderer.
            QVERIFY(renderer.templateDocument(templateText, &document));
            const QStringList worked = codes.mid(0, step.worked);
            // every second one in both groups
            QStringList in40;
            // With AM, WIE, LZ and BN this picks WIE and BN. These two get the third colour, AM
            // and LZ the first.
            for (int i = 1; i < worked.size(); i += 2)
                in40.append(worked.at(i));
            QVERIFY(mapupdate::colourDistricts(document, {{"80", worked}, {"40", in40}}, Colours));
            const QImage layered = renderer.render(document, step.size);
            // The reference is drawn from the same coloured document, written out with indent -1
            // so that no whitespace is added.
            const QImage whole = mapupdate::renderSvg(document.toByteArray(-1), step.size);
            // Comes before the pixel comparison, which relies on equal sizes.
            QCOMPARE(layered.size(), step.size);
            // anti-aliased edges may round one step apart
            QVERIFY2(largestDifference(layered, whole) <= 2,
                     qPrintable(QString("%1 districts at %2 px: off by %3")
                                    .arg(step.worked)
                                    .arg(step.size.width())
                                    .arg(largestDifference(layered, whole))));
        }
    }

    // Path data cut at its moves, with the rows each subpath reaches.
    void subpathsOfPathData_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QStringList>("texts"); // empty: not cut, the path is drawn whole
        QTest::addColumn<QList<double>>("ranges"); // left, right, top and bottom of each subpath
        // Each subpath keeps its own text and range. The first runs from (0,10) by (5,5) to
        // (5,15), the second from (3,-2) to (4,8).
        QTest::newRow("absolute moves") << "M0 10l5 5M3 -2L4 8z" << QStringList{"M0 10l5 5", "M3 -2L4 8z"}
                                        << QList<double>{0, 5, 10, 15, 3, 4, -2, 8};
        // Numbers may touch where a sign or a second point begins a new one: "5-6" is 5 and -6,
        // ".5.5.5" is three times 0.5. The blank before the second M stays with the first text.
        QTest::newRow("pairs after a move are lines; commas and packed numbers")
            << "M1,2 3,4 5-6 M0 .5.5.5" << QStringList{"M1,2 3,4 5-6 ", "M0 .5.5.5"} << QList<double>{1, 5, -6, 4, 0, 0.5, 0.5, 0.5};
        // In the first subpath the control points (1,-5) and (2,5) set top and bottom, although
        // the curve itself does not go that far. The right edge of 4 comes from the control point
        // of s, 1 beyond the end point at 3.
        QTest::newRow("curves reach their control points")
            << "M0 0c1 -5 2 5 3 0s1 1 0 2M0 0Q1 9 2 0t1 -3" << QStringList{"M0 0c1 -5 2 5 3 0s1 1 0 2", "M0 0Q1 9 2 0t1 -3"}
            << QList<double>{0, 4, -5, 5, 0, 3, -3, 9};
        // After z the current point is (0,0) again, so v-1 reaches y = -1. Counted on from (3,6)
        // it would end at 5 and the top would stay 0.
        QTest::newRow("H and V; Z returns to the start") << "M0 0V10h3v-4zv-1" << QStringList{"M0 0V10h3v-4zv-1"}
                                                         << QList<double>{0, 3, -1, 10};
        // 1e1 is 10 and -2.5E-1 is -0.25; the e must not be taken for a path command.
        QTest::newRow("exponents") << "M0 1e1L0 -2.5E-1" << QStringList{"M0 1e1L0 -2.5E-1"} << QList<double>{0, 0, -0.25, 10};
        QTest::newRow("relative first move") << "m0 0l1 1" << QStringList{} << QList<double>{};
        // A relative move counts from the end of the subpath before it, so the piece behind it
        // could not be drawn on its own.
        QTest::newRow("relative later move") << "M0 0l1 1m2 2l1 1" << QStringList{} << QList<double>{};
        QTest::newRow("arc") << "M0 0a1 1 0 0 1 2 2" << QStringList{} << QList<double>{};
        QTest::newRow("number missing") << "M0 0l1" << QStringList{} << QList<double>{};
        QTest::newRow("no move first") << "L1 1" << QStringList{} << QList<double>{};
        QTest::newRow("numbers after Z") << "M0 0l1 1z 4 4" << QStringList{} << QList<double>{};
        QTest::newRow("empty") << "" << QStringList{} << QList<double>{};
    }
    void subpathsOfPathData()
    {
        QFETCH(QString, data);
        QFETCH(QStringList, texts);
        QFETCH(QList<double>, ranges);
        QVector<svgsubpaths::Subpath> subpaths;
        // Empty expected texts stand for a refusal, so the return value must be false for exactly
        // those rows.
        QCOMPARE(svgsubpaths::splitAtMoves(data, subpaths), !texts.isEmpty());
        if (texts.isEmpty())
            return;
        QStringList gotTexts;
        QList<double> gotRanges;
        for (const svgsubpaths::Subpath &subpath : std::as_const(subpaths)) {
            gotTexts << subpath.text.toString();
            // Same order as the ranges column: left, right, top, bottom, four numbers for each
            // subpath.
            gotRanges << subpath.left << subpath.right << subpath.top << subpath.bottom;
        }
        QCOMPARE(gotTexts, texts);
        QCOMPARE(gotRanges, ranges);
    }

    void strokeReach_data()
    {
        QTest::addColumn<QByteArray>("fragment"); // the element of id "it" inside
        QTest::addColumn<double>("reach");
        // Half the stroke width times the miter limit. With the SVG defaults of width 1 and limit
        // 4 that is 0.5 x 4 = 2.
        QTest::newRow("defaults") << QByteArray("<path id='it' d='M0 0'/>") << 2.0;
        // 0.3 x 4 = 1.2: the miter limit counts even with round joins, so the reach is an upper
        // bound.
        QTest::newRow("style") << QByteArray("<path id='it' style='stroke:#000;stroke-width:0.6;stroke-linejoin:round'/>")
                               << 1.2;
        // The style's 2px wins over the attribute's 9, and the limit of 10 is inherited from the
        // group: 1 x 10 = 10.
        QTest::newRow("style before attribute; limit from the group")
            << QByteArray("<g stroke-miterlimit='10'><path id='it' stroke-width='9' style='stroke-width: 2px'/></g>") << 10.0;
        // A limit of 1 would give a reach of 1, but the corner of a square cap lies about 1.41
        // half widths away. The factor therefore does not fall below 1.5.
        QTest::newRow("a low limit still covers square caps")
            << QByteArray("<path id='it' stroke-width='2' stroke-miterlimit='1'/>") << 1.5;
        // A negative reach says that none can be given; stripsGiveTheWholePath expects such a path
        // to be drawn whole.
        QTest::newRow("percentage") << QByteArray("<g stroke-width='5%'><path id='it'/></g>") << -1.0;
    }
    void strokeReach()
    {
        QFETCH(QByteArray, fragment);
        QFETCH(double, reach);
        const QDomDocument document = parse("<svg xmlns='http://www.w3.org/2000/svg'>" + fragment + "</svg>");
        QDomElement it;
        // The element may be nested in a group, so the paths are searched at any depth and picked
        // by id.
        const QDomNodeList all = document.elementsByTagName("path");
        for (int i = 0; i < all.size(); ++i)
            if (all.at(i).toElement().attribute("id") == "it")
                it = all.at(i).toElement();
        QCOMPARE(svgsubpaths::strokeReach(it), reach);
    }

    // Long paths drawn strip by strip give exactly the pixels of the path drawn
    // whole, whatever the size, the joins and the fill.
    void stripsGiveTheWholePath_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<bool>("inStrips");
        QTest::newRow("thin round borders") << "fill:none;stroke:#8c8c8c;stroke-width:0.6;stroke-linejoin:round" << true;
        QTest::newRow("wide sharp miters")
            << "fill:none;stroke:#000000;stroke-width:4;stroke-linejoin:miter;stroke-miterlimit:10" << true;
        QTest::newRow("filled, overlapping") << "fill:#336699;fill-rule:evenodd;stroke:#000000;stroke-width:1" << true;
        QTest::newRow("width in percent: drawn whole") << "fill:none;stroke:#000000;stroke-width:1%" << false;
    }
    void stripsGiveTheWholePath()
    {
        QFETCH(QString, style);
        QFETCH(bool, inStrips);
        // zigzags with spikes over the whole map, each its own subpath
        QString data;
        // The second subpath, i = 1, reads "M33.7 140.3l30 11 -25 9 26 -17 -3 60". The moves are
        // absolute, so the path can be cut at each of them, and the remainders vary slopes and
        // heights to give different spikes.
        for (int i = 0; i < 40; ++i)
            data += QString("M%1 %2l30 %3 -25 9 26 -%4 -3 60").arg(10 + i * 23.7).arg((i * 137) % 450 + 3.3).arg(i % 7 * 11).arg(i % 5 * 17);
        const QByteArray text = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 1000 524.36' width='1000' "
                                "height='524.36'><path style='" + style.toUtf8() + "' d='" + data.toUtf8() + "'/></svg>";
        LayeredMapRenderer renderer;
        QDomDocument document;
        QVERIFY(renderer.templateDocument(text, &document));
        // Known as soon as the template is taken in, before anything is rendered. The drawing
        // holds a single path, hence one run or none.
        QCOMPARE(renderer.stripRuns(), inStrips ? 1 : 0);
        // The same renderer goes through all sizes, so what it prepared for one scale must not
        // leak into the next. The smallest image squeezes the 40 subpaths into 19 rows.
        for (const QSize size : {QSize(600, 315), QSize(1000, 524), QSize(333, 175), QSize(37, 19)}) {
            const QImage layered = renderer.render(document, size);
            const QImage whole = mapupdate::renderSvg(text, size);
            // Equality is exact here, without the tolerance that keptPiecesGiveTheWholePicture
            // grants.
            QVERIFY2(layered == whole, qPrintable(QString("%1 px wide: off by %2").arg(size.width()).arg(largestDifference(layered, whole))));
        }
    }

    void missingTemplateGivesNoImage_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Empty content means that the test writes no file at all, not an empty one.
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("no XML") << QByteArray("<svg><path id=\"path_AM\"></svg");
    }
    void missingTemplateGivesNoImage()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath("map.svg");
        if (!content.isEmpty())
            writeFile(path, content);
        // Both lists are present but empty, so the template is the only reason left for the job to
        // fail. An export name is given to check that nothing is written either.
        MapUpdater *job = new MapUpdater(path, {{"80", {}}, {"40", {}}}, 465, 243, 0.52436,
                                         dir.filePath("karte.png"), Colours);
        // a missing file is known at once; broken XML shows when the job parses it
        QCOMPARE(job->hasTemplate(), !content.isEmpty());
        // In both cases the job must still end and delete itself, otherwise runJob would wait for
        // its full time limit.
        QVERIFY(runJob(job).isEmpty());
        QVERIFY(!QFile::exists(dir.filePath("karte.png")));
    }

    void exportNames_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QSize>("pngSize");
        // The exported PNG has its own width of 1000 and does not follow the dock's 465; 1000 x
        // 0.52436 gives a height of 524.
        QTest::newRow("png") << "karte.png" << "karte.png" << QSize(1000, 524);
        // The invalid QSize marks the rows whose result is no PNG.
        QTest::newRow("no extension") << "karte" << "karte.svg" << QSize();
        QTest::newRow("svg in capitals") << "KARTE.SVG" << "KARTE.SVG" << QSize();
        QTest::newRow("jpg writes nothing") << "karte.jpg" << "" << QSize();
        // Only the file name may be searched for an extension; the dot in "map.d" must not count
        // as one.
        QTest::newRow("dot in a folder name only") << "map.d/karte" << "map.d/karte.svg" << QSize();
    }
    void exportNames()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QFETCH(QSize, pngSize);
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("map.d");
        // The name is completed before the job gets it, in the same order as in this test's
        // expectations: choose, complete, export.
        const QString name = mapupdate::mapSaveFileName(dir.filePath(chosen));
        MapUpdater *job = new MapUpdater(standardTemplate(), {{"80", {"AM"}}, {"40", {}}}, 465, 243, 0.52436,
                                         name, Colours);
        // The spy is set up before runJob, which starts the job and outlasts it.
        QSignalSpy failures(job, &MapUpdater::exportFailed);
        QCOMPARE(runJob(job).size(), 1); // the dock is redrawn in every case
        // An extension that is not supported is no export failure: nothing is written and nothing
        // is reported.
        QCOMPARE(failures.size(), 0);

        // Both folders are listed, so a file with a wrong name or in the wrong one of the two
        // shows up as well.
        QStringList files = QDir(dir.path()).entryList(QDir::Files);
        files += QDir(dir.filePath("map.d")).entryList(QDir::Files);
        if (written.isEmpty()) {
            QVERIFY2(files.isEmpty(), qPrintable(files.join(' ')));
            return;
        }
        QCOMPARE(files, QStringList{QFileInfo(written).fileName()});
        if (pngSize.isValid()) {
            // The format is read from the file's content, so a file of another kind under a .png
            // name would fail.
            QImageReader reader(dir.filePath(written));
            QCOMPARE(reader.format(), QByteArray("png"));
            QCOMPARE(reader.size(), pngSize);
        } else {
            QFile file(dir.filePath(written));
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The text must begin with the root element or a comment, without an XML declaration.
            QVERIFY(file.peek(5) == "<svg " || file.peek(4) == "<!--");
        }
    }

    void svgExportIsAscii()
    {
        QDomDocument document = parse(SmallTemplate);
        QVERIFY(mapupdate::colourDistricts(document, {{"80", {"AM"}}, {"40", {}}}, Colours));
        const QByteArray ascii = mapupdate::asciiSvg(document);
        for (const char byte : ascii)
            QVERIFY2(uchar(byte) < 0x80, "byte outside ASCII");
        QVERIFY(!ascii.contains("<?xml"));
        // Characters outside ASCII become decimal references: Ö is U+00D6, 214, and the dash is
        // U+2013, 8211.
        QVERIFY(ascii.contains("&#214;sterreich &#8211; Bezirke"));
        // read back, it is the same coloured document
        const QDomDocument back = parse(ascii);
        QCOMPARE(back.documentElement().firstChildElement("title").text(), QString("Österreich – Bezirke"));
        QCOMPARE(styleOf(back, "path_AM"), mapupdate::fillStyle(Colours[0]));
        QCOMPARE(back.documentElement().attribute("xmlns"), QString("http://www.w3.org/2000/svg"));
    }

    void exportFailureIsReported()
    {
        QTemporaryDir dir;
        // The parent folders do not exist, and the export is expected to fail rather than create
        // them.
        const QString name = dir.filePath("no/such/folder/karte.svg");
        MapUpdater *job = new MapUpdater(standardTemplate(), {{"80", {}}, {"40", {}}}, 465, 243, 0.52436,
                                         name, Colours);
        QSignalSpy failures(job, &MapUpdater::exportFailed);
        // The image for the dock arrives even though the export fails.
        QCOMPARE(runJob(job).size(), 1);
        QCOMPARE(failures.size(), 1);
        // The signal carries the file name first and then a text with the reason, which must not
        // be empty.
        QCOMPARE(failures.first().at(0).toString(), name);
        QVERIFY(!failures.first().at(1).toString().isEmpty());
    }

    // Every exchange code of the standard list has its shape, and the legend is there.
    void templateCoversExchangeList()
    {
        const contest::ExchangeListResult list =
            contest::loadExchangeList(QStringLiteral(QTB_DATA_DIR "/contestsettings/TIRQ_40_80.csv"));
        QVERIFY(list.problems.isEmpty());
        QCOMPARE(list.table.size(), 94);
        QFile file(standardTemplate());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QDomDocument document = parse(file.readAll());
        // Colouring stops with false at the first code without a shape, so a true result covers
        // all 94 codes at once.
        QVERIFY(mapupdate::colourDistricts(document, {{"80", list.table.codes()}, {"40", {}}}, Colours));

        const QStringList viewBox = document.documentElement().attribute("viewBox").split(' ');
        QCOMPARE(viewBox.size(), 4);
        // The ratio given to mapImageSize and MapUpdater must be that of the template, or the
        // picture would be stretched.
        QCOMPARE(viewBox[3].toDouble() / viewBox[2].toDouble(), 0.52436);
    }

    void legendTemplate()
    {
        QFile file(QStringLiteral(QTB_DATA_DIR "/map/TIRQmap_template_legend.svg"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QDomDocument document = parse(file.readAll());
        // This template needs no district shapes, as both lists are empty; success means that the
        // legend elements are there.
        QVERIFY(mapupdate::colourDistricts(document, {{"80", {}}, {"40", {}}}, Colours));
        const QStringList viewBox = document.documentElement().attribute("viewBox").split(' ');
        QCOMPARE(viewBox[3].toDouble() / viewBox[2].toDouble(), 0.52436);
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the moc output is included below it, where
// the class is already known.
QTB_TEST_MAIN(TestMap)
#include "tst_map.moc"
