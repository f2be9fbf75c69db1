#pragma once

#include "stats/SvgSubpaths.h"

#include <QByteArray>
#include <QDomDocument>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPoint>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QTransform>
#include <QVector>

#include <optional>

// Draws coloured copies of one map template, again and again as contacts come in.
// Between two renderings only the colours of districts and legend boxes change, yet
// drawing the whole map costs tens of milliseconds, most of it the district borders
// and the names. So the template is parsed once, every part that is never coloured
// is drawn once per image size and kept, and each colourable element is kept drawn
// in every style it has had. A rendering then lays the kept pieces over each other
// in document order and draws only elements whose style is new. Laying pieces drawn
// alone over each other gives the picture the whole map gives, up to rounding of
// single colour steps at anti-aliased edges.
//
// Long never-coloured paths, such as the borders drawn over the whole map, are
// kept in runs of their own and drawn strip by strip (see SvgSubpaths.h): the
// same pixels for a fraction of the work when the image size is new.
//
// Templates the pieces might not reproduce (any "use" element, or a colourable
// element nested in anything but groups) are drawn whole each time. Safe to share
// between threads: one rendering runs at a time.
class LayeredMapRenderer {
public:
    // The template parsed, for one job to colour: a copy of the kept document, parsed
    // again only when the text changed. False with the parser's reason and position
    // when the text is no XML.
    bool templateDocument(const QByteArray &templateText, QDomDocument *document, QString *error = nullptr,
                          int *line = nullptr, int *column = nullptr);

    // `coloured`, a coloured copy of the template last given to templateDocument(),
    // drawn into a transparent image of `size`. An empty size gives a null image.
    QImage render(const QDomDocument &coloured, const QSize &size);

    // How many runs of the template last given are drawn in strips (for tests).
    int stripRuns() const;

private:
    struct Piece {
        QPoint at;
        QImage image; // null: nothing visible
    };
    // A long path of a run drawn in strips.
    struct StripPath {
        QDomElement element; // in the layer's document
        QString data;        // its "d", as the template has it
        QVector<svgsubpaths::Subpath> subpaths; // views into `data`
        double reach = 0;    // how far the stroke reaches beyond the points, in template units
    };
    // A run of never-coloured elements, or one colourable element, in document order.
    struct Layer {
        QString colourableId; // empty for a run that is never coloured
        QDomDocument document; // the template with every other layer's elements removed
        QDomElement element;   // the colourable element in `document`
        Piece still; // a run's piece at the current size (null when laid into the run before)
        QHash<QString, Piece> byStyle; // a colourable element's pieces at the current size
        QVector<StripPath> stripPaths; // a run of long paths only: drawn in strips
        // a colourable path's points and control points, in template units, when
        // its data tells them (else the SVG renderer is asked, at a higher cost)
        std::optional<QRectF> pathBounds;
    };

    void splitIntoLayers();
    bool fitsStrips(const QDomElement &element, StripPath &path) const;
    QTransform templateToImage() const; // at the current size
    Piece drawPiece(const Layer &layer) const;
    Piece drawInStrips(Layer &layer) const;
    void drawStillLayers();
    QImage renderWhole(const QDomDocument &coloured, const QSize &size) const;

    mutable QMutex m_mutex;
    QByteArray m_templateText;
    QDomDocument m_template;
    bool m_layered = false;
    QVector<Layer> m_layers;
    QSize m_size; // the size the kept pieces were drawn at
    // the template's area stretched over the image; empty: no strips, and every
    // piece is drawn over the whole image
    QRectF m_source;
};
