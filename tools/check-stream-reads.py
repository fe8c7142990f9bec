#!/usr/bin/env python3
"""Refuses raw QDataStream reads of types whose Qt reader trusts the stream.

Qt's readers of containers, variants, paths, polygons, pictures, fonts, pens,
brushes and date-times reserve memory for whatever count the data claims,
act on what it names (a date-time's zone opens a file) or keep a value no
object of the type may hold (a colour's spec). Documents, the
clipboard and undo snapshots are read with framework/BoundedStream instead.

Scans the library sources (libs/*/, without their fuzz folders) for
`stream >> value` where `value` is declared, in the same file or the class's
header, with one of those types, and reports each as file:line. A line that
reads a stream this process wrote itself may say so with a comment holding
"stream-read: own" and the reason.

Also refuses `file.read(limit)` on a QFile where the limit is a named bound
(a kName constant or a name holding "limit"), optionally + 1: QIODevice::read(n)
reserves all n bytes before it reads and the result keeps them, so each small
file would cost the whole bound. Such a read takes the file's size, bounded by
the limit (std::min(file.size(), limit)).

Usage: check-stream-reads.py [--root DIR]
"""

import argparse
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".cpp")
SKIP_DIRS = {"fuzz", "include"}
# The checked readers themselves hand a walked value to Qt.
EXEMPT = {os.path.join("libs", "framework", "src", "BoundedStream.cpp")}
UNSAFE = (
    r"QVariant|QVariantMap|QVariantHash|QVariantList|QStringList|QByteArrayList"
    r"|QList\s*<[^;]*>|QVector\s*<[^;]*>|QMap\s*<[^;]*>|QHash\s*<[^;]*>|QSet\s*<[^;]*>"
    r"|QMultiMap\s*<[^;]*>|QMultiHash\s*<[^;]*>"
    r"|QPainterPath|QPolygon|QPolygonF|QRegion|QImage|QPixmap|QBitmap|QIcon|QPicture"
    r"|QFont|QPen|QBrush|QColor|QDateTime|QTimeZone|QCursor"
)
OWN_MARK = "stream-read: own"
# "a >> b >> c": the operands after each >>.
OPERAND_RE = re.compile(r">>\s*([A-Za-z_][\w.]*(?:->\w+)*)(?=\s*(?:>>|;|\)|,))")
# The name on the left of the first >>, which must read like a stream.
LEFT_RE = re.compile(r"(\*?[A-Za-z_][\w.]*(?:->\w+)*)\s*$")
STREAM_NAME_RE = re.compile(r"(?i)^\*?(?:\w*stream\w*|in|s|ds|io|input|\w+In)$")
TYPE_RE = re.compile(r"(?:^|[\s(,;{<])(?:const\s+)?(" + UNSAFE + r")\s*&?\s*\b(\w+)\b\s*(?=[;,={)\[]|$)")
# Any declaration "Type name" (for the nearest one before a read).
ANY_DECL = r"(?:^|[\s(,;{{])(?:const\s+)?([A-Za-z_][\w:]*(?:\s*<[^;()]*>)?)\s*&?\s*\b{name}\b\s*(?=[;,={{)\[]|$)"
NOT_TYPES = {"return", "else", "case", "delete", "new", "throw", "co_return", "goto"}
UNSAFE_RE = re.compile(r"^(?:" + UNSAFE + r")$")


def declared_types(texts):
    """{name: type} of every variable, parameter or member of an unsafe type."""
    found = {}
    for text in texts:
        for line in text.splitlines():
            for match in TYPE_RE.finditer(line):
                found.setdefault(match.group(2), match.group(1))
    return found


def header_of(path, root):
    """The class's own header: include/<lib>/Name.h beside src/Name.cpp, if there."""
    base = os.path.splitext(os.path.basename(path))[0]
    rel = os.path.relpath(path, root).split(os.sep)
    candidates = [os.path.splitext(path)[0] + ".h"]
    if len(rel) >= 2 and rel[0] == "libs":
        lib = rel[1]
        candidates.append(os.path.join(root, "libs", lib, "include", lib, base + ".h"))
    return [c for c in candidates if c != path and os.path.isfile(c)]


def is_stream_read(line, column):
    """True when the >> at `column` extracts from a stream rather than shifts bits."""
    match = LEFT_RE.search(line[:column])
    return bool(match) and bool(STREAM_NAME_RE.match(re.split(r"\.|->", match.group(1))[-1]))


def nearest_type(lines, before, name, members):
    """The type `name` was last declared with above line `before`, else a member's type."""
    pattern = re.compile(ANY_DECL.format(name=re.escape(name)))
    for index in range(before - 1, -1, -1):
        code = lines[index].split("//", 1)[0]
        for match in pattern.finditer(code):
            if match.group(1) not in NOT_TYPES:
                return match.group(1)
    return members.get(name)

# "QFile name" declarations, and a read of one of them by a named bound.
QFILE_DECL_RE = re.compile(r"\bQFile\s+(\w+)\s*[({;]")
BOUND_READ_RE = re.compile(r"\b(\w+)\.read\(\s*(k[A-Z]\w*|\w*[lL]imit\w*)\s*(?:\+\s*1\s*)?\)")


def check_bound_reads(path, root, text):
    """`file.read(limit)` of a QFile by its bound rather than its size."""
    files = set(QFILE_DECL_RE.findall(text))
    if not files:
        return []
    problems = []
    for number, line in enumerate(text.splitlines(), 1):
        code = line.split("//", 1)[0]
        for match in BOUND_READ_RE.finditer(code):
            if match.group(1) in files:
                rel = os.path.relpath(path, root)
                problems.append(f"{rel}:{number}: {match.group(1)}.read({match.group(2)}) reserves the whole bound; "
                                f"read std::min({match.group(1)}.size(), bound)")
    return problems


def check_file(path, root):
    with open(path, encoding="utf-8", errors="replace") as handle:
        text = handle.read()
    bound_reads = check_bound_reads(path, root, text)
    if ">>" not in text:
        return bound_reads
    texts = [text]
    for header in header_of(path, root):
        with open(header, encoding="utf-8", errors="replace") as handle:
            texts.append(handle.read())
    members = declared_types(texts[1:] + [text])
    lines = text.splitlines()
    problems = []
    for number, line in enumerate(lines, 1):
        code = line.split("//", 1)[0]
        if ">>" not in code or OWN_MARK in line or "operator>>" in code:
            continue
        first = code.find(">>")
        if not is_stream_read(code, first):
            continue
        for operand in OPERAND_RE.findall(code[first:]):
            name = re.split(r"\.|->", operand)[-1]
            kind = nearest_type(lines, number, name, members) if "." not in operand else members.get(name)
            if kind and UNSAFE_RE.match(kind.strip()):
                rel = os.path.relpath(path, root)
                problems.append(f"{rel}:{number}: raw read of {kind} '{operand}'; "
                                f"use framework/BoundedStream")
    return problems + bound_reads


def scan(root):
    problems = []
    libs = os.path.join(root, "libs")
    for top, dirs, files in os.walk(libs):
        dirs[:] = sorted(d for d in dirs if d not in SKIP_DIRS)
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES) and os.path.relpath(os.path.join(top, name), root) not in EXEMPT:
                problems += check_file(os.path.join(top, name), root)
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."))
    args = parser.parse_args()
    problems = scan(os.path.abspath(args.root))
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} raw stream read(s) of unchecked types or reads by a bound", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
