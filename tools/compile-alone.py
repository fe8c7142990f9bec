#!/usr/bin/env python3
"""Compiles each source of a unity batch on its own, so that a file that builds
only beside its neighbours (an include it lacks, a helper of another file) fails.

Reads the compile_commands.json of a build folder (made after the build, which
provides the generated moc files and precompiled headers the commands name). A
unity batch "unity_<n>_cxx.cxx" includes its member files; each member is parsed
alone (-fsyntax-only) with its batch's command. The target's precompiled Qt header
stays forced in, as in the build: it hides only a missing Qt include. Sources
outside the batches are compiled alone by the build itself and are skipped, and
so are the batches of targets this folder has not built (their generated files
are missing; the plain folder of ./test.sh leaves the sanitizer folder's suites
to it).

Each file costs at least one load of its target's precompiled header (1.5 to 4 s
of processor time) however small it is, so the whole tree takes the better part
of an hour of processor time. --recent N checks only the files the last N commits touched (added or
changed), which is what the test suite runs; without it every file is checked.

Usage: compile-alone.py BUILD_DIR [-j JOBS] [--recent N]
Prints each failing file with the compiler's first lines; exit 1 when any fails.
"""

import argparse
import concurrent.futures
import json
import os
import re
import resource
import shlex
import subprocess
import sys
import time

MEMBER_RE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
UNITY_RE = re.compile(r"[/\\]Unity[/\\]unity_[0-9]+_cxx\.cxx$")


def members(batch):
    found = []
    with open(batch, encoding="utf-8") as handle:
        for line in handle:
            match = MEMBER_RE.match(line)
            if match and os.path.isabs(match.group(1)):
                found.append(match.group(1))
    return found


def alone_command(entry, batch, member):
    """The batch's command, parsing one member instead and writing nothing."""
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    out = []
    skip = False
    for arg in args:
        if skip:
            skip = False
            continue
        if arg == "-o":
            skip = True
            continue
        if arg in ("-c", batch) or arg.startswith(("-MD", "-MF", "-MT", "-MQ")):
            if arg in ("-MF", "-MT", "-MQ"):
                skip = True
            continue
        out.append(arg)
    return out + ["-fsyntax-only", member]


def object_of(entry):
    """The object file the entry's command writes, or None."""
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    for flag, value in zip(args, args[1:]):
        if flag == "-o":
            return os.path.join(entry["directory"], value)
    return None


def jobs_wanted(build):
    """The members of the built unity batches, and how many batches were not built."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as handle:
        entries = json.load(handle)
    seen = set()
    jobs = []
    unbuilt = 0
    for entry in entries:
        batch = os.path.join(entry["directory"], entry["file"])
        if not UNITY_RE.search(batch) or not os.path.isfile(batch):
            continue
        built = object_of(entry)
        if built is not None and not os.path.isfile(built):
            unbuilt += 1
            continue
        for member in members(batch):
            if member not in seen:
                seen.add(member)
                jobs.append((member, entry["directory"], alone_command(entry, batch, member)))
    return jobs, unbuilt


def recent_files(source, count):
    """Absolute paths of the files the last count commits touched, or None
    without a git history."""
    try:
        log = subprocess.run(["git", "-C", source, "log", f"-{count}", "--diff-filter=AM",
                              "--name-only", "--format="],
                             capture_output=True, text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return None
    return {os.path.join(source, line.strip()) for line in log.splitlines() if line.strip()}


def run(job):
    member, directory, command = job
    result = subprocess.run(command, cwd=directory, capture_output=True, text=True, check=False)
    return member, result.returncode, result.stderr


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("-j", "--jobs", type=int, default=len(os.sched_getaffinity(0)))
    parser.add_argument("--recent", type=int, default=0, metavar="N")
    args = parser.parse_args()
    started = time.monotonic()
    jobs, unbuilt = jobs_wanted(args.build)
    if unbuilt:
        print(f"{unbuilt} unity batches of targets this folder has not built are left out")
    if not jobs:
        print(f"{args.build}: no unity batches in compile_commands.json (build with unity batches first)")
        return 1
    if args.recent:
        source = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
        touched = recent_files(source, args.recent)
        if touched is None:
            print(f"{source}: no git history, so no recent files to check")
            return 0
        jobs = [job for job in jobs if os.path.realpath(job[0]) in touched or job[0] in touched]
    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for member, code, errors in pool.map(run, jobs):
            if code != 0:
                failed.append(member)
                print(f"{member}: does not compile on its own\n" + "\n".join(errors.splitlines()[:12]))
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    print(f"{len(jobs)} files of unity batches compiled alone, {len(failed)} failed; "
          f"{time.monotonic() - started:.0f} s, {usage.ru_utime + usage.ru_stime:.0f} s of processor time "
          f"with {args.jobs} jobs")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
