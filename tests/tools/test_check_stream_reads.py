#!/usr/bin/env python3
"""The stream-read check on a small tree it writes: it names each raw read of a
container, path or variant (a local, and a member declared in the class's
header), and nothing else: not a bounded read, a bit shift, a plain value read
under a name used elsewhere for a map, or a read marked as the process's own;
and each read of a file by its bound instead of its size, not one bounded by
its size or by a count."""

import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
CHECK = os.path.join(SOURCE, "tools", "check-stream-reads.py")

HEADER = """#pragma once
class CThing {
    QPainterPath m_path;
    int m_count = 0;
};
"""
SOURCE_FILE = """#include "thing/Thing.h"
bool CThing::load(QDataStream &stream)
{
    QVariantMap extra;
    stream >> extra;
    stream >> m_path >> m_count;
    return BoundedStream::readVariantMap(stream, extra);
}
int shifted(int value) { QVector<QPair<int, int>> pairs; return value >> 2; }
void other(QDataStream &in)
{
    qint32 extra = 0;
    in >> extra;
    QStringList names;
    in >> names; // stream-read: own, written just above
}
QByteArray head(const QString &path, qint64 limit)
{
    QFile file(path);
    QFile other(path);
    const QByteArray bounded = file.read(std::min(file.size(), limit) + 1);
    const QByteArray counted = other.read(count) + file.read(16);
    return file.read(kMaxHeadBytes + 1) + other.read(limit) + bounded + counted;
}
"""


def main():
    with tempfile.TemporaryDirectory() as root:
        for rel, text in (("libs/thing/include/thing/Thing.h", HEADER), ("libs/thing/src/Thing.cpp", SOURCE_FILE)):
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as handle:
                handle.write(text)
        run = subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True, text=True, check=False)
    expected = [
        "libs/thing/src/Thing.cpp:5: raw read of QVariantMap 'extra'; use framework/BoundedStream",
        "libs/thing/src/Thing.cpp:6: raw read of QPainterPath 'm_path'; use framework/BoundedStream",
        "libs/thing/src/Thing.cpp:23: file.read(kMaxHeadBytes) reserves the whole bound; "
        "read std::min(file.size(), bound)",
        "libs/thing/src/Thing.cpp:23: other.read(limit) reserves the whole bound; read std::min(other.size(), bound)",
    ]
    faults = run.stdout.splitlines()
    if run.returncode != 1 or faults != expected:
        print(f"exit code {run.returncode}; faults named:\n  " + "\n  ".join(faults)
              + "\nexpected:\n  " + "\n  ".join(expected))
        print(run.stderr, end="")
        return 1
    print("the check names the two raw reads and the two reads by a bound of the fixture")
    return 0


if __name__ == "__main__":
    sys.exit(main())
