#!/usr/bin/env python3
"""Checks the include rule of the three layers on a source tree.

Usage: tools/check_layers.py [SRC]     SRC is the folder holding program/, pc/ and player/ (src/)

Code under program/, and pc/pc.h that it includes, may include only program/ headers, pc/pc.h and
the standard headers that need no run-time library; code under pc/ may include nothing of program/
or player/; code under player/ may include of program/ only its entry and its reloadable state.
Each include that breaks the rule is printed as FILE:LINE: ..., and the status is 1; 0 when none
does.
"""
import pathlib
import posixpath
import re
import sys

LAYERS = ("program", "pc", "player")
INTERFACE = "pc/pc.h"
# What the players may know of the program: the entry they start and the state they put back.
PROGRAM_FOR_PLAYERS = {"program/intro/intro.h", "program/intro/reloadable_state.h"}
# The freestanding headers that the real-mode build can use: no heap, exceptions, RTTI or library
# behind them. <new>, <typeinfo>, <exception>, <coroutine>, <atomic> and <cstdlib> are
# freestanding too, but each needs one of those.
FREESTANDING = {
    "cstddef", "cstdint", "climits", "cfloat", "cstdarg", "limits", "version", "type_traits",
    "concepts", "compare", "bit", "initializer_list", "source_location",
    "stddef.h", "stdint.h", "limits.h", "float.h", "stdarg.h", "stdbool.h", "iso646.h",
}
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".c", ".inc", ".S"}

INCLUDE = re.compile(r"^[ \t]*#[ \t]*include(?:_next)?[ \t]*(.*?)[ \t]*$", re.M)
BLOCK_COMMENT = re.compile(r"/\*.*?\*/", re.S)


def includes(text):
    """(line, what is included as written) for each include outside block comments."""
    text = BLOCK_COMMENT.sub(lambda m: "\n" * m.group(0).count("\n"), text)
    for match in INCLUDE.finditer(text):
        yield text.count("\n", 0, match.start()) + 1, match.group(1).split("//")[0].strip()


def resolve(root, source, written):
    """What an include names: ("src", path under root), ("system", name), ("outside", path) for a
    file beside the source that lies outside the tree, or ("unknown", text) for a macro."""
    quoted = re.fullmatch(r'"([^"]+)"', written)
    angled = re.fullmatch(r"<([^>]+)>", written)
    if not quoted and not angled:
        return "unknown", written
    name = (quoted or angled).group(1)
    if quoted:
        beside = source.parent / name
        if beside.exists():
            found = beside.resolve()
            if not found.is_relative_to(root):
                return "outside", str(found)
            return "src", found.relative_to(root).as_posix()
    path = posixpath.normpath(name)
    if path.split("/")[0] in LAYERS:
        return "src", path
    return "system", name


def fault(layer_rule, kind, name):
    """Why an include in a file under `layer_rule` breaks the rule, or None."""
    if layer_rule == "program":
        if kind == "src" and (name.startswith("program/") or name == INTERFACE):
            return None
        if kind == "system" and name in FREESTANDING:
            return None
        if kind == "src":
            return "includes %s: the program may include only program/ and %s" % (name, INTERFACE)
        if kind == "system":
            return "includes <%s>: the program may include only freestanding headers" % name
        if kind == "outside":
            return "includes %s, outside the source tree" % name
        return "includes %s, which cannot be checked" % name
    if layer_rule == "pc":
        if kind == "src" and name.startswith("player/"):
            return "includes %s: the machines may include nothing of the players" % name
        if kind == "src" and name.startswith("program/"):
            return "includes %s: the machines may include nothing of the program" % name
    if layer_rule == "player":
        if kind == "src" and name.startswith("program/") and name not in PROGRAM_FOR_PLAYERS:
            return "includes %s: the players may include of the program only %s" % (
                name, " and ".join(sorted(PROGRAM_FOR_PLAYERS)))
    if kind == "unknown":
        return "includes %s, which cannot be checked" % name
    return None


def rule_of(relative):
    if relative == INTERFACE or relative.startswith("program/"):
        return "program"
    if relative.startswith("pc/"):
        return "pc"
    if relative.startswith("player/"):
        return "player"
    return None


def check(root):
    """The faults of the tree under `root`, as printable lines."""
    root = pathlib.Path(root).resolve()
    faults = []
    for source in sorted(root.rglob("*")):
        if source.suffix not in SOURCE_SUFFIXES or not source.is_file():
            continue
        relative = source.relative_to(root).as_posix()
        layer_rule = rule_of(relative)
        if layer_rule is None:
            continue
        text = source.read_text(encoding="utf-8", errors="replace")
        for line, written in includes(text):
            why = fault(layer_rule, *resolve(root, source, written))
            if why:
                faults.append("%s:%d: %s" % (relative, line, why))
    return faults


def main(argv):
    if argv[1:] in (["-h"], ["--help"]):
        print(__doc__.strip())
        return 0
    root = pathlib.Path(argv[1]) if len(argv) > 1 else pathlib.Path(__file__).parent.parent / "src"
    if not (root / "program").is_dir() or not (root / "pc").is_dir():
        print("check_layers: %s holds no program/ and pc/ folders" % root, file=sys.stderr)
        return 2
    faults = check(root)
    for line in faults:
        print("%s/%s" % (root, line), file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
