#!/usr/bin/env python3
"""Write the map templates shipped in data/map/.

Produces, relative to the repository root:
  data/map/TIRQmap_template_alldist.svg  Austria's districts, one shape per exchange code
  data/map/TIRQmap_template_legend.svg   title and legend only, for contests whose
                                         exchanges have no shapes

Inputs:
  tools/austria_districts.geojson         district boundaries (sources and licence in
                                          tools/austria_districts_geojson.md)
  data/contestsettings/TIRQ_40_80.csv     the standard exchange list (Windows-1252,
                                          ";"-separated, header row, the exchange code
                                          in the column "CODE", the district number
                                          in the column "Kennzahl" when present)

What the program expects of a template:
  - one element with the id "path_{code}" for every exchange code; the program
    replaces its "style" attribute when the district has been worked, so every
    other drawing property that must survive (fill-rule) is a plain attribute;
  - the legend boxes "band_0", "band_1", "band_2" for the band groups 80, 40 and both;
  - a height-to-width ratio of exactly 0.52436 (the contest definitions'
    MAPFilenameAspectratio), set through the viewBox.

The map is drawn for every statistics refresh, so it is kept small: the borders
are simplified once per shared stretch (neighbouring districts keep one common
border, no gaps or slivers appear) and coordinates are rounded to 0.1 units.
Borders are drawn on top of the shapes, district borders thin, state borders
heavier and the national border heaviest, so they stay visible over coloured
districts. The output is deterministic.

Usage: python3 tools/make_map.py [repository root] [--wait SECONDS]
  --wait  keep retrying while the exchange list does not exist yet (default 0)
"""

import csv
import io
import json
import math
import os
import sys
import time
from xml.sax.saxutils import escape, quoteattr

RATIO = 0.52436
WIDTH = 1000.0
HEIGHT = WIDTH * RATIO          # 524.36, so the viewBox has exactly the ratio above
MARGIN = 12.0
TOLERANCE = 0.7                 # simplification tolerance in map units (about 400 m)

# The band groups as the operator knows them: group "80" also holds 160 m, 2 m
# and 13 cm, group "40" also 70 cm.
LEGEND = [
    ("band_0", "Bandgruppe 80 (80 m, 160 m, 2 m, 13 cm)"),
    ("band_1", "Bandgruppe 40 (40 m, 70 cm)"),
    ("band_2", "beide Bandgruppen"),
]
ATTRIBUTION = [
    "Bezirksgrenzen: \u00a9 Statistik Austria \u2013 data.statistik.gv.at (CC BY 4.0);",
    "bearbeitet von Flooh Perlot, github.com/ginseng666/GeoJSON-TopoJSON-Austria",
    "(CC BY 4.0); vereinfacht.",
]
ATTRIBUTION_DESC = (
    "District boundaries: (c) Statistik Austria - data.statistik.gv.at (CC BY 4.0); "
    "processed by Flooh Perlot, github.com/ginseng666/GeoJSON-TopoJSON-Austria "
    "(CC BY 4.0); modified (simplified, projected, exchange codes added)."
)

DISTRICT_STYLE = "fill:#ffffff;fill-opacity:1;stroke:none"
LEGEND_BOX_STYLE = "fill:#ffffff;fill-opacity:1;stroke:#555555;stroke-width:1"
BORDER_STYLES = [
    ("borders_district", "fill:none;stroke:#8c8c8c;stroke-width:0.6;stroke-linejoin:round"),
    ("borders_state", "fill:none;stroke:#303030;stroke-width:1.6;stroke-linejoin:round"),
    ("borders_national", "fill:none;stroke:#000000;stroke-width:2.2;stroke-linejoin:round"),
]


# --- inputs -------------------------------------------------------------------

def load_features(path):
    """Features as dicts: gkz, name, state, polygons (lists of rings of (lon, lat))."""
    with open(path, encoding="utf-8") as handle:
        collection = json.load(handle)
    features = []
    for feature in collection["features"]:
        props = feature["properties"]
        geometry = feature["geometry"]
        polygons = geometry["coordinates"]
        if geometry["type"] == "Polygon":
            polygons = [polygons]
        rings = [[[tuple(point) for point in ring] for ring in polygon] for polygon in polygons]
        features.append({
            "gkz": str(props["gkz"]),
            "name": props["name"],
            "state": int(props["state_number"]),
            "polygons": rings,
        })
    return features


def load_exchange_list(path, wait_seconds):
    """Rows of the exchange list as dicts: code, name, gkz (None without that column)."""
    deadline = time.monotonic() + wait_seconds
    while not os.path.exists(path):
        if time.monotonic() >= deadline:
            sys.exit(f"make_map: exchange list {path} not found")
        time.sleep(5)
    with open(path, "rb") as handle:
        text = handle.read().decode("cp1252")
    rows = list(csv.reader(io.StringIO(text), delimiter=";", quotechar='"'))
    header = [cell.strip() for cell in rows[0]]
    code_column = header.index("CODE") if "CODE" in header else 1
    gkz_column = header.index("Kennzahl") if "Kennzahl" in header else None
    entries = []
    for row in rows[1:]:
        if len(row) <= code_column or not row[code_column].strip():
            continue
        entries.append({
            "code": row[code_column].strip().upper(),
            "name": row[2].strip() if len(row) > 2 else "",
            "gkz": row[gkz_column].strip() if gkz_column is not None and len(row) > gkz_column else None,
        })
    return entries


def assign_codes(features, entries):
    """Gives every feature its exchange code; every code must find exactly one shape."""
    by_gkz = {feature["gkz"]: feature for feature in features}
    by_name = {feature["name"]: feature for feature in features}
    for entry in entries:
        feature = by_gkz.get(entry["gkz"]) if entry["gkz"] else by_name.get(entry["name"])
        if feature is None:
            sys.exit(f"make_map: no shape for exchange code {entry['code']} ({entry['name']})")
        if "code" in feature:
            sys.exit(f"make_map: codes {feature['code']} and {entry['code']} share one shape")
        feature["code"] = entry["code"]
    missing = [feature["name"] for feature in features if "code" not in feature]
    if missing:
        print("make_map: shapes without exchange code, drawn uncoloured: " + ", ".join(missing),
              file=sys.stderr)


# --- projection ---------------------------------------------------------------

def make_projection(features):
    """Longitude scaled by the cosine of the middle latitude, fitted into the frame."""
    lons = [p[0] for f in features for poly in f["polygons"] for ring in poly for p in ring]
    lats = [p[1] for f in features for poly in f["polygons"] for ring in poly for p in ring]
    min_lon, max_lon, min_lat, max_lat = min(lons), max(lons), min(lats), max(lats)
    k = math.cos(math.radians((min_lat + max_lat) / 2))
    span_x = (max_lon - min_lon) * k
    span_y = max_lat - min_lat
    scale = min((WIDTH - 2 * MARGIN) / span_x, (HEIGHT - 2 * MARGIN) / span_y)
    offset_x = (WIDTH - span_x * scale) / 2
    offset_y = (HEIGHT - span_y * scale) / 2

    def project(point):
        return ((point[0] - min_lon) * k * scale + offset_x, (max_lat - point[1]) * scale + offset_y)

    return project, scale


# --- topology-preserving simplification -----------------------------------------

def open_ring(ring):
    return ring[:-1] if len(ring) > 1 and ring[0] == ring[-1] else list(ring)


def find_nodes(features):
    """Vertices where borders meet: not exactly two neighbouring vertices."""
    neighbours = {}
    for feature in features:
        for polygon in feature["polygons"]:
            for ring in polygon:
                points = open_ring(ring)
                for i, point in enumerate(points):
                    following = points[(i + 1) % len(points)]
                    neighbours.setdefault(point, set()).add(following)
                    neighbours.setdefault(following, set()).add(point)
    return {point for point, near in neighbours.items() if len(near) != 2}


def split_ring(ring, nodes):
    """The ring as arcs from node to node; a ring without nodes is one loop."""
    points = open_ring(ring)
    starts = [i for i, point in enumerate(points) if point in nodes]
    if not starts:
        # shared completely (a city inside its surrounding district) or an island:
        # both users of the ring must cut it at the same place
        first = points.index(min(points))
        points = points[first:] + points[:first]
        return [points + [points[0]]]
    first = starts[0]
    points = points[first:] + points[:first]
    starts = [i - first for i in starts]
    arcs = []
    for n, start in enumerate(starts):
        end = starts[n + 1] if n + 1 < len(starts) else len(points)
        arcs.append(points[start:end] + [points[end % len(points)]])
    return arcs


def canonical(arc):
    """The arc's key, the same for both directions, and whether it was reversed."""
    forward = tuple(arc)
    backward = tuple(reversed(arc))
    return (forward, False) if forward <= backward else (backward, True)


def segment_distance(p, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    length2 = dx * dx + dy * dy
    if length2 == 0:
        return math.hypot(p[0] - a[0], p[1] - a[1])
    t = max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / length2))
    return math.hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy)


def douglas_peucker(points, tolerance):
    keep = [False] * len(points)
    keep[0] = keep[-1] = True
    stack = [(0, len(points) - 1)]
    while stack:
        first, last = stack.pop()
        best, index = -1.0, None
        for i in range(first + 1, last):
            distance = segment_distance(points[i], points[first], points[last])
            if distance > best:
                best, index = distance, i
        if index is not None and best > tolerance:
            keep[index] = True
            stack.append((first, index))
            stack.append((index, last))
    return [point for point, kept in zip(points, keep) if kept]


def simplify_arc(projected, tolerance):
    if len(projected) < 3:
        return list(projected)
    if projected[0] == projected[-1]:
        # a loop: cut at its farthest point, so at least a triangle survives
        far = max(range(len(projected)),
                  key=lambda i: math.hypot(projected[i][0] - projected[0][0],
                                           projected[i][1] - projected[0][1]))
        return (douglas_peucker(projected[:far + 1], tolerance)[:-1]
                + douglas_peucker(projected[far:], tolerance))
    return douglas_peucker(projected, tolerance)


def to_tenths(point):
    return (round(point[0] * 10), round(point[1] * 10))


def build_geometry(features, project):
    """Simplified rings in tenths of units per feature, and the border arcs by kind."""
    nodes = find_nodes(features)
    arc_users = {}          # canonical arc -> list of feature indexes
    feature_rings = []      # per feature: polygons of rings of (key, reversed)
    for index, feature in enumerate(features):
        polygons = []
        for polygon in feature["polygons"]:
            rings = []
            for ring in polygon:
                parts = []
                for arc in split_ring(ring, nodes):
                    key, reverse = canonical(arc)
                    arc_users.setdefault(key, []).append(index)
                    parts.append((key, reverse))
                rings.append(parts)
            polygons.append(rings)
        feature_rings.append(polygons)

    tolerance = {key: TOLERANCE for key in arc_users}
    cache = {}

    def simplified(key):
        if key not in cache:
            line = simplify_arc([project(p) for p in key], tolerance[key])
            cache[key] = [to_tenths(p) for p in line]
        return cache[key]

    def assemble(parts):
        points = []
        for key, reverse in parts:
            line = simplified(key)
            line = list(reversed(line)) if reverse else line
            points.extend(line if not points else line[1:])
        cleaned = [p for i, p in enumerate(points) if i == 0 or p != points[i - 1]]
        return cleaned

    # A ring that collapses below a triangle is simplified less, together with
    # every neighbour that shares its arcs.
    while True:
        collapsed = False
        for polygons in feature_rings:
            for rings in polygons:
                for parts in rings:
                    if len(set(assemble(parts))) < 4:
                        for key, _ in parts:
                            if tolerance[key] > 0.01:
                                tolerance[key] /= 4
                                cache.pop(key, None)
                                collapsed = True
        if not collapsed:
            break

    shapes = [[[assemble(parts) for parts in rings] for rings in polygons]
              for polygons in feature_rings]
    borders = {"borders_district": [], "borders_state": [], "borders_national": []}
    for key in sorted(arc_users):
        users = arc_users[key]
        if len(users) == 1:
            kind = "borders_national"
        elif len({features[i]["state"] for i in users}) > 1:
            kind = "borders_state"
        else:
            kind = "borders_district"
        line = simplified(key)
        borders[kind].append([p for i, p in enumerate(line) if i == 0 or p != line[i - 1]])
    return shapes, borders


# --- labels ---------------------------------------------------------------------

def inside(point, rings):
    x, y = point
    result = False
    for ring in rings:
        for i in range(len(ring) - 1):
            (x1, y1), (x2, y2) = ring[i], ring[i + 1]
            if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                result = not result
    return result


def edge_distance(point, rings):
    return min(segment_distance(point, ring[i], ring[i + 1])
               for ring in rings for i in range(len(ring) - 1))


def area(ring):
    return abs(sum(ring[i][0] * ring[i + 1][1] - ring[i + 1][0] * ring[i][1]
                   for i in range(len(ring) - 1))) / 2


def label_point(polygons):
    """A point deep inside the largest part: the code label goes there."""
    rings = max(polygons, key=lambda rs: area(rs[0]))
    rings = [[(x / 10, y / 10) for x, y in ring] + [(ring[0][0] / 10, ring[0][1] / 10)]
             for ring in rings]
    xs = [p[0] for p in rings[0]]
    ys = [p[1] for p in rings[0]]
    best, best_distance = None, -1.0
    step = max(max(xs) - min(xs), max(ys) - min(ys)) / 24
    centre_x, centre_y = (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2
    span = 13
    for _ in range(4):
        for i in range(-span, span + 1):
            for j in range(-span, span + 1):
                point = (centre_x + i * step, centre_y + j * step)
                if inside(point, rings):
                    distance = edge_distance(point, rings)
                    if distance > best_distance:
                        best, best_distance = point, distance
        centre_x, centre_y = best
        step /= 4
        span = 5
    return best


# --- output -----------------------------------------------------------------------

def number(tenths):
    sign = "-" if tenths < 0 else ""
    whole, fraction = divmod(abs(tenths), 10)
    return f"{sign}{whole}.{fraction}" if fraction else f"{sign}{whole}"


def path_data(lines, close):
    parts = []
    for line in lines:
        x, y = line[0]
        text = [f"M{number(x)} {number(y)}"]
        steps = []
        for nx, ny in line[1:-1] if close else line[1:]:
            steps.append(f"{number(nx - x)} {number(ny - y)}")
            x, y = nx, ny
        if steps:
            text.append("l" + " ".join(steps))
        if close:
            text.append("z")
        parts.append("".join(text))
    return "".join(parts)


def svg_header(title_comment):
    return [
        '<?xml version="1.0" encoding="UTF-8"?>',
        f"<!-- {title_comment} Generated by tools/make_map.py; do not edit by hand. -->",
        '<svg xmlns="http://www.w3.org/2000/svg" version="1.1" '
        f'width="{WIDTH:g}" height="{HEIGHT:g}" viewBox="0 0 {WIDTH:g} {HEIGHT:g}">',
    ]


def legend_lines(x, y, box_w, box_h, gap, font_size):
    lines = ['<g id="legend" font-family="sans-serif" fill="#000000">']
    for n, (element_id, caption) in enumerate(LEGEND):
        top = y + n * (box_h + gap)
        lines.append(f'<rect id="{element_id}" x="{x}" y="{top}" width="{box_w}" height="{box_h}" '
                     f'style="{LEGEND_BOX_STYLE}"/>')
        lines.append(f'<text x="{x + box_w + 8}" y="{top + box_h - 2}" font-size="{font_size}">'
                     f"{escape(caption)}</text>")
    lines.append("</g>")
    return lines


def attribution_lines(x, y, font_size):
    lines = [f'<g id="attribution" font-family="sans-serif" font-size="{font_size}" fill="#606060">']
    for n, text in enumerate(ATTRIBUTION):
        lines.append(f'<text x="{x}" y="{y + n * (font_size + 1.5)}">{escape(text)}</text>')
    lines.append("</g>")
    return lines


def write_districts_svg(path, features, shapes, borders):
    lines = svg_header("Austria's political districts with their exchange codes.")
    lines.append(f"<title>{escape('Österreich: politische Bezirke')}</title>")
    lines.append(f"<desc>{escape(ATTRIBUTION_DESC)}</desc>")
    lines.append('<g id="districts">')
    order = sorted(range(len(features)), key=lambda i: features[i]["gkz"])
    for i in order:
        feature = features[i]
        rings = [ring for polygon in shapes[i] for ring in polygon]
        data = path_data([ring + [ring[0]] for ring in rings], close=True)
        element_id = f'path_{feature["code"]}' if "code" in feature else f'shape_{feature["gkz"]}'
        lines.append(f'<path id="{element_id}" fill-rule="evenodd" style="{DISTRICT_STYLE}" '
                     f'd="{data}"><title>{escape(feature["name"])}</title></path>')
    lines.append("</g>")
    for kind, style in BORDER_STYLES:
        lines.append(f'<path id="{kind}" style="{style}" d="{path_data(borders[kind], close=False)}"/>')
    lines.append('<g id="labels" font-family="sans-serif" font-size="7" fill="#202020" '
                 'text-anchor="middle">')
    for i in order:
        feature = features[i]
        if "code" not in feature:
            continue
        x, y = label_point(shapes[i])
        lines.append(f'<text x="{x:.1f}" y="{y + 2.5:.1f}">{escape(feature["code"])}</text>')
    lines.append("</g>")
    lines.append('<text id="title" x="16" y="36" font-family="sans-serif" font-size="22" '
                 f'font-weight="bold" fill="#000000">{escape("Österreich: Bezirke")}</text>')
    lines.extend(legend_lines(16, 54, 22, 13, 7, 11))
    lines.extend(attribution_lines(16, HEIGHT - 36, 6))
    lines.append("</svg>")
    write_text(path, lines)


def write_legend_svg(path):
    lines = svg_header("Legend only, for contests whose exchanges have no map shapes.")
    lines.append(f"<title>{escape('Bandgruppen')}</title>")
    lines.append('<text id="title" x="40" y="80" font-family="sans-serif" font-size="40" '
                 f'font-weight="bold" fill="#000000">{escape("Bandgruppen")}</text>')
    lines.append('<text id="subtitle" x="40" y="120" font-family="sans-serif" font-size="20" '
                 f'fill="#404040">{escape("Für diesen Bewerb gibt es keine Karte.")}</text>')
    lines.extend(legend_lines(40, 180, 60, 36, 24, 28))
    lines.append("</svg>")
    write_text(path, lines)


def write_text(path, lines):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    temporary = path + ".tmp"
    with open(temporary, "w", encoding="utf-8", newline="\n") as handle:
        handle.write("\n".join(lines) + "\n")
    os.replace(temporary, path)


def main(argv):
    wait_seconds = 0.0
    args = list(argv[1:])
    if "--wait" in args:
        position = args.index("--wait")
        wait_seconds = float(args[position + 1])
        del args[position:position + 2]
    root = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), ".."))
    features = load_features(os.path.join(root, "tools", "austria_districts.geojson"))
    entries = load_exchange_list(os.path.join(root, "data", "contestsettings", "TIRQ_40_80.csv"),
                                 wait_seconds)
    assign_codes(features, entries)
    project, _ = make_projection(features)
    shapes, borders = build_geometry(features, project)
    write_districts_svg(os.path.join(root, "data", "map", "TIRQmap_template_alldist.svg"),
                        features, shapes, borders)
    write_legend_svg(os.path.join(root, "data", "map", "TIRQmap_template_legend.svg"))
    vertices = sum(len(ring) for shape in shapes for polygon in shape for ring in polygon)
    print(f"make_map: {len(features)} districts, {vertices} vertices")


if __name__ == "__main__":
    main(sys.argv)
