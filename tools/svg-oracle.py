#!/usr/bin/env python3
"""Writes the reference bounds of the SVG element model's tests with an independent
reader (python3-svgelements).

Reads tests/svgobj/data/bounds-cases.json: "paths" (path data strings) and
"elements" (markup with one element of id "t", inside a 100 x 100 svg), and writes
{"paths": [[xmin, ymin, xmax, ymax], ...], "elements": [...]} to the output
(default tests/svgobj/data/bounds-golden.json). The test compares against that
file, or runs this script itself when the file is missing and the package is there.

Usage: svg-oracle.py [--cases FILE] [--out FILE]
"""

import argparse
import io
import json
import os
import sys

try:
    from svgelements import SVG, Path
except ImportError:
    sys.exit("python3-svgelements is not installed (apt install python3-svgelements)")

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def path_bounds(d):
    box = Path(d).bbox()
    return list(box) if box else None


def element_bounds(markup):
    text = ("<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' viewBox='0 0 100 100'>"
            + markup + "</svg>")
    svg = SVG.parse(io.StringIO(text), reify=True)
    element = svg.get_element_by_id("t")
    if element is None:
        return None
    box = element.bbox(transformed=True)
    return list(box) if box else None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cases", default=os.path.join(ROOT, "tests/svgobj/data/bounds-cases.json"))
    parser.add_argument("--out", default=os.path.join(ROOT, "tests/svgobj/data/bounds-golden.json"))
    args = parser.parse_args()
    with open(args.cases, encoding="utf-8") as handle:
        cases = json.load(handle)
    golden = {
        "paths": [path_bounds(d) for d in cases["paths"]],
        "elements": [element_bounds(m) for m in cases["elements"]],
    }
    with open(args.out, "w", encoding="utf-8") as handle:
        json.dump(golden, handle, indent=1)
        handle.write("\n")


if __name__ == "__main__":
    main()
