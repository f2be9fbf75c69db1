#include "stats/LayeredMapRenderer.h"

#include "stats/MapUpdater.h"

#include <QDomElement>
#include <QDomNodeList>
#include <QMutexLocker>
#include <QPainter>
#include <QSvgRenderer>

namespace {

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
// are made once per layer and carry the groups' attributes.
void copyInto(QDomDocument &layer, QVector<QPair<QDomElement, QDomElement>> &groups, const QDomElement &element)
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
    into.appendChild(layer.importNode(element, true));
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
    QVector<Part> parts;
    QVector<QDomElement> shared;
    m_layered = collectParts(m_template.documentElement(), parts, shared)
                && m_template.elementsByTagName(QStringLiteral("use")).isEmpty();
    if (!m_layered)
        return;

    // each colourable element a layer of its own, each run of the others one layer;
    // a layer's document holds its parts, their groups and what every layer keeps
    QVector<QPair<QDomElement, QDomElement>> groups; // the template's groups and their copies in the newest layer
    for (const Part &part : parts) {
        if (part.colourable || m_layers.isEmpty() || !m_layers.last().colourableId.isEmpty()) {
            Layer layer;
            layer.document = QDomDocument(QDomDocumentType()); // an empty document, not a null one
            groups.clear();
            for (const QDomElement &element : qAsConst(shared))
                copyInto(layer.document, groups, element);
            m_layers.append(layer);
        }
        Layer &layer = m_layers.last();
        copyInto(layer.document, groups, part.element);
        if (part.colourable) {
            layer.colourableId = part.element.attribute(QStringLiteral("id"));
            layer.element = layer.document.documentElement();
            for (const auto &made : qAsConst(groups))
                if (made.first == part.element.parentNode())
                    layer.element = made.second;
            layer.element = layer.element.lastChildElement();
        }
    }
}

LayeredMapRenderer::Piece LayeredMapRenderer::drawPiece(const QDomDocument &document) const
{
    QImage image(m_size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(document.toByteArray(-1));
    if (renderer.isValid()) {
        QPainter painter(&image);
        renderer.render(&painter);
    }
    const QRect bounds = visibleBounds(image);
    if (bounds.isEmpty())
        return {};
    return {bounds.topLeft(), image.copy(bounds)};
}

QImage LayeredMapRenderer::renderWhole(const QDomDocument &coloured, const QSize &size) const
{
    return mapupdate::renderSvg(coloured.toByteArray(-1), size);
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
        for (Layer &layer : m_layers) {
            layer.still = {};
            layer.stillDrawn = false;
            layer.byStyle.clear();
        }
        m_size = size;
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    next = 0;
    for (Layer &layer : m_layers) {
        const Piece *piece = nullptr;
        if (layer.colourableId.isEmpty()) {
            if (!layer.stillDrawn) {
                layer.still = drawPiece(layer.document);
                layer.stillDrawn = true;
            }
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
                found = layer.byStyle.insert(key, drawPiece(layer.document));
            }
            piece = &found.value();
        }
        if (!piece->image.isNull())
            painter.drawImage(piece->at, piece->image);
    }
    return image;
}
