#!/usr/bin/env python3
"""Draws the canvas cursor pictures and the adjust-pen icons of the skin.

Run from the source root: python3 tools/draw_cursors.py
It writes resources/skin/common/cursor/*, resources/skin/common/left_icon/*
and the two framework cursors into every theme's cursor/ folder. The
drawings are plain SVG (one PNG), black lines on a white halo so that they
show on light and dark pictures alike.
"""
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "skin")
COMMON = os.path.join(ROOT, "common")

HALO = 'stroke="#fff" stroke-width="3.5" fill="none" stroke-linecap="round" stroke-linejoin="round"'
INK = 'stroke="#000" stroke-width="1.5" fill="none" stroke-linecap="round" stroke-linejoin="round"'


def svg(body, size=32):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n%s\n</svg>\n'
            % (size, size, size, size, body))


def lines(*paths, fill_arrow=None):
    """Each path is drawn twice: a white halo under a black line."""
    out = []
    for d in paths:
        out.append('<path d="%s" %s/>' % (d, HALO))
    for d in paths:
        out.append('<path d="%s" %s/>' % (d, INK))
    if fill_arrow:
        out.append('<path d="%s" fill="#000" stroke="#fff" stroke-width="1"/>' % fill_arrow)
    return svg("\n".join(out))


ARROW = "M1 1 L1 19 L6 14 L9.5 21 L12 20 L8.5 13 L15 13 Z"


def arrow_with(*extra):
    body = ['<path d="%s" fill="#000" stroke="#fff" stroke-width="1.2" stroke-linejoin="round"/>' % ARROW]
    for d in extra:
        body.append('<path d="%s" %s/>' % (d, HALO))
    for d in extra:
        body.append('<path d="%s" %s/>' % (d, INK))
    return svg("\n".join(body))


def double_arrow(angle):
    d = "M4 16 L28 16 M4 16 L9 11 M4 16 L9 21 M28 16 L23 11 M28 16 L23 21"
    body = []
    for style in (HALO, INK):
        body.append('<path transform="rotate(%d 16 16)" d="%s" %s/>' % (angle, d, style))
    return svg("\n".join(body))


def pen(extra=""):
    # A fountain pen nib pointing at the centre, with a small mark to its lower right.
    nib = "M16 16 L20 6 L26 12 Z M20 6 L23 3 L29 9 L26 12 M16 16 L21 11"
    return lines(nib, *( [extra] if extra else []))


CURSORS = {
    "image_choice.svg": arrow_with(),
    "image_cursor_rotate.svg": lines("M8 16 A8 8 0 1 1 16 24", "M16 24 L12 20 M16 24 L12 28"),
    "cut_oblique.svg": double_arrow(-45),
    "cut_oblique_back.svg": double_arrow(45),
    "cut_vertical.svg": double_arrow(90),
    "cut_horizontal.svg": double_arrow(0),
    "image_magicstick.svg": svg(
        '<path d="M2 2 L20 20" %s/><path d="M2 2 L20 20" %s/>'
        '<path d="M22 4 L23.5 8 L28 8 L24.5 11 L26 15.5 L22 13 L18 15.5 L19.5 11 L16 8 L20.5 8 Z" '
        'fill="#fd0" stroke="#000" stroke-width="1"/>' % (HALO.replace("3.5", "5"), INK.replace("1.5", "3"))),
    "image_shape_move.svg": arrow_with("M20 22 L30 22 M25 17 L25 27 M20 22 L22 20 M20 22 L22 24 M30 22 L28 20 "
                                       "M30 22 L28 24 M25 17 L23 19 M25 17 L27 19 M25 27 L23 25 M25 27 L27 25"),
    "add_cursor.svg": pen("M25 22 L31 22 M28 19 L28 25"),
    "precinct_bucket.svg": svg(
        '<path d="M6 14 L16 4 L26 14 L16 24 Z" fill="#fff" stroke="#000" stroke-width="1.5" stroke-linejoin="round"/>'
        '<path d="M26 14 C29 18 29 22 27 23 C25 22 25 18 26 14 Z" fill="#000"/>'
        '<path d="M8 14 L24 14" stroke="#000" stroke-width="1.2"/>'),
    "cursor_uneditable.svg": lines("M16 6 A10 10 0 1 0 16.01 6 Z", "M9 9 L23 23"),
    "image_zoomin.svg": lines("M13 4 A9 9 0 1 0 13.01 4 Z", "M19.5 19.5 L28 28", "M9 13 L17 13 M13 9 L13 17"),
    "image_zoomout.svg": lines("M13 4 A9 9 0 1 0 13.01 4 Z", "M19.5 19.5 L28 28", "M9 13 L17 13"),
    "bezier_pen_create.svg": pen("M24 22 L30 22 M27 19 L27 25"),
    "bezier_pen_normal.svg": pen(),
    "bezier_pen_drag_1.svg": pen("M22 26 L30 26 M22 24 L22 28"),
    "bezier_pen_drag_2.svg": pen("M22 26 L30 26 M30 24 L30 28"),
    "bezier_pen_drag_line.svg": pen("M21 27 L30 22"),
    "bezier_pen_add.svg": pen("M24 24 L30 24 M27 21 L27 27"),
    "bezier_pen_delete.svg": pen("M24 24 L30 24"),
    "bezier_pen_arrow.svg": arrow_with("M18 24 A3 3 0 1 0 18.01 24 Z"),
    "bezier_pen_close.svg": pen("M27 24 A3 3 0 1 0 27.01 24 Z"),
    "image_clone_selection.svg": arrow_with("M17 17 L27 17 L27 27 L17 27 Z", "M20 20 L30 20 L30 30"),
    "cursor_selection_move.svg": arrow_with("M16 18 L30 18 L30 30 L16 30 Z"),
    "input_horizontal.svg": lines("M12 6 L20 6 M16 6 L16 26 M12 26 L20 26", "M13 20 L19 20"),
    "type_in_horizontal.svg": lines("M12 6 L20 6 M16 6 L16 26 M12 26 L20 26", "M6 12 L10 12 M6 16 L10 16 M6 20 L10 20"),
    "type_in_vertical.svg": lines("M6 12 L6 20 M6 16 L26 16 M26 12 L26 20", "M12 6 L12 10 M16 6 L16 10 M20 6 L20 10"),
    "text_edit_move.svg": lines("M12 6 L20 6 M16 6 L16 26 M12 26 L20 26",
                                "M22 22 L30 22 M26 18 L26 26"),
    "image_precinct.svg": lines("M16 4 L16 28 M4 16 L28 16"),
    "perspectiveprepare.svg": arrow_with("M16 18 L30 16 L30 30 L18 28 Z"),
    "perspectivewarp.svg": arrow_with("M14 18 L28 20 L30 30 L16 28 Z"),
    "perspectiveresize.svg": lines("M6 26 L26 6 M6 26 L6 19 M6 26 L13 26 M26 6 L19 6 M26 6 L26 13"),
    "control_warp_add_point.svg": arrow_with("M20 20 L28 28 M20 28 L28 20", "M24 18 L24 30 M18 24 L30 24"),
    "control_warp_move_point.svg": arrow_with("M24 24 A3 3 0 1 0 24.01 24 Z", "M24 17 L24 19 M24 29 L24 31 "
                                              "M17 24 L19 24 M29 24 L31 24"),
    "create_cut_slice.svg": lines("M4 10 L28 10 M10 4 L10 28", "M14 14 L26 14 L26 26 L14 26 Z"),
    "select_cut_slice.svg": arrow_with("M16 16 L30 16 L30 30 L16 30 Z", "M16 23 L30 23"),
    "cut_slice_copy.svg": arrow_with("M15 15 L25 15 L25 25 L15 25 Z", "M19 19 L29 19 L29 29 L19 29 Z"),
}

FRAMEWORK_CURSORS = {
    "image_clone_location.svg": lines("M16 4 A12 12 0 1 0 16.01 4 Z", "M16 2 L16 10 M16 22 L16 30 M2 16 L10 16 "
                                      "M22 16 L30 16"),
    "rotate-2x.svg": lines("M8 16 A8 8 0 1 1 16 24", "M16 24 L12 20 M16 24 L12 28"),
}


def icon(body):
    return svg(body, 24)


ICON_INK = 'stroke="#333" stroke-width="1.6" fill="none" stroke-linecap="round" stroke-linejoin="round"'

LEFT_ICONS = {
    "image_smear.svg": icon('<path d="M5 19 C8 15 10 18 13 14 C16 10 18 12 20 8" %s/>'
                            '<path d="M15 4 L20 9 L12 17 L8 17 L8 13 Z" %s/>' % (ICON_INK, ICON_INK)),
    "active_graffiti_copy.svg": icon('<path d="M9 3 L15 3 L15 9 L18 12 L6 12 L9 9 Z M6 12 L6 15 L18 15 L18 12" %s/>'
                                     '<path d="M4 20 L20 20" %s/>' % (ICON_INK, ICON_INK)),
    "active_graffiti_brighten.svg": icon('<circle cx="12" cy="12" r="4" %s/>'
                                         '<path d="M12 2 L12 5 M12 19 L12 22 M2 12 L5 12 M19 12 L22 12 M5 5 L7 7 '
                                         'M17 17 L19 19 M5 19 L7 17 M17 7 L19 5" %s/>' % (ICON_INK, ICON_INK)),
    "active_graffiti_darken.svg": icon('<path d="M15 3 A9 9 0 1 0 21 15 A7 7 0 0 1 15 3 Z" fill="#333" '
                                       'stroke="#333" stroke-width="1.2"/>'),
    "blur_2x.svg": icon('<path d="M12 3 C8 9 6 12 6 15 A6 6 0 0 0 18 15 C18 12 16 9 12 3 Z" %s/>'
                        '<path d="M9 15 A3 3 0 0 0 12 18" %s/>' % (ICON_INK, ICON_INK)),
    "sharpen_2x.svg": icon('<path d="M12 3 L20 20 L4 20 Z" %s/><path d="M12 9 L12 16" %s/>' % (ICON_INK, ICON_INK)),
    "active_graffiti_eraser.svg": icon('<path d="M4 16 L13 7 L19 13 L12 20 L8 20 Z M8.5 11.5 L14.5 17.5" %s/>'
                                       '<path d="M12 20 L20 20" %s/>' % (ICON_INK, ICON_INK)),
    "active_graffiti_restore.svg": icon('<path d="M6 12 A7 7 0 1 1 12 19" %s/><path d="M6 12 L3 9 M6 12 L9 9" %s/>'
                                        % (ICON_INK, ICON_INK)),
    "active_graffiti_clean.svg": icon('<path d="M14 3 L14 11 M9 11 L19 11 L20 14 L8 14 Z M8 14 L6 21 L22 21 L20 14"'
                                      ' %s/>' % ICON_INK),
}


def png(width, height, pixels):
    """pixels: list of rows of (r, g, b, a)."""
    raw = b"".join(b"\x00" + b"".join(struct.pack("4B", *p) for p in row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def vertical_text_cursor():
    # A lying I-beam (vertical writing) with a white halo, 32 x 32.
    size = 32
    ink = set()
    for x in range(6, 27):
        ink.add((x, 16))          # the beam
    for y in range(12, 21):
        ink.add((6, y))           # the serifs
        ink.add((26, y))
    for x in (12, 16, 20):        # the writing direction marks
        for y in range(6, 10):
            ink.add((x, y))
    halo = {(x + dx, y + dy) for (x, y) in ink for dx in (-1, 0, 1) for dy in (-1, 0, 1)}
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            if (x, y) in ink:
                row.append((0, 0, 0, 255))
            elif (x, y) in halo:
                row.append((255, 255, 255, 255))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return png(size, size, rows)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode) as out:
        out.write(data)


def main():
    for name, data in CURSORS.items():
        write(os.path.join(COMMON, "cursor", name), data)
    write(os.path.join(COMMON, "cursor", "input_vertical.png"), vertical_text_cursor())
    themes = [name for name in sorted(os.listdir(ROOT)) if os.path.isdir(os.path.join(ROOT, name))]
    for folder in themes:
        for name, data in FRAMEWORK_CURSORS.items():
            write(os.path.join(ROOT, folder, "cursor", name), data)
    for name, data in LEFT_ICONS.items():
        write(os.path.join(COMMON, "left_icon", name), data)


if __name__ == "__main__":
    main()
