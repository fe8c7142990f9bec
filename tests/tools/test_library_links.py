#!/usr/bin/env python3
"""A shared library made with the tree's vmc_library that calls program code it
does not link fails to link, naming the function; the same library without the
call links (tests/data/layers-link).

Usage: test_library_links.py CMAKE CXX_COMPILER GENERATOR"""

import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
FIXTURE = os.path.join(SOURCE, "tests", "data", "layers-link")


def run(args):
    return subprocess.run(args, capture_output=True, text=True, check=False)


def main():
    cmake, compiler, generator = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as build:
        configure = run([cmake, "-S", FIXTURE, "-B", build, "-G", generator,
                         f"-DCMAKE_CXX_COMPILER={compiler}",
                         f"-DVMC_CMAKE_DIR={os.path.join(SOURCE, 'cmake')}"])
        if configure.returncode != 0:
            print(configure.stdout + configure.stderr)
            return 1
        sound = run([cmake, "--build", build, "--target", "sound"])
        if sound.returncode != 0:
            print("the library without the call does not link:\n" + sound.stdout + sound.stderr)
            return 1
        faulty = run([cmake, "--build", build, "--target", "faulty"])
        output = faulty.stdout + faulty.stderr
        if faulty.returncode == 0 or "programWindowCount" not in output:
            print("the library calling program code linked, or failed for another reason:\n" + output)
            return 1
    print("a shared library that calls program code does not link")
    return 0


if __name__ == "__main__":
    sys.exit(main())
