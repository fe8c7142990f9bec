#!/usr/bin/env python3
"""The layering check on its fixture tree (tests/data/layers): it fails and names
every fault there, each with file:line, and nothing else: a forbidden include, the
same written with angle brackets, an include climbing with "..", a library
including one it does not link, and a circle."""

import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
CHECK = os.path.join(SOURCE, "tools", "check-layers.py")
FIXTURE = os.path.join(SOURCE, "tests", "data", "layers")


def main():
    run = subprocess.run([sys.executable, CHECK, "--root", FIXTURE],
                         capture_output=True, text=True, check=False)
    faults = run.stdout.splitlines()
    problems = []
    if run.returncode != 1:
        problems.append(f"exit code {run.returncode}, expected 1")
    expected = [
        "blockrunner/Engine.cpp:3: blockrunner/ may not include mainwindow/ (#include <mainwindow/MainWindow.h>)",
        'canvas/View.cpp:3: canvas/ may not include mainwindow/ (#include "mainwindow/MainWindow.h")',
        "libs/paint/src/Brush.cpp:3: libs/paint/ may not include libs/text/ (#include <text/Font.h>)",
        'ui/Widget.cpp:2: include path climbs with .. (#include "../util/Base.h")',
        "net/Client.cpp:2: circle between folders net/ -> web/ -> net/ "
        "(net/ -> web/ at net/Client.cpp:2; web/ -> net/ at web/Page.cpp:2)",
    ]
    if faults != expected:
        problems.append("faults named:\n  " + "\n  ".join(faults) + "\nexpected:\n  " + "\n  ".join(expected))
    if problems:
        print("\n".join(problems))
        print(run.stderr, end="")
        return 1
    print("the check names each forbidden include and the circle of the fixture")
    return 0


if __name__ == "__main__":
    sys.exit(main())
