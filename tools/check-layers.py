#!/usr/bin/env python3
"""Checks the include layers of the tree against the table in docs/ARCHITECTURE.md.

Reads the table under the heading "## Layers" (columns: folder, may include, why)
and every #include of the program folders, libs/, blockrunner/ and plugins/.
Reports, as file:line, each include the table does not allow, each include
whose path climbs with "..", and each circle between folders, and fails (exit 1)
when it finds any. Both "..." and <...> includes are resolved: against the
including folder ("..." only), the top of the tree and the libraries' include
folders, so an angle-bracket include of a program header is checked as well.

Units: a top-level folder ("util/"), each library and plug-in ("libs/framework/",
"plugins/labrig/"), or a single file that has its own row ("app/main.cpp").
A row "plugins/" holds for each plug-in without a row of its own; each library
needs its own row. In the "may include" column "libs/" and "plugins/" stand for
all of their subfolders. A unit without a row is reported at its first include.

Usage: check-layers.py [--root DIR] [--table FILE]
"""

import argparse
import os
import re
import sys

GROUPS = ("libs/", "plugins/")
# Rows that hold for every subfolder; each library has a row of its own.
ROW_GROUPS = ("plugins/",)
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c")
SKIP_TOP = {"tests", "bench", "tools", "docs", "cmake", "build", "fuzz", ".git"}
# Fuzz harnesses are test code: like tests/, they may borrow test fakes of other folders.
SKIP_DIRS = {"fuzz"}
INCLUDE_RE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
CELL_NAME_RE = re.compile(r"`([^`]+)`")


def read_table(path):
    """Returns {row key: set of allowed entries} from the "## Layers" table."""
    rows = {}
    in_section = False
    seen_header = False
    with open(path, encoding="utf-8") as handle:
        for line in handle:
            if line.startswith("## "):
                in_section = line.strip() == "## Layers"
                continue
            if not in_section or not line.lstrip().startswith("|"):
                if seen_header and rows and not line.strip():
                    in_section = False
                continue
            cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
            if len(cells) < 2 or set(cells[0]) <= set("-: "):
                continue
            if cells[0].lower() == "folder":
                seen_header = True
                continue
            keys = CELL_NAME_RE.findall(cells[0])
            allowed = set(CELL_NAME_RE.findall(cells[1]))
            for key in keys:
                rows[key] = allowed
    if not rows:
        raise SystemExit(f"{path}: no layer table (a \"## Layers\" section with a folder | may include | why table)")
    return rows


def unit_of(rel, rows):
    """The unit a path (relative to the root, with "/") belongs to."""
    if rel in rows:
        return rel
    parts = rel.split("/")
    if len(parts) >= 2 and parts[0] + "/" in GROUPS:
        return parts[0] + "/" + parts[1] + "/"
    return parts[0] + "/"


def row_of(unit, rows):
    if unit in rows:
        return rows[unit]
    for group in ROW_GROUPS:
        if unit.startswith(group) and group in rows:
            return rows[group]
    return None


def allows(allowed, unit):
    if unit in allowed:
        return True
    return any(unit.startswith(group) and group in allowed for group in GROUPS)


def library_include_roots(root):
    libs = os.path.join(root, "libs")
    found = {}
    if os.path.isdir(libs):
        for name in sorted(os.listdir(libs)):
            inc = os.path.join(libs, name, "include")
            if os.path.isdir(inc):
                found[name] = inc
    return found


def resolve(root, including_dir, kind, target, lib_roots):
    """Path of an included file relative to the root, or None when it is not ours."""
    candidates = []
    if kind == '"':
        candidates.append(os.path.join(including_dir, target))
    candidates.append(os.path.join(root, target))
    candidates.extend(os.path.join(inc, target) for inc in lib_roots.values())
    for candidate in candidates:
        if os.path.isfile(candidate):
            rel = os.path.relpath(os.path.realpath(candidate), os.path.realpath(root))
            if not rel.startswith(".."):
                return rel.replace(os.sep, "/")
    return None


def takes_part(root, top, rows):
    """Folders with a row, and any other folder the build takes in (so that a new
    folder without a row is reported); never a build folder."""
    path = os.path.join(root, top)
    if top in SKIP_TOP or top.startswith(".") or not os.path.isdir(path):
        return False
    if os.path.exists(os.path.join(path, "CMakeCache.txt")):
        return False
    if any(key == top + "/" or key.startswith(top + "/") for key in rows):
        return True
    return os.path.exists(os.path.join(path, "CMakeLists.txt"))


def source_files(root, rows):
    for top in sorted(os.listdir(root)):
        if not takes_part(root, top, rows):
            continue
        path = os.path.join(root, top)
        for folder, dirs, files in os.walk(path):
            dirs[:] = sorted(d for d in dirs if not d.startswith(".") and d not in SKIP_DIRS)
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    full = os.path.join(folder, name)
                    yield full, os.path.relpath(full, root).replace(os.sep, "/")


def find_cycles(edges):
    """Strongly connected components with more than one unit (Tarjan)."""
    index = {}
    low = {}
    stack = []
    on_stack = set()
    components = []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(edges.get(node, ())):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            component = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                component.append(top)
                if top == node:
                    break
            if len(component) > 1:
                components.append(sorted(component))

    for node in sorted(edges):
        if node not in index:
            visit(node)
    return components


def cycle_path(component, edges):
    """One circle through the component, as a list of units ending where it starts."""
    members = set(component)
    start = component[0]
    # Breadth-first search back to the start inside the component.
    previous = {start: None}
    queue = [start]
    while queue:
        node = queue.pop(0)
        for nxt in sorted(edges.get(node, ())):
            if nxt not in members:
                continue
            if nxt == start:
                path = [node]
                while previous[path[-1]] is not None:
                    path.append(previous[path[-1]])
                path.reverse()
                return path + [start]
            if nxt not in previous:
                previous[nxt] = node
                queue.append(nxt)
    return component + [start]


def check(root, table):
    rows = read_table(table)
    lib_roots = library_include_roots(root)
    faults = []
    edges = {}
    where = {}
    missing_rows = set()
    for full, rel in source_files(root, rows):
        unit = unit_of(rel, rows)
        allowed = row_of(unit, rows)
        with open(full, encoding="utf-8", errors="replace") as handle:
            for number, line in enumerate(handle, 1):
                match = INCLUDE_RE.match(line)
                if not match:
                    continue
                closing = ">" if match.group(1) == "<" else '"'
                written = f"#include {match.group(1)}{match.group(2)}{closing}"
                if ".." in re.split(r"[/\\]", match.group(2)):
                    # A path that climbs names a folder by where the file happens
                    # to sit; write it from the top of the tree or the library.
                    faults.append(f"{rel}:{number}: include path climbs with .. ({written})")
                    continue
                target = resolve(root, os.path.dirname(full), match.group(1), match.group(2), lib_roots)
                if target is None:
                    continue
                target_unit = unit_of(target, rows)
                if target_unit == unit:
                    continue
                edges.setdefault(unit, set()).add(target_unit)
                where.setdefault((unit, target_unit), f"{rel}:{number}")
                if allowed is None:
                    if unit not in missing_rows:
                        missing_rows.add(unit)
                        faults.append(f"{rel}:{number}: folder {unit} has no row in the layer table")
                elif not allows(allowed, target_unit):
                    faults.append(f"{rel}:{number}: {unit} may not include {target_unit} ({written})")
    for component in find_cycles(edges):
        path = cycle_path(component, edges)
        steps = "; ".join(f"{a} -> {b} at {where[(a, b)]}" for a, b in zip(path, path[1:]))
        faults.append(f"{where[(path[0], path[1])]}: circle between folders {' -> '.join(path)} ({steps})")
    return faults


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--table", default=None)
    args = parser.parse_args()
    table = args.table or os.path.join(args.root, "docs", "ARCHITECTURE.md")
    faults = check(args.root, table)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} layering fault(s); the layers are in {table}", file=sys.stderr)
        return 1
    print("layers: every include is allowed and no folders include each other in a circle")
    return 0


if __name__ == "__main__":
    sys.exit(main())
