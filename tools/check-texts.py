#!/usr/bin/env python3
"""Every text key that only the language file names has an English text.

Two kinds of keys reach the screen through resources/language/translator_enu.ts
alone, so a key missing there shows as the raw key or as nothing at all:

Undo steps carry a text key (QUndoCommand::text, a macro's or an undo group's
text) that the History panel translates. The keys given to undo steps are

  * character-array constants holding "IDS_..." (the libraries' step texts),
  * undoName = "IDS_..." (the arrange steps),
  * literal arguments of setText(...), beginMacro(...), beginUndoGroup(...),
    beginGroup(...), setCommandName(...), recordObjectChange(...),
    ScribbleStateCommand::push(...), moveObjectsInStack(...), UndoGroup(...)
    and of any call or constructor whose name
    ends in Command (pushCommand, new CChannelRowsCommand, ...),

Texts read without a default, or with an empty one: getString, translate,
text, translated, Tr.s, warn and ask called with a literal key alone or with
"" / QString() as the default.

Settings rows: the property panel shows the translation of each row's
"title" (default "title") and of its options, so every literal key among
the arguments of a GetSettingJson...(...) call counts as well.

The physics apparatus (plugins/labrig, libs/svgobj/src/apparatus) name their
rows, options and attributes by key through several helpers; every key
literal of theirs is such a text.

The check reports each such key that translator_enu.ts does not name.

Usage: check-undo-names.py [--root DIR] [--translations FILE]
"""

import argparse
import os
import re
import sys

SKIP_TOP = {"build", "tests", "bench", "tools", ".git", "docs"}
CALLS = re.compile(
    r"\b(setText|beginMacro|beginUndoGroup|beginGroup|setCommandName|recordObjectChange"
    r"|ScribbleStateCommand::push|moveObjectsInStack|UndoGroup\s+\w+|\w*Command)\s*\(")
CONSTANT = re.compile(r"\bchar\s+\w+\s*\[\]\s*=\s*\"(IDS_[A-Z0-9_]+)\"")
KEY = r"(?:QStringLiteral\(\"(IDS_[A-Z0-9_]+)\"\)|QLatin1String\(\"(IDS_[A-Z0-9_]+)\"\)|\"(IDS_[A-Z0-9_]+)\")"
NO_DEFAULT = re.compile(
    r"(?:\b(?:getString|translate|translated|warn|ask|\w*[tT]ext)|\bTr\.s)\(\s*" + KEY
    + r"\s*(?:,\s*(?:\"\"|QString\(\)|QStringLiteral\(\"\"\)|QLatin1String\(\"\"\))\s*)?\)")
ASSIGNED = re.compile(r"\bundoName\s*=\s*QStringLiteral\(\"(IDS_[A-Z0-9_]+)\"\)")
BARE = re.compile(r"^(?:QStringLiteral\(|QString::fromLatin1\()?\"(IDS_[A-Z0-9_]+)\"\)?$")


def arguments(text, start):
    """The top-level arguments of the call whose '(' is at start."""
    depth, args, current, i, quote = 0, [], [], start, None
    while i < len(text):
        c = text[i]
        if quote:
            current.append(c)
            if c == "\\":
                current.append(text[i + 1:i + 2])
                i += 1
            elif c == quote:
                quote = None
        elif c in "\"'":
            quote = c
            current.append(c)
        elif c == "(":
            depth += 1
            if depth > 1:
                current.append(c)
        elif c == ")":
            depth -= 1
            if depth == 0:
                args.append("".join(current).strip())
                return args
            current.append(c)
        elif c == "," and depth == 1:
            args.append("".join(current).strip())
            current = []
        elif c == ";" and depth <= 1:
            break
        else:
            current.append(c)
        i += 1
    return args


def keys_in_argument(arg):
    keys = []
    # cond ? QStringLiteral("A") : QStringLiteral("B")
    parts = re.split(r"\s[?:]\s", arg) if "?" in arg else [arg]
    for part in parts:
        m = BARE.match(part.strip())
        if m:
            keys.append(m.group(1))
    return keys


def step_keys(source):
    found = set(CONSTANT.findall(source)) | set(ASSIGNED.findall(source))
    for m in CALLS.finditer(source):
        for arg in arguments(source, m.end() - 1):
            found.update(keys_in_argument(arg))
    return found


ROW_CALLS = re.compile(r"\bGetSettingJson\w+\s*\(")
LITERAL = re.compile(r"\"(IDS_[A-Z0-9_]+)\"")


def row_keys(source):
    found = set()
    for m in ROW_CALLS.finditer(source):
        for arg in arguments(source, m.end() - 1):
            found.update(LITERAL.findall(arg))
    return found


APPARATUS_DIRS = (os.path.join("plugins", "labrig"), os.path.join("libs", "svgobj", "src", "apparatus"))


def keys_without_default(source):
    return {m.group(1) or m.group(2) or m.group(3) for m in NO_DEFAULT.finditer(source)}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."))
    parser.add_argument("--translations")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    ts_path = args.translations or os.path.join(root, "resources", "language", "translator_enu.ts")
    with open(ts_path, encoding="utf-8") as f:
        named = set(re.findall(r"<source>(IDS_[A-Za-z0-9_]+)</source>", f.read()))

    missing = {}
    for top in sorted(os.listdir(root)):
        if top in SKIP_TOP or not os.path.isdir(os.path.join(root, top)):
            continue
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = [d for d in dirs if d not in ("fuzz", "node_modules", "language")]
            for name in files:
                if not name.endswith((".cpp", ".h", ".qml")):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    source = f.read()
                kinds = [("text read without a default", keys_without_default(source))]
                if not name.endswith(".qml"):
                    kinds.insert(0, ("undo step text", step_keys(source)))
                    kinds.append(("settings row text", row_keys(source)))
                rel = os.path.relpath(path, root)
                if rel.startswith(APPARATUS_DIRS):
                    kinds.append(("apparatus text", set(LITERAL.findall(source))))
                for kind, keys in kinds:
                    for key in keys - named:
                        missing.setdefault(key, (kind, os.path.relpath(path, root)))
    for key in sorted(missing):
        kind, path = missing[key]
        print("%s: %s %s has no English text in %s" % (path, kind, key, os.path.relpath(ts_path, root)))
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
