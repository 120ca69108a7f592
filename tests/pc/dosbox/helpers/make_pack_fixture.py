#!/usr/bin/env python3
"""Writes the image that tests the packed format where INTRO.COM does not reach it: an interrupt
21h call first (where SNAPSHOT.COM stops it), then runs of bytes no match can shorten, a block
repeated from far back, a long run of one byte, literals between repeats of one offset, and
matches from as far back as the segment leaves room for. Usage: make_pack_fixture.py FILE"""

import sys


def noise(count, seed):
    out = bytearray()
    x = seed
    for _ in range(count):
        x = (x * 1103515245 + 12345) & 0x7FFFFFFF
        out.append(x >> 16 & 0xFF)
    return out


def fixture():
    image = bytearray(b"\xcd\x21")
    image += noise(6000, 1)
    image += image[100:3100]                     # 3000 bytes from about 6000 back
    image += bytes(5000)                         # one byte, 5000 times
    for i in range(200):                         # a literal, then the last offset again
        image += bytes([i]) + image[-301:-297]
    image += noise(3000, 2)
    image += bytes(range(256)) * 80              # 20480 bytes, 256 back
    image += image[2:1502]                       # 1500 bytes from about 38000 back
    return bytes(image)


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as out:
        out.write(fixture())
