#!/usr/bin/env python3
"""Draws the icons of the font manager window into every theme's icon folder.

Run from the source root: python3 tools/draw_font_manager_icons.py
Light strokes on transparent ground, for the manager's dark panel. The PNGs
are rasterised here (strokes as capsules, four-by-four supersampling), so no
imaging package is needed.
"""
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "skin")
THEMES = ("dark", "cute")
INK = (0xE6, 0xE6, 0xE6)


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length))
    cx, cy = ax + t * dx, ay + t * dy
    return math.hypot(px - cx, py - cy)


def arc_points(cx, cy, r, start, end, steps=24):
    pts = []
    for i in range(steps + 1):
        a = math.radians(start + (end - start) * i / steps)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def polyline(points):
    return [(points[i], points[i + 1]) for i in range(len(points) - 1)]


def render(size, strokes, fills=(), colour=INK):
    """strokes: list of (segments, width); fills: rectangles (x0, y0, x1, y1)."""
    rows = []
    n = 4
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            hit = 0
            for sy in range(n):
                for sx in range(n):
                    px, py = x + (sx + 0.5) / n, y + (sy + 0.5) / n
                    inside = any(x0 <= px <= x1 and y0 <= py <= y1 for x0, y0, x1, y1 in fills)
                    if not inside:
                        for segments, width in strokes:
                            if any(seg_dist(px, py, a[0], a[1], b[0], b[1]) <= width / 2 for a, b in segments):
                                inside = True
                                break
                    hit += inside
            row += bytes(colour) + bytes([round(255 * hit / (n * n))])
        rows.append(bytes(row))
    raw = b"".join(rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def icons():
    s = 24
    w = 2.0
    box = polyline([(4, 4), (20, 4), (20, 20), (4, 20), (4, 4)])
    glass = polyline(arc_points(10, 10, 6, 0, 360, 32)) + [((14.5, 14.5), (20, 20))]
    return {
        "icon_interfaces_close.png": render(s, [([((6, 6), (18, 18)), ((18, 6), (6, 18))], w)]),
        "zoom_in.png": render(s, [(glass, w), ([((7, 10), (13, 10)), ((10, 7), (10, 13))], w)]),
        "zoom_out.png": render(s, [(glass, w), ([((7, 10), (13, 10))], w)]),
        "right_arrow.png": render(s, [([((4, 12), (19, 12)), ((13, 6), (19, 12)), ((19, 12), (13, 18))], w)]),
        "checkbox_normal.png": render(s, [(box, 1.5)]),
        "checkbox_checked_solid.png": render(s, [(box, 1.5), (polyline([(8, 12), (11, 15), (17, 8)]), w)]),
        "question_mark.png": render(s, [(polyline(arc_points(12, 9, 4, 180, 405, 24)), w),
                                        ([((14.8, 11.8), (12, 14)), ((12, 14), (12, 15.5))], w),
                                        ([((12, 19), (12, 19.2))], 2.6)]),
    }


CHECK_SVG = ('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">\n'
             '<path d="M5 12.5 L10 17 L19 7" stroke="#E6E6E6" stroke-width="2.2" fill="none" '
             'stroke-linecap="round" stroke-linejoin="round"/>\n</svg>\n')


def main():
    drawn = icons()
    for theme in THEMES:
        folder = os.path.join(ROOT, theme, "icon")
        os.makedirs(folder, exist_ok=True)
        for name, data in drawn.items():
            with open(os.path.join(folder, name), "wb") as out:
                out.write(data)
        with open(os.path.join(folder, "image_xz.svg"), "w") as out:
            out.write(CHECK_SVG)


if __name__ == "__main__":
    main()
