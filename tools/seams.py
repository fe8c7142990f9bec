#!/usr/bin/env python3
"""Collects the seams of the tree and writes or checks their table in
docs/ARCHITECTURE.md.

A seam is a class or function whose body is not there yet: it does the least its
callers need until a later subsystem fills it in. Its code says so with a tag
comment right above it (C++ or QML line comments):

    // Seam `CKVSoundController`, for media: keeps only the selected object's
    // key; `loadObjectSettings` logs.

"Seam <name>, for <owner>: <what it does today>", continued on the following
comment lines up to an empty comment line or the end of the comment. Tags with
the same name are one seam (their files and texts are joined); a further place of
a seam may say only "also here.". The table lies
between the lines "<!-- seams:begin -->" and "<!-- seams:end -->" of the
document, one row per seam, ordered by owner and name.

Usage: seams.py [--root DIR] [--doc FILE] (--write | --check)
"""

import argparse
import difflib
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c", ".qml")
SKIP_TOP = {"tests", "bench", "tools", "docs", "cmake", "fuzz"}
SKIP_DIRS = {"fuzz"}
BEGIN = "<!-- seams:begin -->"
END = "<!-- seams:end -->"
COMMENT_RE = re.compile(r"^\s*//\s?(.*)$")
TAG_START_RE = re.compile(r"^Seam\b")
TAG_RE = re.compile(r"^Seam (?P<name>.+?), for (?P<owner>[^:]+): (?P<text>.+)$")


def source_files(root):
    for top in sorted(os.listdir(root)):
        path = os.path.join(root, top)
        if top in SKIP_TOP or top.startswith(".") or not os.path.isdir(path):
            continue
        if os.path.exists(os.path.join(path, "CMakeCache.txt")):
            continue  # a build folder
        for folder, dirs, files in os.walk(path):
            dirs[:] = sorted(d for d in dirs if not d.startswith(".") and d not in SKIP_DIRS
                             and not os.path.exists(os.path.join(folder, d, "CMakeCache.txt")))
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    full = os.path.join(folder, name)
                    yield full, os.path.relpath(full, root).replace(os.sep, "/")


def tags_of(full, rel, faults):
    """(name, owner, text, rel) for each tag of one file."""
    with open(full, encoding="utf-8", errors="replace") as handle:
        lines = handle.read().splitlines()
    found = []
    i = 0
    while i < len(lines):
        match = COMMENT_RE.match(lines[i])
        if not match or not TAG_START_RE.match(match.group(1)):
            i += 1
            continue
        start = i
        words = [match.group(1).strip()]
        i += 1
        while i < len(lines):
            more = COMMENT_RE.match(lines[i])
            if not more or not more.group(1).strip() or TAG_START_RE.match(more.group(1)):
                break
            words.append(more.group(1).strip())
            i += 1
        tag = TAG_RE.match(" ".join(words))
        if not tag:
            faults.append(f"{rel}:{start + 1}: a seam tag reads \"Seam <name>, for <owner>: <what it does today>\"")
            continue
        text = tag.group("text").strip().replace("|", "\\|")
        found.append((tag.group("name").strip(), tag.group("owner").strip(), text, rel))
    return found


def files_cell(root, paths):
    """Files of a seam; a header and its source of the same name are one entry."""
    paths = sorted(set(paths))
    shown = []
    for path in paths:
        stem, suffix = os.path.splitext(path)
        if suffix == ".cpp" and stem + ".h" in paths:
            continue
        if suffix == ".h" and os.path.isfile(os.path.join(root, stem + ".cpp")):
            shown.append(f"`{stem}.h/.cpp`")
        else:
            shown.append(f"`{path}`")
    return ", ".join(shown)


def collect(root):
    faults = []
    seams = {}
    for full, rel in source_files(root):
        for name, owner, text, path in tags_of(full, rel, faults):
            seam = seams.setdefault(name, {"owners": [], "texts": [], "files": []})
            if owner not in seam["owners"]:
                seam["owners"].append(owner)
            if text != "also here." and text not in seam["texts"]:
                seam["texts"].append(text)
            seam["files"].append(path)
    for name, seam in seams.items():
        if len(seam["owners"]) > 1:
            faults.append(f"seam {name} has several owners: {', '.join(seam['owners'])}")
    return seams, faults


def table(root, seams):
    rows = ["| seam | waits for | files | what it does today |", "|---|---|---|---|"]
    order = sorted(seams.items(), key=lambda item: (item[1]["owners"][0].lower(), item[0].lower()))
    for name, seam in order:
        rows.append(f"| {name} | {seam['owners'][0]} | {files_cell(root, seam['files'])} | "
                    f"{' '.join(seam['texts'])} |")
    return "\n".join(rows) + "\n"


def split_doc(text, path):
    begin = text.find(BEGIN + "\n")
    end = text.find(END, begin + 1) if begin >= 0 else -1
    if begin < 0 or end < 0:
        raise SystemExit(f"{path}: no seam table (lines \"{BEGIN}\" and \"{END}\")")
    start = begin + len(BEGIN) + 1
    return text[:start], text[start:end], text[end:]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--doc", default=None)
    mode = parser.add_mutually_exclusive_group(required=True)
    mode.add_argument("--write", action="store_true")
    mode.add_argument("--check", action="store_true")
    args = parser.parse_args()
    doc = args.doc or os.path.join(args.root, "docs", "ARCHITECTURE.md")
    seams, faults = collect(args.root)
    for fault in faults:
        print(fault)
    if faults:
        return 1
    with open(doc, encoding="utf-8") as handle:
        text = handle.read()
    head, current, tail = split_doc(text, doc)
    wanted = table(args.root, seams)
    if args.write:
        if current != wanted:
            with open(doc, "w", encoding="utf-8") as handle:
                handle.write(head + wanted + tail)
        print(f"seams: {len(seams)} rows written to {doc}")
        return 0
    if current != wanted:
        diff = difflib.unified_diff(current.splitlines(), wanted.splitlines(),
                                    "table in " + doc, "seams in the code", lineterm="", n=0)
        print("\n".join(diff))
        print(f"the seam table of {doc} and the seams in the code disagree; "
              "tools/seams.py --write rewrites it", file=sys.stderr)
        return 1
    print(f"seams: the table lists the {len(seams)} seams of the code")
    return 0


if __name__ == "__main__":
    sys.exit(main())
