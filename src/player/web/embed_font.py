#!/usr/bin/env python3
"""Writes a console font (plain or gzip-compressed PSF) as a C++ header of its unpacked bytes.

Usage: embed_font.py FONT HEADER
"""
import gzip
import os
import sys


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: embed_font.py FONT HEADER")
    font, header = sys.argv[1:]
    try:
        with open(font, "rb") as f:
            data = f.read()
    except OSError as error:
        sys.exit(f"embed_font.py: cannot read {font}: {error.strerror}")
    if data[:2] == b"\x1f\x8b":
        data = gzip.decompress(data)
    rows = [
        ", ".join(str(b) for b in data[i : i + 24]) for i in range(0, len(data), 24)
    ]
    text = (
        f"// Generated from {font} by embed_font.py.\n"
        "#pragma once\n\n"
        "#include <cstdint>\n\n"
        "inline constexpr std::uint8_t PageFontBytes[] = {\n  "
        + ",\n  ".join(rows)
        + ",\n};\n"
    )
    os.makedirs(os.path.dirname(header) or ".", exist_ok=True)
    with open(header, "w") as f:
        f.write(text)


if __name__ == "__main__":
    main()
