/*
 * Colours the districts of an SVG template, draws the result as an image and, if a file name was
 * given, exports it. The constructor runs in the creating thread and fetches just the template's
 * text; run() then parses, colours, emits the image and exports, in that order, on the job's own
 * thread. The free functions work on their arguments alone, except templateText(), which keeps an
 * unlocked static cache. Missing or malformed template text ends the job without an image, while a
 * failed colouring still delivers one at the fallback size.
 */
#include "stats/MapUpdater.h"

#include "base/Logging.h"
#include "stats/LayeredMapRenderer.h"

#include <QBuffer>
#include <QDateTime>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>

namespace mapupdate {

namespace {

const QStringList DefaultColours{QStringLiteral("#80FFFF"), QStringLiteral("#AAFF80"),
                                 QStringLiteral("#F38C8C")};

QString colourAt(const QStringList &colours, int index)
{
    // value() gives an empty text for an index past the end, so a short list and an empty entry
    // both fall back to the default. DefaultColours.at() has no such leniency: index must be 0, 1
    // or 2.
    const QString colour = colours.value(index);
    return colour.isEmpty() ? DefaultColours.at(index) : colour;
}

// Every element by its id, the first one in document order winning. The template
// is parsed without namespace processing, where QDomDocument::elementById finds nothing.
QHash<QString, QDomElement> elementsById(const QDomDocument &document)
{
    QHash<QString, QDomElement> index;
    QDomElement element = document.documentElement();
    while (!element.isNull()) {
        const QString id = element.attribute(QStringLiteral("id"));
        // The contains() check is what makes the first element win, since insert() on a QHash
        // replaces an existing value.
        if (!id.isEmpty() && !index.contains(id))
            index.insert(id, element);
        // depth first, in document order
        QDomElement next = element.firstChildElement();
        // From a childless element this climbs until some ancestor has a next sibling. For the
        // last child of a group it tries the child, then the group, and takes the group's sibling.
        // Above the root element stands the document, whose toElement() is null, so both loops end
        // there.
        for (QDomElement up = element; next.isNull() && !up.isNull(); up = up.parentNode().toElement())
            next = up.nextSiblingElement();
        element = next;
    }
    return index;
}

QString saveBytes(const QString &fileName, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and puts it in place of the target at commit(), so a
    // failure before that leaves an existing file as it was. A null text means success.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

} // namespace

QByteArray templateText(const QString &path, QString *error)
{
    // Every change of the log starts a rendering; reading the file each time would
    // cost a read per contact. The text is kept and read again only when the file's
    // size or modification time changed (or it vanished), so an edited template
    // still shows at the next rendering. Only the GUI thread creates jobs.
    struct Kept {
        QString path;
        QDateTime modified;
        // No real file has the size -1, so a cleared entry can't match in the comparison below.
        qint64 size = -1;
        QByteArray text;
    };
    static Kept kept;
    const QFileInfo info(path);
    if (!info.exists()) {
        // Dropping the entry forces a fresh read if the file comes back, even with the same size
        // and time.
        kept = Kept();
        if (error)
            *error = QStringLiteral("file not found");
        return {};
    }
    if (kept.path == path && kept.size == info.size() && kept.modified == info.lastModified() && !kept.text.isNull())
        return kept.text;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        kept = Kept();
        if (error)
            *error = file.errorString();
        return {};
    }
    // Braced initialisers are evaluated left to right, so time and size are taken before the text
    // is read. If the file changes in between, the entry carries the older stamp, and the next
    // call sees a difference and reads again.
    kept = Kept{path, info.lastModified(), info.size(), file.readAll()};
    if (kept.text.isNull())
        kept.text = QByteArray(""); // an empty file is read, not missing
    return kept.text;
}

QSize mapImageSize(int dockWidth, int dockHeight, double aspectRatio)
{
    const int availableWidth = int(dockWidth * 0.93);
    const int availableHeight = int(dockHeight * 0.8);
    double width = availableWidth;
    double height = width * aspectRatio;
    // A dock of 1000 x 500 with ratio 0.5 offers 930 x 400. The full width would need a height of
    // 465, so the height is held at 400 and the width becomes 400 / 0.5 = 800.
    if (height > availableHeight) {
        height = availableHeight;
        width = availableHeight / aspectRatio;
    }
    return {int(width), int(height)};
}

QString fillStyle(const QString &colour)
{
    // A single arg() fills both places of %1, so fill and outline share one colour. The text
    // replaces an element's whole style attribute, so it has to name each property the element
    // should keep.
    return QStringLiteral("fill:%1;fill-opacity:1;stroke:%1;stroke-width:2.04413486;"
                          "stroke-miterlimit:4;stroke-dasharray:none;stroke-opacity:1")
        .arg(colour);
}

bool isColourableId(const QString &id)
{
    // Keep this in step with the ids that colourDistricts() builds from its lists and band
    // numbers.
    return id.startsWith(QLatin1String("path_")) || id == QLatin1String("band_0") || id == QLatin1String("band_1")
           || id == QLatin1String("band_2");
}

bool colourDistricts(QDomDocument &document, const QHash<QString, QStringList> &worked,
                     const QStringList &colours)
{
    const QLatin1String group80("80");
    const QLatin1String group40("40");
    // Checked before anything is painted, so a missing list leaves the document untouched. A list
    // that is present but empty is accepted and simply colours no district.
    if (!worked.contains(group80) || !worked.contains(group40))
        return false;
    const QHash<QString, QDomElement> index = elementsById(document);
    auto paint = [&index](const QString &id, const QString &colour) {
        // A QDomElement is a handle to a shared node, so setting the attribute on this copy
        // changes the document itself.
        QDomElement element = index.value(id);
        if (element.isNull())
            return false;
        element.setAttribute(QStringLiteral("style"), fillStyle(colour));
        return true;
    };

    const QStringList &list80 = worked[group80];
    const QStringList &list40 = worked[group40];
    // later styles win: a district worked in both groups ends in colour 3
    for (const QString &code : list80)
        if (!paint(QStringLiteral("path_") + code, colourAt(colours, 0)))
            return false;
    for (const QString &code : list40)
        if (!paint(QStringLiteral("path_") + code, colourAt(colours, 1)))
            return false;
    for (const QString &code : list80)
        if (list40.contains(code) && !paint(QStringLiteral("path_") + code, colourAt(colours, 2)))
            return false;
    // The template needs all three legend boxes: without "band_1" the result is false although the
    // districts and "band_0" are already coloured.
    for (int band = 0; band < 3; ++band)
        if (!paint(QStringLiteral("band_%1").arg(band), colourAt(colours, band)))
            return false;
    return true;
}

QImage renderSvg(const QByteArray &svgText, const QSize &size)
{
    // A side of zero or less gives a null image, which exportMap() reports as an error. Unreadable
    // SVG text gives a transparent image that is not null.
    if (size.isEmpty())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(svgText);
    if (renderer.isValid()) {
        QPainter painter(&image);
        renderer.render(&painter);
    }
    return image;
}

QByteArray asciiSvg(const QDomDocument &document)
{
    // Copies of a QDomDocument share their nodes; the deep clone keeps the removal below out of
    // the caller's document.
    QDomDocument copy = document.cloneNode(true).toDocument();
    for (QDomNode node = copy.firstChild(); !node.isNull();) {
        // Fetched before the removal, because a removed node no longer has a sibling to continue
        // from.
        const QDomNode next = node.nextSibling();
        if (node.isProcessingInstruction()
            && node.toProcessingInstruction().target().compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0)
            copy.removeChild(node);
        node = next;
    }
    const QString text = copy.toString(-1);
    QByteArray ascii;
    ascii.reserve(text.size() + text.size() / 16);
    // UCS-4 joins surrogate pairs, so a character outside the basic plane becomes one reference
    // instead of two halves. "ü" is code point 252 and is written as "&#252;".
    const QVector<uint> codePoints = text.toUcs4();
    for (const uint codePoint : codePoints) {
        if (codePoint < 0x80)
            ascii.append(char(codePoint));
        else
            ascii.append("&#" + QByteArray::number(codePoint) + ';');
    }
    return ascii;
}

ExportKind exportKind(const QString &fileName)
{
    if (fileName.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive))
        return ExportKind::Svg;
    if (fileName.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        return ExportKind::Png;
    return ExportKind::None;
}

QString mapSaveFileName(const QString &chosen)
{
    if (chosen.isEmpty())
        return chosen;
    // Without a "/" lastIndexOf() gives -1, and mid(0) takes the whole text. A dot in a folder
    // name does not count: "/maps.d/june" becomes "/maps.d/june.svg".
    const QString name = chosen.mid(chosen.lastIndexOf(QLatin1Char('/')) + 1);
    return name.contains(QLatin1Char('.')) ? chosen : chosen + QStringLiteral(".svg");
}

QSize exportPngSize(double aspectRatio)
{
    // A ratio of 0.5 gives 1000 x 500. A ratio below 0.001 gives the height 0, for which
    // renderSvg() returns a null image.
    return {1000, int(1000 * aspectRatio)};
}

QString exportMap(const QDomDocument &document, const QByteArray &svgText, double aspectRatio,
                  const QString &fileName)
{
    switch (exportKind(fileName)) {
    case ExportKind::Svg:
        return saveBytes(fileName, asciiSvg(document));
    case ExportKind::Png: {
        const QImage image = renderSvg(svgText, exportPngSize(aspectRatio));
        if (image.isNull())
            return QStringLiteral("invalid image size");
        // The PNG is encoded in memory first, so a failed encoding never touches the target file.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG"))
            return QStringLiteral("PNG encoding failed");
        return saveBytes(fileName, png);
    }
    case ExportKind::None:
        break;
    }
    return {};
}

} // namespace mapupdate

// A job without a renderer gets its own, so run() can use m_renderer without a null check.
MapUpdater::MapUpdater(const QString &templatePath, const QHash<QString, QStringList> &workedDistricts,
                       int width, int height, double aspectRatio, const QString &exportFileName,
                       const QStringList &colours, std::shared_ptr<LayeredMapRenderer> renderer,
                       QObject *parent)
    : QThread(parent)
    , m_renderer(renderer ? std::move(renderer) : std::make_shared<LayeredMapRenderer>())
    , m_worked(workedDistricts)
    , m_size(width, height)
    , m_aspectRatio(aspectRatio)
    , m_exportFileName(exportFileName)
    , m_colours(colours)
{
    // never deleted while its thread runs, whoever started it
    connect(this, &QThread::finished, this, &QObject::deleteLater);

    // parsing is left to the job's thread, so the window does not wait for it
    QString error;
    m_templateText = mapupdate::templateText(templatePath, &error);
    // The job can still be started after this failure: run() returns at once and finished() leads
    // to the deletion. A job that is never started emits no finished(), so deleteLater() is not
    // triggered for it.
    if (m_templateText.isNull()) {
        LOG_WARNING("Map template {} cannot be read: {}. No map drawn", templatePath, error);
        return;
    }
    m_templatePath = templatePath;
}

void MapUpdater::run()
{
    if (m_templateText.isNull())
        return;
    QString error;
    int line = 0;
    int column = 0;
    if (!m_renderer->templateDocument(m_templateText, &m_document, &error, &line, &column)) {
        LOG_WARNING("Map template {} is no valid XML ({} at line {}, column {}). No map drawn", m_templatePath, error,
                    line, column);
        return;
    }
    QSize size = m_size;
    // After a failure the document keeps the styles set so far, so the fallback image may show a
    // partly coloured map. The export below still takes place.
    if (!mapupdate::colourDistricts(m_document, m_worked, m_colours)) {
        LOG_WARNING("Mapupdaterthread- District not found or no QSO to map, creating default map");
        size = QSize(mapupdate::FallbackWidth, mapupdate::FallbackHeight);
    }
    // Emitted before the export, so neither a slow nor a failing write holds back the image.
    emit imageReady(m_renderer->render(m_document, size));

    if (m_exportFileName.isEmpty())
        return;
    LOG_INFO("Exporting {}", m_exportFileName);
    // Serialised after the colouring, so the exported map carries the new styles. A PNG takes its
    // size from the aspect ratio, not from the dock or the fallback size.
    const QString reason =
        mapupdate::exportMap(m_document, m_document.toByteArray(-1), m_aspectRatio, m_exportFileName);
    if (!reason.isEmpty()) {
        LOG_ERROR("Map export to {} failed: {}", m_exportFileName, reason);
        emit exportFailed(m_exportFileName, reason);
    }
}
