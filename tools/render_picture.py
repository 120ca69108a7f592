#!/usr/bin/env python3
"""Shows the title art of src/program/picture/title_art.h while drawing it.

  tools/render_picture.py --png out.png   720x400 picture in the intro's final colours
  tools/render_picture.py --ansi          the art in 24-bit colour on the terminal

Reads the art, the attribute letters and the colours straight from the program's headers, so it
shows the drawing as it is now, before a build; the font is the build's default (INTRO_DEFAULT_FONT
in CMakeLists.txt) unless --font names another.
"""
import argparse
import gzip
import pathlib
import re
import struct
import sys
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
PICTURE = ROOT / "src" / "program" / "picture"
ART = PICTURE / "title_art.h"
LETTERS = PICTURE / "art_to_cells.h"
PALETTE = ROOT / "src" / "program" / "palette" / "palette_tables.h"
BUILD_SETTINGS = ROOT / "CMakeLists.txt"


def read_attribute_letters(path):
    """The attribute each letter of the attribute text stands for, from AttributeLetters."""
    source = path.read_text(encoding="utf-8")
    table = re.search(r"AttributeLetters\[\] = \{(.*?)\};", source, re.S)
    if not table:
        sys.exit(f"render_picture: {path} holds no AttributeLetters table")
    pairs = re.findall(r"\{'(.)',\s*0x([0-9A-Fa-f]+)\}", table.group(1))
    return {letter: int(value, 16) for letter, value in pairs}


def read_text_colours(path):
    """The colours the fade-in ends with, 6-bit, by text colour: the program's TargetPalette.

    Text colour 0 is never written, so it keeps what the BIOS put in DAC register 0: black."""
    source = path.read_text(encoding="utf-8")
    table = re.search(r"TargetPalette = \{\{(.*?)\}\};", source, re.S)
    triples = re.findall(r"\{(\d+),\s*(\d+),\s*(\d+)\}", table.group(1)) if table else []
    if len(triples) != 16:
        sys.exit(f"render_picture: {path} holds no TargetPalette of 16 colours")
    return [(0, 0, 0)] + [tuple(int(v) for v in triple) for triple in triples[1:]]


def framed_lines(text):
    return [line[1:-1] for line in text.splitlines() if line.startswith("|") and line.endswith("|")]


def read_art(path, letters):
    source = path.read_text(encoding="utf-8")
    glyph_match = re.search(r'TitleArt\[\] = u8R"\((.*?)\)"', source, re.S)
    attribute_match = re.search(r'TitleAttributes\[\] = R"\((.*?)\)"', source, re.S)
    if not glyph_match or not attribute_match:
        sys.exit(f"render_picture: {path} holds no TitleArt and TitleAttributes texts")
    glyph_block, attribute_block = glyph_match.group(1), attribute_match.group(1)
    glyphs = framed_lines(glyph_block)
    attributes = [[letters[a] for a in line] for line in framed_lines(attribute_block)]
    return glyphs, attributes


def default_font(path):
    """The font the build draws with by default: INTRO_DEFAULT_FONT as CMakeLists.txt sets it."""
    found = re.search(r"^set\(INTRO_DEFAULT_FONT\s+(\S+)", path.read_text(encoding="utf-8"), re.M)
    if not found:
        sys.exit(f"render_picture: {path} sets no INTRO_DEFAULT_FONT")
    return pathlib.Path(found.group(1))


def widen(colour):
    return tuple((v << 2) | (v >> 4) for v in colour)


def load_font(path):
    data = gzip.open(path).read()
    height = data[3]
    glyphs = [data[4 + i * height : 4 + (i + 1) * height] for i in range(256)]
    table = {}
    at, index = 4 + 256 * height, 0
    while at + 1 < len(data) and index < 256:
        (value,) = struct.unpack_from("<H", data, at)
        at += 2
        if value == 0xFFFF:
            index += 1
        elif value != 0xFFFE:
            table.setdefault(chr(value), index)
    return glyphs, table


def write_png(path, width, height, pixels):
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in pixels)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
    pathlib.Path(path).write_bytes(png + chunk(b"IEND", b""))


def render_png(glyphs, attributes, colours, path, loaded_font):
    font, table = loaded_font
    pixels = [[(0, 0, 0)] * 720 for _ in range(400)]
    for row, (line, attrs) in enumerate(zip(glyphs, attributes)):
        for column, (glyph, attribute) in enumerate(zip(line, attrs)):
            index = table.get(glyph, ord("?"))
            fore, back = widen(colours[attribute & 15]), widen(colours[attribute >> 4 & 7])
            for y in range(16):
                bits = font[index][y]
                for x in range(9):
                    lit = bits >> (7 - x) & 1 if x < 8 else (bits & 1 if 0xC0 <= index <= 0xDF else 0)
                    pixels[row * 16 + y][column * 9 + x] = fore if lit else back
    write_png(path, 720, 400, pixels)


def render_ansi(glyphs, attributes, colours):
    out = []
    for line, attrs in zip(glyphs, attributes):
        for glyph, attribute in zip(line, attrs):
            f, b = widen(colours[attribute & 15]), widen(colours[attribute >> 4 & 7])
            out.append(f"\x1b[38;2;{f[0]};{f[1]};{f[2]}m\x1b[48;2;{b[0]};{b[1]};{b[2]}m{glyph}")
        out.append("\x1b[0m\n")
    sys.stdout.write("".join(out))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--art", type=pathlib.Path, default=ART)
    parser.add_argument("--png", help="write the picture to this PNG file")
    parser.add_argument("--ansi", action="store_true", help="print the picture in 24-bit colour")
    parser.add_argument("--font", type=pathlib.Path, help="the gzip-compressed PSF1 font to draw with")
    args = parser.parse_args()
    try:
        colours = read_text_colours(PALETTE)
        glyphs, attributes = read_art(args.art, read_attribute_letters(LETTERS))
    except (OSError, KeyError) as error:
        sys.exit(f"render_picture: cannot read the art: {error}")
    if len(glyphs) != 25 or len(attributes) != 25:
        sys.exit(f"render_picture: {args.art} does not hold 25 framed lines of art and attributes")
    if not args.png and not args.ansi:
        args.ansi = True
    if args.png:
        font_path = args.font or default_font(BUILD_SETTINGS)
        try:
            loaded_font = load_font(font_path)
        except (OSError, IndexError, struct.error) as error:
            sys.exit(f"render_picture: cannot read the font {font_path}: {error}")
        try:
            render_png(glyphs, attributes, colours, args.png, loaded_font)
        except OSError as error:
            sys.exit(f"render_picture: cannot write {args.png}: {error.strerror}")
    if args.ansi:
        render_ansi(glyphs, attributes, colours)


if __name__ == "__main__":
    main()
