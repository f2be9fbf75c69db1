#pragma once

#include <QStringView>
#include <QVector>

class QDomElement;

// Pieces of SVG path data, for drawing a long path in horizontal strips: a
// strip needs only the subpaths that reach into it. The rasteriser walks a
// path's whole outline once for every band of rows it fills, so a border of
// hundreds of subpaths over the whole map costs a multiple of the same
// subpaths drawn strip by strip. Rows of a strip come out the same either way,
// because a row's pixels depend only on the outline's edges on that row.
namespace svgsubpaths {

struct Subpath {
    QStringView text; // from its "M" up to the next subpath
    // the smallest and largest coordinates of its points and control points
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
};

// `d` cut before every "M", when every subpath starts with an absolute "M" (so
// each one alone is drawn exactly as within the whole) and the data uses only
// lines, curves and "Z". False for anything else (relative "m", arcs, bad data):
// such a path is drawn whole.
bool splitAtMoves(QStringView d, QVector<Subpath> &subpaths);

// How far beyond its points the element's stroke reaches, in its own units: half
// the stroke width, times the miter limit for the longest miter. Read from the
// element's and its ancestors' "style" and presentation attributes, with SVG's
// defaults (width 1, miter limit 4) where none is set. Negative when a value is
// not a plain number (percentages, font units...): the reach is then unknown.
double strokeReach(const QDomElement &element);

} // namespace svgsubpaths
