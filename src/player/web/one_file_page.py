#!/usr/bin/env python3
"""Writes the web page as one self-contained HTML file that works opened from disk (file://),
where browsers fetch neither scripts nor the .wasm beside it.

The page's scripts, dosintro.js and dosintro.wasm are packed into one gzip stream, written in the page
in a base-85 text; a small script unpacks it with the browser's DecompressionStream and runs the
scripts in the order index.html gives them, handing dosintro.js its program as Module.wasmBinary.

Usage: one_file_page.py PAGE_DIR OUTPUT.html
"""
import gzip
import re
import struct
import sys
from pathlib import Path

# 85 printable characters without <, >, &, quotes or backslash: the text can neither end its
# element nor be read as markup.
ALPHABET = "".join(c for c in map(chr, range(0x21, 0x7F)) if c not in "<>&\"'\\`")[:85]

UNPACK = """<script>
"use strict";
// Keys pressed while the page unpacks, for intro_page.js to hand on.
window.keysBeforePage = [];
const keepKey = (e) => keysBeforePage.push(
    { code: e.code, key: e.key, shift: e.shiftKey, ctrl: e.ctrlKey, alt: e.altKey });
document.addEventListener("keydown", keepKey);
(async () => {
  if (typeof DecompressionStream === "undefined") {
    throw new Error("this browser lacks DecompressionStream");
  }
  const alphabet = "%(alphabet)s";
  const packed = document.getElementById("packed-program");
  const text = packed.textContent;
  const value = new Uint8Array(128);
  for (let i = 0; i < alphabet.length; i++) value[alphabet.charCodeAt(i)] = i;
  const bytes = new Uint8Array((text.length / 5) * 4);
  for (let group = 0, at = 0; at < text.length; group += 4, at += 5) {
    let word = 0;
    for (let i = 0; i < 5; i++) word = word * 85 + value[text.charCodeAt(at + i)];
    bytes[group] = word >>> 24;
    bytes[group + 1] = (word >>> 16) & 255;
    bytes[group + 2] = (word >>> 8) & 255;
    bytes[group + 3] = word & 255;
  }
  const gzipped = bytes.subarray(0, Number(packed.dataset.length));
  const unpacked = new Uint8Array(await new Response(
      new Blob([gzipped]).stream().pipeThrough(new DecompressionStream("gzip"))).arrayBuffer());
  // Parts, each a little-endian 32-bit length and its bytes: the scripts, then the program.
  const parts = [];
  for (let at = 0; at < unpacked.length;) {
    const length = new DataView(unpacked.buffer, at, 4).getUint32(0, true);
    parts.push(unpacked.subarray(at + 4, at + 4 + length));
    at += 4 + length;
  }
  const program = parts.pop();
  const text8 = new TextDecoder();
  document.removeEventListener("keydown", keepKey);
  parts.forEach((part, index) => {
    if (index === parts.length - 1) Module.wasmBinary = program;
    const script = document.createElement("script");
    script.textContent = text8.decode(part);
    document.body.appendChild(script);
  });
})().catch((error) => {
  document.getElementById("status").textContent = `The page cannot start: ${error.message}.`;
});
</script>"""


def encode85(data):
    data += b"\0" * (-len(data) % 4)
    out = []
    for (word,) in struct.iter_unpack(">I", data):
        digits = []
        for _ in range(5):
            word, digit = divmod(word, 85)
            digits.append(ALPHABET[digit])
        out.append("".join(reversed(digits)))
    return "".join(out)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: one_file_page.py PAGE_DIR OUTPUT.html")
    page_dir, output = Path(sys.argv[1]), Path(sys.argv[2])
    html = (page_dir / "index.html").read_text(encoding="utf-8")
    script_tag = re.compile(r'<script src="([^"]+)"></script>\n?')
    scripts = script_tag.findall(html)
    if not scripts or scripts[-1] != "dosintro.js":
        sys.exit("one_file_page.py: index.html must load its scripts and then dosintro.js")
    parts = [(page_dir / name).read_bytes() for name in scripts]
    parts.append((page_dir / "dosintro.wasm").read_bytes())
    payload = b"".join(struct.pack("<I", len(part)) + part for part in parts)
    gzipped = gzip.compress(payload, compresslevel=9, mtime=0)

    packed = ('<script type="text/plain" id="packed-program" data-length="%d">%s</script>\n'
              % (len(gzipped), encode85(gzipped)))
    first = script_tag.search(html).start()
    html = script_tag.sub("", html)
    html = html[:first] + packed + UNPACK % {"alphabet": ALPHABET} + "\n" + html[first:]
    output.write_text(html, encoding="utf-8")

    files = ["index.html"] + scripts + ["dosintro.wasm"]
    folder_gzipped = sum(len(gzip.compress((page_dir / f).read_bytes(), 9)) for f in files)
    size = output.stat().st_size
    print("%s: %d bytes; the folder's files gzip-compressed: %d bytes, and a third more: %d"
          % (output.name, size, folder_gzipped, folder_gzipped * 4 // 3))


if __name__ == "__main__":
    main()
