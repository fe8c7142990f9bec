#!/usr/bin/env python3
"""Writes an art-pen set (".bie") from PNG files.

Layout: a 44-byte header (int32 picture count at offset 24, int32 format code 2
at offset 28, the rest zero), the PNG streams one after another, then an index
of (int32 offset, int32 length) pairs in picture order at the end of the file.
All integers are little-endian.

    tools/make-artpen-set.py out.bie a.png b.png ...
"""
import struct
import sys


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    pictures = []
    for name in argv[2:]:
        with open(name, "rb") as f:
            pictures.append(f.read())
    if not 1 <= len(pictures) <= 50:
        print("an art-pen set holds 1 to 50 pictures", file=sys.stderr)
        return 1
    header = bytearray(44)
    struct.pack_into("<ii", header, 24, len(pictures), 2)
    body = bytearray(header)
    index = bytearray()
    for picture in pictures:
        index += struct.pack("<ii", len(body), len(picture))
        body += picture
    with open(argv[1], "wb") as f:
        f.write(body + index)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
