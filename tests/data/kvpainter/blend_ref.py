#!/usr/bin/env python3
"""Reference for the brush engine's composite operations, written from the
operation table and the W3C compositing text; no code of the engine.

Reads JSON from stdin: {"cases": [[op, backdrop, colour, alpha, gray], ...]}
  backdrop: [r, g, b, a] bytes of a straight ARGB32 pixel (gray: [v])
  colour:   [r, g, b] bytes of the brush colour
  alpha:    effective brush alpha 0 ... 1 (dissolve: 1 only)
Writes JSON: [[r, g, b, a] or [v], ...] bytes of the expected pixel.
"""
import json
import math
import sys


def lum(c):
    return 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2]


def clip_color(c):
    l = lum(c)
    n = min(c)
    x = max(c)
    out = list(c)
    for i in range(3):
        v = out[i]
        if n < 0 and l - n > 1e-9:
            v = l + (v - l) * l / (l - n)
        if x > 1 and x - l > 1e-9:
            v = l + (v - l) * (1 - l) / (x - l)
        out[i] = v
    return out


def set_lum(c, l):
    d = l - lum(c)
    return clip_color([v + d for v in c])


def sat(c):
    return max(c) - min(c)


def set_sat(c, s):
    n, x = min(c), max(c)
    if x > n:
        return [(v - n) * s / (x - n) for v in c]
    return [0.0, 0.0, 0.0]


def screen(b, s):
    return b + s - b * s


def burn(b, s):
    if b >= 1:
        return 1.0
    if s <= 0:
        return 0.0
    return 1 - min(1.0, (1 - b) / s)


def dodge(b, s):
    if b <= 0:
        return 0.0
    if s >= 1:
        return 1.0
    return min(1.0, b / (1 - s))


def soft_light(b, s):
    if s <= 0.5:
        return b - (1 - 2 * s) * b * (1 - b)
    d = ((16 * b - 12) * b + 4) * b if b <= 0.25 else math.sqrt(b)
    return b + (2 * s - 1) * (d - b)


SEPARABLE = {
    "normal": lambda b, s: s,
    "dissolve": lambda b, s: s,
    "darken": min,
    "lighten": max,
    "multiply": lambda b, s: b * s,
    "screen": screen,
    "burn": burn,
    "dodge": dodge,
    "linear_burn": lambda b, s: max(0.0, b + s - 1),
    "linear_dodge": lambda b, s: min(1.0, b + s),
    "overlay": lambda b, s: 2 * b * s if b <= 0.5 else screen(s, 2 * b - 1),
    "hard_light": lambda b, s: b * 2 * s if s <= 0.5 else screen(b, 2 * s - 1),
    "soft_light": soft_light,
    "linear light": lambda b, s: min(1.0, max(0.0, b + 2 * s - 1)),
    "vivid_light": lambda b, s: burn(b, 2 * s) if s <= 0.5 else dodge(b, 2 * s - 1),
    "pin_light": lambda b, s: min(b, 2 * s) if s <= 0.5 else max(b, 2 * s - 1),
    "hard mix": lambda b, s: 1.0 if b + s >= 1 - 1e-6 else 0.0,
    "diff": lambda b, s: abs(b - s),
    "exclusion": lambda b, s: b + s - 2 * b * s,
    "subtract": lambda b, s: max(0.0, b - s),
    "divide": lambda b, s: (0.0 if b <= 0 else 1.0) if s <= 0 else min(1.0, b / s),
}


def blend(op, cb, cs):
    if op in SEPARABLE:
        f = SEPARABLE[op]
        return [f(cb[i], cs[i]) for i in range(3)]
    if op == "darker color":
        return cs if lum(cs) < lum(cb) else cb
    if op == "lighter color":
        return cs if lum(cs) > lum(cb) else cb
    if op == "hue":
        return set_lum(set_sat(cs, sat(cb)), lum(cb))
    if op == "saturation":
        return set_lum(set_sat(cb, sat(cs)), lum(cb))
    if op == "color":
        return set_lum(cs, lum(cb))
    if op == "inc_luminosity":
        return set_lum(cb, lum(cs))
    raise ValueError(op)


def byte(v):
    return int(min(255.0, max(0.0, v * 255.0 + 0.5)))


def compose_rgba(op, backdrop, colour, a_s):
    cb = [v / 255.0 for v in backdrop[:3]]
    a_b = backdrop[3] / 255.0
    cs = [v / 255.0 for v in colour]
    if a_s <= 0:
        return list(backdrop)
    if op == "erase":
        if a_b <= 0:
            return list(backdrop)
        a_o = a_b * (1 - a_s)
        co = cb
    else:
        b = blend(op, cb, cs)
        a_o = a_s + a_b - a_s * a_b
        if a_o <= 0:
            return list(backdrop)
        co = [(a_s * (1 - a_b) * cs[i] + a_b * (1 - a_s) * cb[i] + a_s * a_b * b[i]) / a_o for i in range(3)]
    a8 = byte(a_o)
    if a8 == 0:
        # Invisible result: the colour bytes stay.
        return list(backdrop[:3]) + [0]
    return [byte(v) for v in co] + [a8]


def compose_gray(op, backdrop, colour, a_s):
    b = backdrop[0] / 255.0
    cs = [v / 255.0 for v in colour]
    s = lum(cs)
    if a_s <= 0:
        return [backdrop[0]]
    if op == "erase":
        return [byte(b * (1 - a_s))]
    bl = blend(op, [b, b, b], [s, s, s])[0]
    return [byte(b + a_s * (bl - b))]


def main():
    request = json.load(sys.stdin)
    out = []
    for op, backdrop, colour, alpha, gray in request["cases"]:
        out.append(compose_gray(op, backdrop, colour, alpha) if gray else compose_rgba(op, backdrop, colour, alpha))
    json.dump(out, sys.stdout)


if __name__ == "__main__":
    main()
