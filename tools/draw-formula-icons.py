#!/usr/bin/env python3
"""Draws the palette icons of the formula panels into the common skin folder
(resources/skin/common/items) from the palette tables of
objects/edu/FormulaPalettes.cpp, and writes the English labels of the palette
keys into resources/language/translator_enu.ts (between the comments
"formula palettes: begin" and "formula palettes: end"):

  chemistryformula/btn<0..23>.svg      the reaction buttons
  eqscribe/image_math_<1..16>.svg      the symbol groups, chosen
  eqscribe/image_math_<1..16>_nor.svg  the symbol groups, not chosen
  eqscribe/subbtn/formulaitem<N>.svg   the symbols (N skips 247 to 249)

Characters are set in the math font ("TeX Gyre Termes Math", fonts-texgyre-math);
templates are drawn with dashed boxes for their slots. The files are small and
committed, so the build draws nothing. Run it again after changing the tables.
"""

import html
import os
import re
import sys
import unicodedata

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TABLES = os.path.join(ROOT, "objects", "edu", "FormulaPalettes.cpp")
ITEMS = os.path.join(ROOT, "resources", "skin", "common", "items")
TS = os.path.join(ROOT, "resources", "language", "translator_enu.ts")

FONT = "TeX Gyre Termes Math"
INK = "#333333"
CHOSEN = "#1F6FEB"
SLOT = "#7A869A"
SIZE = 40


def read_tables():
    """(chemistry rows, group names, contents per group) as the C++ file has them."""
    source = open(TABLES, encoding="utf-8").read()
    groups_block = source[source.index("kGroupContents"):source.index("kFirstUnusedId")]
    groups = []
    names = []
    for name, body in re.findall(r"//\s*(\w+)\s*\n\s*\{(.*?)\},\n", groups_block, re.S):
        names.append(name)
        groups.append(re.findall(r'"((?:[^"\\]|\\.)*)"', body))
    chemistry = []
    for key, icon, content in re.findall(r'\{"(IDS_CHEMICAL_FORMULA_\w+)", "(btn\d+\.svg)", "([^"]*)"\}', source):
        content = re.sub(r"\\u([0-9a-fA-F]{4})", lambda m: chr(int(m.group(1), 16)), content)
        chemistry.append((key, icon, content))
    if len(groups) != 16 or len(chemistry) != 24:
        sys.exit(f"unexpected tables: {len(groups)} groups, {len(chemistry)} chemistry rows")
    return chemistry, names, groups


def item_ids(groups):
    ids, n = [], 0
    for contents in groups:
        row = []
        for _ in contents:
            if n == 247:
                n = 250
            row.append(f"formulaitem{n}")
            n += 1
        ids.append(row)
    return ids


# ---- drawing ----

class Svg:
    def __init__(self, colour=INK):
        self.parts = []
        self.colour = colour

    def text(self, x, y, s, size=22, anchor="middle", italic=False):
        style = ' font-style="italic"' if italic else ""
        self.parts.append(f'<text x="{x:g}" y="{y:g}" font-family="{FONT}" font-size="{size:g}"{style} '
                          f'fill="{self.colour}" text-anchor="{anchor}">{html.escape(s)}</text>')

    def box(self, x, y, w, h):
        self.parts.append(f'<rect x="{x:g}" y="{y:g}" width="{w:g}" height="{h:g}" fill="none" '
                          f'stroke="{SLOT}" stroke-width="1" stroke-dasharray="2 1.5"/>')

    def line(self, x1, y1, x2, y2, width=1.4):
        self.parts.append(f'<line x1="{x1:g}" y1="{y1:g}" x2="{x2:g}" y2="{y2:g}" stroke="{self.colour}" '
                          f'stroke-width="{width:g}" stroke-linecap="round"/>')

    def path(self, d, width=1.4):
        self.parts.append(f'<path d="{d}" fill="none" stroke="{self.colour}" stroke-width="{width:g}" '
                          f'stroke-linecap="round" stroke-linejoin="round"/>')

    def arrow(self, x1, x2, y, heads="r"):
        self.line(x1, y, x2, y)
        if "r" in heads:
            self.path(f"M{x2 - 3:g} {y - 2.5:g} L{x2:g} {y:g} L{x2 - 3:g} {y + 2.5:g}")
        if "l" in heads:
            self.path(f"M{x1 + 3:g} {y - 2.5:g} L{x1:g} {y:g} L{x1 + 3:g} {y + 2.5:g}")

    def document(self):
        body = "\n  ".join(self.parts)
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" '
                f'viewBox="0 0 {SIZE} {SIZE}">\n  {body}\n</svg>\n')


DECOR = {  # over/under bars: (above, kind)
    "overbar": (True, "bar"), "doverbar": (True, "dbar"), "underbar": (False, "bar"),
    "dunderbar": (False, "dbar"), "raoverbar": (True, "r"), "laoverbar": (True, "l"),
    "daoverbar": (True, "rl"), "raunderbar": (False, "r"), "launderbar": (False, "l"),
    "daunderbar": (False, "rl"), "tilde": (True, "tilde"), "dtilde": (True, "dtilde"),
    "rhoverbar": (True, "harpoon"),
}
BIG = {"sum": "\u2211", "product": "\u220f", "coproduct": "\u2210", "intersection": "\u22c2",
       "union": "\u22c3", "integral": "\u222b", "dintegral": "\u222c", "tintegral": "\u222d",
       "cintegral": "\u222e", "aintegral": "\u222f", "vintegral": "\u2230"}
SIMPLE = {"plus": "+", "minus": "\u2212", "times": "\u00d7", "divide": "\u00f7", "plusminus": "\u00b1",
          "bullet": "\u2022", "circle_times": "\u2297", "circle_plus": "\u2295", "lang": "\u27e8",
          "rang": "\u27e9", "precedes": "\u227a", "succeeds": "\u227b"}
FENCES = {"abs": ("|", "|"), "norm": ("\u2016", "\u2016"), "ceil": ("\u2308", "\u2309"),
          "floor": ("\u230a", "\u230b")}


def draw_decor(s, above, kind):
    s.box(12, 15, 16, 14)
    y = 10 if above else 34
    if kind == "bar":
        s.line(11, y, 29, y)
    elif kind == "dbar":
        s.line(11, y - 1.5, 29, y - 1.5)
        s.line(11, y + 1.5, 29, y + 1.5)
    elif kind in ("r", "l", "rl"):
        s.arrow(11, 29, y, kind)
    elif kind == "harpoon":
        s.line(11, y, 29, y)
        s.path(f"M26 {y - 3:g} L29 {y:g}")
    else:
        wave = f"M11 {y:g} q4.5 -4 9 0 t9 0"
        s.path(wave)
        if kind == "dtilde":
            s.path(f"M11 {y - 4:g} q4.5 -4 9 0 t9 0")


def draw_command(s, command):
    name, _, arg = command[1:].partition(" ")
    if name == "fraction":
        s.box(13, 5, 14, 11); s.line(9, 20, 31, 20); s.box(13, 24, 14, 11)
    elif name == "diagonal_fraction":
        s.box(5, 7, 11, 11); s.line(14, 33, 26, 7); s.box(24, 22, 11, 11)
    elif name in ("cm_plus2", "cm_minus2", "cm_times2", "cm_divide2"):
        op = {"cm_plus2": "+", "cm_minus2": "\u2212", "cm_times2": "\u00d7", "cm_divide2": "\u00f7"}[name]
        s.box(17, 4, 16, 10); s.text(10, 26, op, 14); s.box(17, 17, 16, 10); s.line(6, 30, 34, 30)
        s.box(17, 32, 16, 6)
    elif name == "scalarproduct_apply":
        s.box(5, 13, 12, 14); s.text(20, 27, "\u22c5", 22); s.box(23, 13, 12, 14)
    elif name == "sqrt":
        s.path("M6 22 L10 20 L14 32 L19 7 L35 7"); s.box(20, 11, 14, 18)
    elif name == "root":
        s.box(4, 9, 7, 7); s.path("M6 22 L10 20 L14 32 L19 7 L35 7"); s.box(20, 11, 14, 18)
    elif name == "longdiv":
        s.path("M10 8 Q15 20 10 32"); s.line(10, 8, 34, 8); s.box(15, 13, 18, 16)
    elif name in DECOR:
        draw_decor(s, *DECOR[name])
    elif name in ("sup", "sub", "subsup", "presup", "presub", "presubsup"):
        pre = name.startswith("pre")
        body_x = 18 if pre else 8
        s.box(body_x, 14, 14, 16)
        small_x = 7 if pre else 24
        if "sup" in name:
            s.box(small_x, 6, 9, 9)
        if "sub" in name:
            s.box(small_x, 27, 9, 9)
    elif name in ("over", "under", "underover"):
        s.box(11, 14, 18, 13)
        if name in ("over", "underover"):
            s.box(15, 3, 10, 8)
        if name in ("under", "underover"):
            s.box(15, 30, 10, 8)
    elif name in FENCES:
        left, right = FENCES[name]
        s.text(8, 28, left, 24); s.box(13, 12, 14, 17); s.text(32, 28, right, 24)
    elif name.endswith(("auslot", "alslot")):
        heads = {"r": "r", "l": "l", "d": "rl"}[name[0]]
        s.arrow(6, 34, 22, heads)
        s.box(13, 7 if "uslot" in name else 26, 14, 10)
    elif name.split("_")[0] in BIG:
        base, _, limits = name.partition("_")
        s.text(17, 29, BIG[base], 26)
        s.box(27, 15, 10, 12)
        if limits in ("ul", "uol"):
            s.box(12, 32, 10, 6)
        if limits == "uol":
            s.box(12, 1, 10, 6)
    elif name.endswith("_apply"):
        word = name[:-len("_apply")]
        size = 12 if len(word) > 4 else 15
        s.text(3, 25, word, size, anchor="start")
        s.box(29 if len(word) > 4 else 26, 13, 9, 14)
    elif name == "cm_limit1":
        s.text(15, 22, "lim", 14); s.box(7, 27, 16, 8); s.box(28, 11, 9, 14)
    elif name in ("cm_vector", "cm_matrix"):
        rows, cols = 2, 1
        if "ask" not in arg:
            rows, cols = (int(v) for v in arg.replace(" ", "").split("x"))
        else:
            parts = [p.strip() for p in arg.split("x")]
            rows = 3 if parts[0] == "ask" else int(parts[0])
            cols = 3 if parts[1] == "ask" else int(parts[1])
        s.text(4, 30, "(", 30); s.text(36, 30, ")", 30)
        cell_w, cell_h = 22 / cols, 24 / rows
        for r in range(rows):
            for c in range(cols):
                s.box(9 + c * cell_w + 1, 8 + r * cell_h + 1, cell_w - 2, cell_h - 2)
        if "ask" in arg:
            s.text(20, 24, "?", 12)
    elif name in SIMPLE:
        s.text(20, 29, SIMPLE[name], 26)
    elif name in ("cm_diff", "cm_diff1", "cm_diff2", "cm_partialdiff1"):
        d = "\u2202" if "partial" in name else "d"
        top = {"cm_diff": d, "cm_diff1": d, "cm_diff2": d + "\u00b2", "cm_partialdiff1": d}[name]
        s.text(13, 16, top, 14)
        if name != "cm_diff1":
            s.box(21, 5, 9, 11)
        s.line(6, 20, 34, 20)
        s.text(13, 35, d, 14); s.box(21, 24, 9, 11)
    else:
        raise SystemExit(f"no drawing for {command}")


def draw_bracket(s, content):
    word = content.split(" ")
    glyphs = word[0].replace("<", "\u27e8").replace(">", "\u27e9").replace("||", "\u2016")
    side = word[1] if len(word) > 1 else None
    if len(glyphs) == 2 and side is None:
        s.text(7, 28, glyphs[0], 24); s.box(13, 12, 14, 17); s.text(33, 28, glyphs[1], 24)
    elif len(glyphs) == 3:
        s.text(6, 28, glyphs[0], 22); s.box(10, 12, 8, 17); s.text(20, 28, glyphs[1], 22)
        s.box(23, 12, 8, 17); s.text(35, 28, glyphs[2], 22)
    elif side == "right" or glyphs in (")", "]", "}", "\u27e9"):
        s.box(8, 12, 14, 17); s.text(28, 28, glyphs[0], 24)
    else:
        s.text(12, 28, glyphs[0], 24); s.box(18, 12, 14, 17)


def symbol_svg(content, colour=INK):
    s = Svg(colour)
    if "0x" in content:
        s.text(20, 28, chr(int(content, 16)), 24)
    elif content == "*":
        s.text(20, 30, "\u2217", 26)
    elif content.startswith("@"):
        draw_command(s, content)
    else:
        draw_bracket(s, content)
    return s.document()


GROUP_PICTURES = ["@fraction", "@overbar", "@sup", "()", "0x2192", "0x2264", "@sum_nl", "@integral_nl",
                  "0x03b1", "0x03a9", "@sin_apply", "@cm_matrix 2x2", "@product_nl", "@plusminus",
                  "0x221e", "@cm_diff"]

# Chemistry markers: the sign and the conditions above and below it.
CONDITIONS = {"B": "\u0394", "C": "h\u03bd", "D": "cat", "E": "high T", "F": "ignite", "S": "elec."}


def chemistry_svg(content):
    s = Svg()
    if not content.startswith("@"):
        s.text(20, 28, content, 24)
        return s.document()
    code = content[1]
    if code == "R":
        s.line(6, 18, 34, 18); s.line(6, 23, 34, 23)
        return s.document()
    if code == "A":
        s.line(6, 17, 34, 17); s.path("M31 14 L34 17"); s.line(6, 23, 34, 23); s.path("M9 26 L6 23")
        return s.document()
    letters = "BCDEFS GHI JKLMN OPQ"
    arrow = code in "JKLMNOPQ"
    above, below = "", ""
    if code in CONDITIONS:
        above = CONDITIONS[code]
    elif code in "GHI":
        above, below = "cat", {"G": "\u0394", "H": "high T", "I": "ignite"}[code]
    elif code in "JKLMN":
        above = {"J": "\u0394", "K": "h\u03bd", "L": "cat", "M": "high T", "N": "ignite"}[code]
    elif code in "OPQ":
        above, below = "cat", {"O": "\u0394", "P": "high T", "Q": "ignite"}[code]
    assert code in letters
    if arrow:
        s.arrow(5, 35, 21)
    else:
        s.line(5, 19, 35, 19); s.line(5, 23, 35, 23)
    size = 9 if max(len(above), len(below)) > 3 else 11
    s.text(20, 14, above, size)
    if below:
        s.text(20, 35, below, size)
    return s.document()


# ---- English labels ----

COMMAND_NAMES = {
    "fraction": "Fraction", "diagonal_fraction": "Slashed fraction", "cm_plus2": "Column addition",
    "cm_minus2": "Column subtraction", "cm_times2": "Column multiplication", "cm_divide2": "Column division",
    "scalarproduct_apply": "Scalar product", "sqrt": "Square root", "root": "Root with index",
    "longdiv": "Long division", "overbar": "Overbar", "doverbar": "Double overbar", "underbar": "Underbar",
    "dunderbar": "Double underbar", "raoverbar": "Right arrow above", "laoverbar": "Left arrow above",
    "daoverbar": "Double arrow above", "raunderbar": "Right arrow below", "launderbar": "Left arrow below",
    "daunderbar": "Double arrow below", "tilde": "Tilde", "dtilde": "Double tilde",
    "rhoverbar": "Harpoon above", "sup": "Superscript", "sub": "Subscript",
    "subsup": "Subscript and superscript", "presup": "Left superscript", "presub": "Left subscript",
    "presubsup": "Left subscript and superscript", "over": "Over", "under": "Under",
    "underover": "Under and over", "abs": "Absolute value", "norm": "Norm", "ceil": "Ceiling",
    "floor": "Floor", "rauslot": "Right arrow with text above", "lauslot": "Left arrow with text above",
    "dauslot": "Double arrow with text above", "ralslot": "Right arrow with text below",
    "lalslot": "Left arrow with text below", "dalslot": "Double arrow with text below",
    "precedes": "Precedes", "succeeds": "Succeeds", "cm_limit1": "Limit", "plus": "Plus", "minus": "Minus",
    "times": "Times", "divide": "Divide", "plusminus": "Plus or minus", "bullet": "Bullet",
    "circle_times": "Circled times", "circle_plus": "Circled plus", "lang": "Left angle bracket",
    "rang": "Right angle bracket", "cm_diff": "Derivative", "cm_diff1": "Derivative operator",
    "cm_diff2": "Second derivative", "cm_partialdiff1": "Partial derivative",
}
BIG_NAMES = {"sum": "Sum", "product": "Product", "coproduct": "Coproduct", "intersection": "Intersection",
             "union": "Union", "integral": "Integral", "dintegral": "Double integral",
             "tintegral": "Triple integral", "cintegral": "Contour integral", "aintegral": "Surface integral",
             "vintegral": "Volume integral"}
LIMITS = {"nl": "", "ul": " with lower limit", "uol": " with lower and upper limits"}
BRACKET_NAMES = {"()": "Parentheses", "[]": "Square brackets", "{}": "Braces", "<>": "Angle brackets",
                 "[[": "Left square brackets", "]]": "Right square brackets", "][": "Reversed square brackets",
                 "[)": "Square bracket and parenthesis", "(]": "Parenthesis and square bracket",
                 "(": "Left parenthesis", ")": "Right parenthesis", "[": "Left square bracket",
                 "]": "Right square bracket", "{": "Left brace", "}": "Right brace", "<": "Left angle bracket",
                 ">": "Right angle bracket", "| left": "Left bar", "| right": "Right bar",
                 "|| left": "Left double bar", "|| right": "Right double bar", "|>": "Bar and angle bracket",
                 "<|": "Angle bracket and bar", "<|>": "Angle brackets with bar", "*": "Asterisk operator"}


def label_of(content):
    if "0x" in content:
        name = unicodedata.name(chr(int(content, 16)), content)
        return name[:1] + name[1:].lower()
    if content in BRACKET_NAMES:
        return BRACKET_NAMES[content]
    name, _, arg = content[1:].partition(" ")
    if name in COMMAND_NAMES:
        return COMMAND_NAMES[name]
    base, _, limits = name.partition("_")
    if base in BIG_NAMES and limits in LIMITS:
        return BIG_NAMES[base] + LIMITS[limits]
    if name.endswith("_apply"):
        return name[:-len("_apply")]
    if name == "cm_vector":
        return "Column vector"
    if name == "cm_matrix":
        return "Matrix " + arg.replace("ask", "n").replace(" ", "")
    raise SystemExit(f"no label for {content}")


GROUP_LABELS = ["Fractions and roots", "Bars and accents", "Scripts", "Brackets", "Arrows", "Relations",
                "Sums", "Integrals", "Greek lowercase", "Greek uppercase", "Functions", "Matrices",
                "Products and sets", "Operators", "Other symbols", "Derivatives"]
CHEMISTRY_LABELS = ["Equals", "Gas given off", "Precipitate", "Dot", "Right arrow", "Left arrow", "Reversible",
                    "Heating", "Light", "Catalyst", "High temperature", "Ignition", "Electrolysis",
                    "Catalyst and heating", "Catalyst and high temperature", "Catalyst and ignition",
                    "Arrow with heating", "Arrow with light", "Arrow with catalyst",
                    "Arrow with high temperature", "Arrow with ignition", "Arrow with catalyst and heating",
                    "Arrow with catalyst and high temperature", "Arrow with catalyst and ignition"]
OTHER_TEXTS = [("IDS_CHEMISTRYFORMULA_TITLE", "Chemical formula")]


def write_texts(chemistry, groups, ids):
    rows = list(OTHER_TEXTS)
    rows += [(key, CHEMISTRY_LABELS[i]) for i, (key, _, _) in enumerate(chemistry)]
    rows += [(f"IDS_MATH_FORMULA_SYMBOL_GROUP_{j}", GROUP_LABELS[j]) for j in range(16)]
    for contents, row_ids in zip(groups, ids):
        rows += [(f"IDS_MATH_FORMULA_SYMBOL_{item}", label_of(c)) for c, item in zip(contents, row_ids)]
    block = "".join(f"    <message>\n        <source>{key}</source>\n        <translation>{html.escape(text)}"
                    f"</translation>\n    </message>\n" for key, text in rows)
    begin, end = "    <!-- formula palettes: begin -->\n", "    <!-- formula palettes: end -->\n"
    ts = open(TS, encoding="utf-8").read()
    if begin in ts:
        ts = ts[:ts.index(begin)] + begin + block + ts[ts.index(end):]
    else:
        ts = ts.replace("</context>\n", begin + block + end + "</context>\n", 1)
    open(TS, "w", encoding="utf-8").write(ts)


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def main():
    chemistry, _, groups = read_tables()
    ids = item_ids(groups)
    for _, icon, content in chemistry:
        write(os.path.join(ITEMS, "chemistryformula", icon), chemistry_svg(content))
    for j, picture in enumerate(GROUP_PICTURES):
        write(os.path.join(ITEMS, "eqscribe", f"image_math_{j + 1}.svg"), symbol_svg(picture, CHOSEN))
        write(os.path.join(ITEMS, "eqscribe", f"image_math_{j + 1}_nor.svg"), symbol_svg(picture))
    for contents, row_ids in zip(groups, ids):
        for content, item in zip(contents, row_ids):
            write(os.path.join(ITEMS, "eqscribe", "subbtn", item + ".svg"), symbol_svg(content))
    write_texts(chemistry, groups, ids)


if __name__ == "__main__":
    main()
