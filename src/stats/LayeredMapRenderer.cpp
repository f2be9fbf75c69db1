#include "stats/LayeredMapRenderer.h"

#include "stats/MapUpdater.h"

#include <QDomElement>
#include <QDomNodeList>
#include <QMutexLocker>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTransform>

#include <algorithm>
#include <cstring>

namespace {

// Image rows drawn at a time for a run of long paths, and the subpaths a path
// needs before strips pay: each strip parses its own copy of the run.
constexpr int StripRows = 32;
constexpr int MinStripSubpaths = 16;

// An element drawn as a whole in one layer: either colourable, or one whose subtree
// holds nothing colourable. Groups holding colourable elements are walked into.
struct Part {
    QDomElement element;
    bool colourable;
};

bool holdsColourable(const QDomElement &element)
{
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        if (mapupdate::isColourableId(child.attribute(QStringLiteral("id"))) || holdsColourable(child))
            return true;
    return false;
}

// Definitions and style sheets serve every layer, so every layer keeps them.
bool servesEveryLayer(const QDomElement &element)
{
    return element.tagName() == QLatin1String("defs") || element.tagName() == QLatin1String("style");
}

// The parts below `parent` in document order, and the elements every layer keeps.
// False when a colourable element sits where layers cannot reproduce it: inside
// another colourable element, or inside anything but groups (a clip path, a
// pattern, a switch...).
bool collectParts(const QDomElement &parent, QVector<Part> &parts, QVector<QDomElement> &shared)
{
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (servesEveryLayer(child)) {
            if (holdsColourable(child))
                return false;
            shared.append(child);
        } else if (mapupdate::isColourableId(child.attribute(QStringLiteral("id")))) {
            if (holdsColourable(child))
                return false;
            parts.append({child, true});
        } else if (!holdsColourable(child)) {
            parts.append({child, false});
        } else if (child.tagName() != QLatin1String("g") || !collectParts(child, parts, shared)) {
            return false;
        }
    }
    return true;
}

// Copies `element` into `layer`, below copies of its groups (and the root) that
// are made once per layer and carry the groups' attributes. Returns the copy.
QDomElement copyInto(QDomDocument &layer, QVector<QPair<QDomElement, QDomElement>> &groups,
                     const QDomElement &element)
{
    QVector<QDomElement> chain;
    for (QDomNode node = element.parentNode(); node.isElement(); node = node.parentNode())
        chain.prepend(node.toElement());
    QDomNode into = layer;
    for (const QDomElement &group : chain) {
        QDomNode copy;
        for (const auto &made : qAsConst(groups))
            if (made.first == group)
                copy = made.second;
        if (copy.isNull()) {
            copy = into.appendChild(layer.importNode(group, false));
            groups.append({group, copy.toElement()});
        }
        into = copy;
    }
    return into.appendChild(layer.importNode(element, true)).toElement();
}

// Whether neither the element nor a group around it moves or scales it.
bool untransformed(const QDomElement &element)
{
    for (QDomNode node = element; node.isElement(); node = node.parentNode())
        if (node.toElement().hasAttribute(QStringLiteral("transform")))
            return false;
    return true;
}

// The points and control points of a path whose data splitAtMoves() reads.
std::optional<QRectF> pointBounds(const QDomElement &element)
{
    QVector<svgsubpaths::Subpath> subpaths;
    if (element.tagName() != QLatin1String("path") || !untransformed(element)
        || !svgsubpaths::splitAtMoves(element.attribute(QStringLiteral("d")), subpaths))
        return std::nullopt;
    svgsubpaths::Subpath all = subpaths.first();
    for (const svgsubpaths::Subpath &subpath : std::as_const(subpaths)) {
        all.left = std::min(all.left, subpath.left);
        all.right = std::max(all.right, subpath.right);
        all.top = std::min(all.top, subpath.top);
        all.bottom = std::max(all.bottom, subpath.bottom);
    }
    return QRectF(QPointF(all.left, all.top), QPointF(all.right, all.bottom));
}

// The template area the rendering stretches over the image: the root's viewBox,
// else its width and height. Empty when neither is a plain set of numbers.
QRectF sourceArea(const QDomElement &root)
{
    const QStringList box = root.attribute(QStringLiteral("viewBox"))
                                .split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
    bool ok[4] = {false, false, false, false};
    if (box.size() == 4) {
        const QRectF area(box[0].toDouble(&ok[0]), box[1].toDouble(&ok[1]), box[2].toDouble(&ok[2]),
                          box[3].toDouble(&ok[3]));
        return ok[0] && ok[1] && ok[2] && ok[3] && area.isValid() ? area : QRectF();
    }
    auto length = [](QString text, bool *fine) {
        if (text.endsWith(QLatin1String("px")))
            text.chop(2);
        return text.toDouble(fine);
    };
    const QRectF area(0, 0, length(root.attribute(QStringLiteral("width")), &ok[0]),
                      length(root.attribute(QStringLiteral("height")), &ok[1]));
    return ok[0] && ok[1] && area.isValid() ? area : QRectF();
}

// The smallest rectangle holding every pixel that is not fully transparent.
QRect visibleBounds(const QImage &image)
{
    const int width = image.width();
    const int height = image.height();
    int top = height;
    int bottom = -1;
    int left = width;
    int right = -1;
    for (int y = 0; y < height; ++y) {
        const auto *line = reinterpret_cast<const quint32 *>(image.constScanLine(y));
        // most lines of a district's piece are empty: a branch-free pass over the
        // line (vectorised by the compiler) tells so before looking for the edges
        quint32 any = 0;
        for (int x = 0; x < width; ++x)
            any |= line[x];
        if (any == 0)
            continue;
        int first = 0;
        while (line[first] == 0)
            ++first;
        int last = width - 1;
        while (line[last] == 0)
            --last;
        top = qMin(top, y);
        bottom = y;
        left = qMin(left, first);
        right = qMax(right, last);
    }
    return bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// How far beyond its points a stroke reaching `reach` template units may colour
// pixels: two pixels to spare for anti-aliasing and rounding.
double sparePixels(double reach, const QTransform &toImage)
{
    return reach * std::max(toImage.m11(), toImage.m22()) + 2;
}

// The visible part of a piece's image and where it lies.
template <typename Piece>
Piece cropped(const QImage &image)
{
    const QRect bounds = visibleBounds(image);
    if (bounds.isEmpty())
        return {};
    return {bounds.topLeft(), image.copy(bounds)};
}

} // namespace

bool LayeredMapRenderer::templateDocument(const QByteArray &templateText, QDomDocument *document, QString *error,
                                          int *line, int *column)
{
    QMutexLocker lock(&m_mutex);
    if (m_template.isNull() || templateText != m_templateText) {
        QDomDocument parsed;
        if (!parsed.setContent(templateText, false, error, line, column))
            return false;
        m_templateText = templateText;
        m_template = parsed;
        splitIntoLayers();
    }
    *document = m_template.cloneNode(true).toDocument();
    return true;
}

void LayeredMapRenderer::splitIntoLayers()
{
    m_layers.clear();
    m_size = QSize();
    m_source = QRectF();
    QVector<Part> parts;
    QVector<QDomElement> shared;
    m_layered = collectParts(m_template.documentElement(), parts, shared)
                && m_template.elementsByTagName(QStringLiteral("use")).isEmpty();
    if (!m_layered)
        return;

    // strips and pieces drawn in their own area need the template's area, and no
    // style sheet or non-scaling stroke that widens strokes behind the attributes' back
    m_source = sourceArea(m_template.documentElement());
    if (!m_template.elementsByTagName(QStringLiteral("style")).isEmpty()
        || m_templateText.contains("vector-effect"))
        m_source = QRectF();

    // each colourable element a layer of its own, each run of the others one layer
    // (long paths apart from the rest); a layer's document holds its parts, their
    // groups and what every layer keeps
    QVector<QPair<QDomElement, QDomElement>> groups; // the template's groups and their copies in the newest layer
    for (const Part &part : parts) {
        StripPath stripPath;
        const bool strips = !part.colourable && fitsStrips(part.element, stripPath);
        if (part.colourable || m_layers.isEmpty() || !m_layers.last().colourableId.isEmpty()
            || m_layers.last().stripPaths.isEmpty() == strips) {
            Layer layer;
            layer.document = QDomDocument(QDomDocumentType()); // an empty document, not a null one
            groups.clear();
            for (const QDomElement &element : qAsConst(shared))
                copyInto(layer.document, groups, element);
            m_layers.append(layer);
        }
        Layer &layer = m_layers.last();
        const QDomElement copy = copyInto(layer.document, groups, part.element);
        if (strips) {
            stripPath.element = copy;
            layer.stripPaths.append(std::move(stripPath)); // the views keep pointing into the moved text
        }
        if (part.colourable) {
            layer.colourableId = part.element.attribute(QStringLiteral("id"));
            if (!m_source.isEmpty())
                layer.pathBounds = pointBounds(part.element);
            layer.element = layer.document.documentElement();
            for (const auto &made : qAsConst(groups))
                if (made.first == part.element.parentNode())
                    layer.element = made.second;
            layer.element = layer.element.lastChildElement();
        }
    }
}

QTransform LayeredMapRenderer::templateToImage() const
{
    // the rendering stretches the template's area over the whole image
    return QTransform::fromScale(m_size.width() / m_source.width(), m_size.height() / m_source.height())
        .translate(-m_source.left(), -m_source.top());
}

int LayeredMapRenderer::stripRuns() const
{
    QMutexLocker lock(&m_mutex);
    return int(std::count_if(m_layers.cbegin(), m_layers.cend(),
                             [](const Layer &layer) { return !layer.stripPaths.isEmpty(); }));
}

bool LayeredMapRenderer::fitsStrips(const QDomElement &element, StripPath &path) const
{
    if (m_source.isEmpty() || element.tagName() != QLatin1String("path") || !untransformed(element))
        return false;
    path.reach = svgsubpaths::strokeReach(element);
    path.data = element.attribute(QStringLiteral("d"));
    return path.reach >= 0 && svgsubpaths::splitAtMoves(path.data, path.subpaths)
           && path.subpaths.size() >= MinStripSubpaths;
}

LayeredMapRenderer::Piece LayeredMapRenderer::drawPiece(const Layer &layer) const
{
    QSvgRenderer renderer(layer.document.toByteArray(-1));
    if (!renderer.isValid())
        return {};
    // A district covers a small part of the map: it is drawn into an image of its
    // own area, found from its bounds and its stroke, with two pixels to spare
    // for anti-aliasing. Anything else (and anything a transform might widen) is
    // drawn over the whole image.
    QRect area(QPoint(0, 0), m_size);
    if (!m_source.isEmpty() && !layer.colourableId.isEmpty() && untransformed(layer.element)) {
        const double reach = svgsubpaths::strokeReach(layer.element);
        const QRectF bounds = layer.pathBounds ? *layer.pathBounds : renderer.boundsOnElement(layer.colourableId);
        if (reach >= 0 && (layer.pathBounds || bounds.isValid())) {
            const QTransform toImage = templateToImage();
            const double spare = sparePixels(reach, toImage);
            area &= toImage.mapRect(bounds).adjusted(-spare, -spare, spare, spare).toAlignedRect();
        }
    }
    if (area.isEmpty())
        return {};
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.translate(-area.topLeft());
        renderer.render(&painter, QRectF(QPointF(0, 0), m_size));
    }
    Piece piece = cropped<Piece>(image);
    piece.at += area.topLeft();
    return piece;
}

LayeredMapRenderer::Piece LayeredMapRenderer::drawInStrips(Layer &layer) const
{
    const int width = m_size.width();
    const int height = m_size.height();
    const QTransform toImage = templateToImage();
    const QString d = QStringLiteral("d");
    QImage image(m_size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int top = 0; top < height; top += StripRows) {
        const int rows = std::min(StripRows, height - top);
        // each path keeps the subpaths whose stroke may touch the strip's rows
        bool any = false;
        for (StripPath &path : layer.stripPaths) {
            const double spare = sparePixels(path.reach, toImage);
            QString data;
            for (const svgsubpaths::Subpath &subpath : std::as_const(path.subpaths)) {
                if (subpath.top * toImage.m22() + toImage.dy() - spare < top + rows
                    && subpath.bottom * toImage.m22() + toImage.dy() + spare > top)
                    data += subpath.text;
            }
            any = any || !data.isEmpty();
            path.element.setAttribute(d, data);
        }
        if (!any)
            continue;
        QSvgRenderer renderer(layer.document.toByteArray(-1));
        if (!renderer.isValid())
            continue;
        QImage strip(width, rows, QImage::Format_ARGB32_Premultiplied);
        strip.fill(Qt::transparent);
        {
            QPainter painter(&strip);
            painter.translate(0, -top);
            renderer.render(&painter, QRectF(0, 0, width, height));
        }
        // copied, not blended: every row belongs to one strip only
        for (int row = 0; row < rows; ++row)
            std::memcpy(image.scanLine(top + row), strip.constScanLine(row), size_t(width) * 4);
    }
    for (StripPath &path : layer.stripPaths)
        path.element.setAttribute(d, path.data);
    return cropped<Piece>(image);
}

QImage LayeredMapRenderer::renderWhole(const QDomDocument &coloured, const QSize &size) const
{
    return mapupdate::renderSvg(coloured.toByteArray(-1), size);
}

void LayeredMapRenderer::drawStillLayers()
{
    // Runs next to each other (the borders, then the names) never change
    // between them: their pieces are laid into the first one's, so one image of
    // about the map's size is kept instead of several.
    Layer *first = nullptr;
    for (Layer &layer : m_layers) {
        if (!layer.colourableId.isEmpty()) {
            first = nullptr;
            continue;
        }
        layer.still = layer.stripPaths.isEmpty() ? drawPiece(layer) : drawInStrips(layer);
        if (!first) {
            first = &layer;
        } else if (!layer.still.image.isNull()) {
            Piece &into = first->still;
            const QRect both = into.image.isNull() ? QRect(layer.still.at, layer.still.image.size())
                                                   : QRect(into.at, into.image.size())
                                                         .united(QRect(layer.still.at, layer.still.image.size()));
            QImage image(both.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            if (!into.image.isNull())
                painter.drawImage(into.at - both.topLeft(), into.image);
            painter.drawImage(layer.still.at - both.topLeft(), layer.still.image);
            painter.end();
            into = {both.topLeft(), image};
            layer.still = {};
        }
    }
}

QImage LayeredMapRenderer::render(const QDomDocument &coloured, const QSize &size)
{
    QMutexLocker lock(&m_mutex);
    if (size.isEmpty())
        return {};
    if (!m_layered)
        return renderWhole(coloured, size);

    // the coloured copy must have the template's colourable elements in the same order
    QVector<Part> parts;
    QVector<QDomElement> shared;
    if (!collectParts(coloured.documentElement(), parts, shared))
        return renderWhole(coloured, size);
    QVector<QDomElement> colourables;
    for (const Part &part : parts)
        if (part.colourable)
            colourables.append(part.element);
    qsizetype next = 0;
    for (const Layer &layer : m_layers) {
        if (layer.colourableId.isEmpty())
            continue;
        if (next >= colourables.size()
            || colourables.at(next++).attribute(QStringLiteral("id")) != layer.colourableId)
            return renderWhole(coloured, size);
    }
    if (next != colourables.size())
        return renderWhole(coloured, size);

    if (size != m_size) {
        for (Layer &layer : m_layers)
            layer.byStyle.clear();
        m_size = size;
        drawStillLayers();
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    next = 0;
    for (Layer &layer : m_layers) {
        const Piece *piece = nullptr;
        if (layer.colourableId.isEmpty()) {
            piece = &layer.still;
        } else {
            const QDomElement element = colourables.at(next++);
            const QString styleAttribute = QStringLiteral("style");
            const bool styled = element.hasAttribute(styleAttribute);
            // "-" stands for no style at all, which differs from an empty one
            const QString key = styled ? QLatin1Char('=') + element.attribute(styleAttribute) : QStringLiteral("-");
            auto found = layer.byStyle.constFind(key);
            if (found == layer.byStyle.constEnd()) {
                // a district has four looks; more come only from changed colours
                if (layer.byStyle.size() >= 8)
                    layer.byStyle.clear();
                if (styled)
                    layer.element.setAttribute(styleAttribute, element.attribute(styleAttribute));
                else
                    layer.element.removeAttribute(styleAttribute);
                found = layer.byStyle.insert(key, drawPiece(layer));
            }
            piece = &found.value();
        }
        if (!piece->image.isNull())
            painter.drawImage(piece->at, piece->image);
    }
    return image;
}
