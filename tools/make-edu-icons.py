#!/usr/bin/env python3
"""Draws the tile icons of the teaching catalogues and the periodic table
picture into the common skin folder (resources/skin/common):

  education/mathobj_<i>.png        i = 0, 2 … 30 (the math tiles; PNG on Linux)
  education/mathobj_<i>.svg        the same tiles as SVG for the other platforms
  education/physicsobj_<i>.svg     the physics tiles labrig-gallery --icons does not draw
  education/chemistryobj_<i>.svg   i = 0 … 54
  education/englishobj_<i>.svg     i = 0
  items/chemistry/periodic_table_of_elements.png

Each icon is a rounded tile in the subject's colour with the tile's number;
the pictures are plain on purpose: the labels under the tiles name them.
Run it again after changing it; it writes every file anew.
"""

import os
import struct
import sys
import zlib

# Physics tiles whose apparatus is built (labrig-gallery --icons).
APPARATUS_TILES = set(range(0, 68))

SUBJECTS = {
    "math": ("#3D7BF7", [0] + list(range(2, 31))),
    # Tiles of built apparatus show their drawing: labrig-gallery --icons draws them.
    "physics": ("#F08A24", [i for i in range(68) if i not in APPARATUS_TILES]),
    "chemistry": ("#2BA36B", list(range(55))),
    "english": ("#C2418F", [0]),
}


def svg_icon(colour, number):
    return (
        '<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96" viewBox="0 0 96 96">\n'
        f'  <rect x="4" y="4" width="88" height="88" rx="14" fill="{colour}"/>\n'
        '  <rect x="18" y="18" width="60" height="40" rx="6" fill="#FFFFFF" fill-opacity="0.85"/>\n'
        f'  <text x="48" y="82" font-family="sans-serif" font-size="20" font-weight="bold" '
        f'fill="#FFFFFF" text-anchor="middle">{number}</text>\n'
        '</svg>\n'
    )


def png(width, height, pixel):
    """A truecolour PNG; pixel(x, y) gives (r, g, b, a)."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def rgb(colour):
    return tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5))


# Five-by-three digits for the numbers on the PNG tiles.
DIGITS = ["111101101101111", "010110010010111", "111001111100111", "111001111001111", "101101111001001",
          "111100111001111", "111100111101111", "111001001001001", "111101111101111", "111101111001111"]


def png_icon(colour, number, size=96):
    r, g, b = rgb(colour)
    text = str(number)
    scale = 4
    text_w = len(text) * 4 * scale - scale
    left = (size - text_w) // 2
    top = 62

    def inside_round(x, y, x0, y0, x1, y1, radius):
        cx = min(max(x, x0 + radius), x1 - radius)
        cy = min(max(y, y0 + radius), y1 - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2

    def pixel(x, y):
        if not inside_round(x, y, 4, 4, size - 5, size - 5, 14):
            return (0, 0, 0, 0)
        if inside_round(x, y, 18, 18, size - 19, 54, 6):
            return (255, 255, 255, 217)
        dx, dy = x - left, y - top
        if 0 <= dx < text_w and 0 <= dy < 5 * scale:
            ch, col = divmod(dx // scale, 4)
            if col < 3 and DIGITS[int(text[ch])][(dy // scale) * 3 + col] == "1":
                return (255, 255, 255, 255)
        return (r, g, b, 255)

    return png(size, size, pixel)


def periodic_table():
    """Eighteen groups of seven periods and the two rows below, coloured by block."""
    cell, gap, margin = 40, 4, 20
    width = margin * 2 + 18 * (cell + gap)
    height = margin * 2 + 10 * (cell + gap)
    present = set()
    for period in range(7):
        for group in range(18):
            if period == 0 and group not in (0, 17):
                continue
            if period in (1, 2) and 2 <= group <= 11:
                continue
            present.add((group, period))
    for row in (8, 9):
        for group in range(3, 17):
            present.add((group, row))

    def block(group, row):
        if row >= 8:
            return (242, 196, 206)
        if group < 2:
            return (255, 204, 153)
        if group < 12:
            return (204, 221, 255)
        return (204, 238, 204)

    def pixel(x, y):
        gx, gy = (x - margin) // (cell + gap), (y - margin) // (cell + gap)
        inside = x >= margin and y >= margin and (x - margin) % (cell + gap) < cell and (y - margin) % (cell + gap) < cell
        if inside and (gx, gy) in present:
            edge = (x - margin) % (cell + gap) in (0, cell - 1) or (y - margin) % (cell + gap) in (0, cell - 1)
            return (80, 80, 80, 255) if edge else block(gx, gy) + (255,)
        return (255, 255, 255, 255)

    return png(width, height, pixel)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "skin", "common")
    if len(sys.argv) > 1:
        root = sys.argv[1]
    education = os.path.join(root, "education")
    os.makedirs(education, exist_ok=True)
    for subject, (colour, numbers) in SUBJECTS.items():
        for number in numbers:
            with open(os.path.join(education, f"{subject}obj_{number}.svg"), "w", encoding="utf-8") as out:
                out.write(svg_icon(colour, number))
            if subject == "math":
                with open(os.path.join(education, f"{subject}obj_{number}.png"), "wb") as out:
                    out.write(png_icon(colour, number))
    chemistry = os.path.join(root, "items", "chemistry")
    os.makedirs(chemistry, exist_ok=True)
    with open(os.path.join(chemistry, "periodic_table_of_elements.png"), "wb") as out:
        out.write(periodic_table())


if __name__ == "__main__":
    main()
