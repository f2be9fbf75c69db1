#!/usr/bin/env python3
"""Draw the program's artwork and write it as PNG and ICO files.

Produces, relative to the repository root:
  src/ui/icon.ico                    program icon (256, 48, 32, 24, 16 px)
  src/ui/GUI/agt_action_success.png  16x16 green check mark
  src/ui/GUI/delete.png              16x16 red cross
  data/icon.ico                      copy of the icon read at run time

Only the standard library is used: shapes are described as signed distance
functions and rasterised with one-pixel anti-aliasing, then encoded by hand
(PNG chunks via zlib/struct, ICO container holding PNG images). The output
is deterministic, so re-running the script leaves the files unchanged.

Usage: python3 tools/make_icons.py [repository root]
"""

import math
import os
import struct
import sys
import zlib

# ---------------------------------------------------------------- geometry


def sd_segment(px, py, ax, ay, bx, by):
    """Distance from (px, py) to the segment a-b."""
    dx, dy = bx - ax, by - ay
    qx, qy = px - ax, py - ay
    len2 = dx * dx + dy * dy
    t = 0.0 if len2 == 0 else max(0.0, min(1.0, (qx * dx + qy * dy) / len2))
    ex, ey = qx - t * dx, qy - t * dy
    return math.hypot(ex, ey)


def sd_round_rect(px, py, x0, y0, x1, y1, r):
    """Signed distance to a rounded rectangle (negative inside)."""
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r
    qx, qy = abs(px - cx) - hx, abs(py - cy) - hy
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    inside = min(max(qx, qy), 0.0)
    return outside + inside - r


def sd_arc(px, py, cx, cy, radius, a0, a1):
    """Distance to a circular arc from angle a0 to a1 (radians, a0 < a1,
    y axis pointing down so positive angles turn clockwise on screen)."""
    ang = math.atan2(py - cy, px - cx)
    # bring the angle into the arc's range if it is there modulo 2*pi
    while ang < a0:
        ang += 2 * math.pi
    while ang > a0 + 2 * math.pi:
        ang -= 2 * math.pi
    if ang <= a1:
        return abs(math.hypot(px - cx, py - cy) - radius)
    e0 = (cx + radius * math.cos(a0), cy + radius * math.sin(a0))
    e1 = (cx + radius * math.cos(a1), cy + radius * math.sin(a1))
    return min(math.hypot(px - e0[0], py - e0[1]),
               math.hypot(px - e1[0], py - e1[1]))


def coverage(signed_distance_px):
    """Pixel coverage for a signed distance measured in pixels."""
    return max(0.0, min(1.0, 0.5 - signed_distance_px))


# ---------------------------------------------------------------- canvas


class Canvas:
    """Premultiplied float RGBA canvas with 'source over' compositing."""

    def __init__(self, size):
        self.size = size
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]

    def fill(self, sdf, color):
        """Paint colour (r, g, b, a in 0..1) or a callable (x, y) -> colour
        wherever sdf(x, y) (in pixels, pixel centres at +0.5) is negative."""
        n = self.size
        for y in range(n):
            for x in range(n):
                cx, cy = x + 0.5, y + 0.5
                cov = coverage(sdf(cx, cy))
                if cov <= 0.0:
                    continue
                r, g, b, a = color(cx, cy) if callable(color) else color
                a *= cov
                dst = self.px[y * n + x]
                k = 1.0 - a
                dst[0] = r * a + dst[0] * k
                dst[1] = g * a + dst[1] * k
                dst[2] = b * a + dst[2] * k
                dst[3] = a + dst[3] * k

    def rgba_bytes(self):
        """Rows of straight (non-premultiplied) 8-bit RGBA."""
        rows = []
        n = self.size
        for y in range(n):
            row = bytearray()
            for x in range(n):
                r, g, b, a = self.px[y * n + x]
                if a > 0:
                    r, g, b = r / a, g / a, b / a
                row += bytes(max(0, min(255, int(round(v * 255))))
                             for v in (r, g, b, a))
            rows.append(bytes(row))
        return rows


def hex_color(text, alpha=1.0):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) / 255 for i in (0, 2, 4)) + (alpha,)


# ---------------------------------------------------------------- encoders


def png_bytes(size, rows):
    """Encode square RGBA rows as a PNG file (colour type 6, 8 bit)."""

    def chunk(kind, data):
        body = kind + data
        return (struct.pack(">I", len(data)) + body
                + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF))

    raw = b"".join(b"\x00" + row for row in rows)  # filter type 0 per row
    ihdr = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def ico_bytes(images):
    """ICO container; images is a list of (size, png data)."""
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, blobs = b"", b""
    for size, data in images:
        dim = 0 if size >= 256 else size  # 0 means 256 in an ICO entry
        entries += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32,
                               len(data), offset)
        blobs += data
        offset += len(data)
    return header + entries + blobs


# ---------------------------------------------------------------- artwork


def draw_program_icon(size):
    """Dark-blue rounded square with a white antenna mast sending waves."""
    c = Canvas(size)
    s = float(size)
    # at tiny sizes keep strokes at least about a pixel and a half wide
    def stroke(frac, minimum_px=1.3):
        return max(frac * s, minimum_px)

    top, bottom = hex_color("#2a5298"), hex_color("#10254d")

    def gradient(x, y):
        t = y / s
        return tuple(top[i] * (1 - t) + bottom[i] * t for i in range(4))

    margin = 0.02 * s
    radius = 0.2 * s
    c.fill(lambda x, y: sd_round_rect(x, y, margin, margin, s - margin,
                                      s - margin, radius), gradient)

    white = hex_color("#ffffff")
    amber = hex_color("#ffc83d")
    hx, hy = 0.5 * s, 0.36 * s  # antenna tip, centre of the waves

    # waves: two arcs on each side of the tip
    wave_w = stroke(0.055)
    spread = math.radians(38)
    radii = (0.17, 0.30) if size >= 24 else (0.22,)
    for rr in radii:
        r = rr * s
        for centre_angle in (0.0, math.pi):
            a0, a1 = centre_angle - spread, centre_angle + spread
            c.fill(lambda x, y, r=r, a0=a0, a1=a1:
                   sd_arc(x, y, hx, hy, r, a0, a1) - wave_w / 2, amber)

    # mast with an A-frame base
    mast_w = stroke(0.07)
    leg_w = stroke(0.05)
    foot = 0.84 * s
    c.fill(lambda x, y: sd_segment(x, y, hx, hy, hx, foot) - mast_w / 2,
           white)
    for fx in (0.34 * s, 0.66 * s):
        c.fill(lambda x, y, fx=fx:
               sd_segment(x, y, hx, 0.52 * s, fx, foot) - leg_w / 2, white)
    if size >= 24:
        # cross bar of the tower
        c.fill(lambda x, y: sd_segment(x, y, 0.42 * s, 0.70 * s, 0.58 * s,
                                       0.70 * s) - leg_w / 2, white)
    # the radiating tip
    c.fill(lambda x, y: math.hypot(x - hx, y - hy) - max(0.065 * s, 1.2),
           white)
    return c


def draw_check_mark():
    """16x16 green check mark on a transparent background."""
    c = Canvas(16)
    dark, light = hex_color("#1f7a2c"), hex_color("#3cbf4c")
    pts = ((2.8, 8.6), (6.4, 12.2), (13.4, 3.8))
    for width, color in ((3.6, dark), (2.2, light)):
        c.fill(lambda x, y, w=width: min(
            sd_segment(x, y, *pts[0], *pts[1]),
            sd_segment(x, y, *pts[1], *pts[2])) - w / 2, color)
    return c


def draw_cross():
    """16x16 red cross on a transparent background."""
    c = Canvas(16)
    dark, light = hex_color("#9e1b1b"), hex_color("#e53935")
    for width, color in ((3.6, dark), (2.2, light)):
        c.fill(lambda x, y, w=width: min(
            sd_segment(x, y, 3.5, 3.5, 12.5, 12.5),
            sd_segment(x, y, 12.5, 3.5, 3.5, 12.5)) - w / 2, color)
    return c


# ---------------------------------------------------------------- main


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as handle:
        handle.write(data)
    print(f"wrote {path} ({len(data)} bytes)")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), os.pardir)
    root = os.path.abspath(root)

    icon_images = []
    for size in (256, 48, 32, 24, 16):
        canvas = draw_program_icon(size)
        icon_images.append((size, png_bytes(size, canvas.rgba_bytes())))
    ico = ico_bytes(icon_images)
    write(os.path.join(root, "src", "ui", "icon.ico"), ico)
    write(os.path.join(root, "data", "icon.ico"), ico)

    for name, canvas in (("agt_action_success.png", draw_check_mark()),
                         ("delete.png", draw_cross())):
        write(os.path.join(root, "src", "ui", "GUI", name),
              png_bytes(16, canvas.rgba_bytes()))


if __name__ == "__main__":
    main()
