#!/usr/bin/env python3
"""tools/seams.py on its fixture (tests/data/seams): --check names the rows where
the table and the tags disagree, --write makes them agree (a header's source is
named with it, a seam tagged in two places is one row), and a tag without its
owner is refused with file:line."""

import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
TOOL = os.path.join(SOURCE, "tools", "seams.py")
FIXTURE = os.path.join(SOURCE, "tests", "data", "seams")
EXPECTED = [
    "| seam | waits for | files | what it does today |",
    "|---|---|---|---|",
    "| opening PSD files | file formats | `app/Open.cpp` | such a file opens nothing \\| the user is told so. |",
    "| `CSound` | media | `media/Sound.h/.cpp` | plays nothing; `play` logs. |",
]


def run(root, mode):
    return subprocess.run([sys.executable, TOOL, "--root", root, mode],
                          capture_output=True, text=True, check=False)


def table(root):
    with open(os.path.join(root, "docs", "ARCHITECTURE.md"), encoding="utf-8") as handle:
        text = handle.read()
    return text.split("<!-- seams:begin -->\n", 1)[1].split("<!-- seams:end -->", 1)[0].splitlines()


def main():
    problems = []
    with tempfile.TemporaryDirectory() as work:
        root = os.path.join(work, "tree")
        shutil.copytree(FIXTURE, root)
        stale = run(root, "--check")
        if stale.returncode != 1 or "-| `CGone` |" not in stale.stdout or "+| `CSound` |" not in stale.stdout:
            problems.append("--check on the stale table:\n" + stale.stdout + stale.stderr)
        written = run(root, "--write")
        if written.returncode != 0 or table(root) != EXPECTED:
            problems.append("--write gave:\n  " + "\n  ".join(table(root)) + "\n" + written.stderr)
        if not open(os.path.join(root, "docs", "ARCHITECTURE.md"), encoding="utf-8").read().endswith("## After the table\n"):
            problems.append("--write changed the document outside the table")
        if run(root, "--check").returncode != 0:
            problems.append("--check fails after --write")
        with open(os.path.join(root, "media", "Sound.cpp"), "a", encoding="utf-8") as handle:
            handle.write("\n// Seam `CSound::stop`: does nothing.\nvoid stop() {}\n")
        malformed = run(root, "--check")
        if malformed.returncode != 1 or not malformed.stdout.startswith("media/Sound.cpp:5: a seam tag reads"):
            problems.append("a tag without its owner:\n" + malformed.stdout + malformed.stderr)
    if problems:
        print("\n".join(problems))
        return 1
    print("the seam table follows the tags of the fixture")
    return 0


if __name__ == "__main__":
    sys.exit(main())
