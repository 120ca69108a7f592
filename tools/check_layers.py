#!/usr/bin/env python3
"""Checks the include rule of the three layers on a source tree and on its tests.

Usage: tools/check_layers.py [SRC [TESTS]]
  With no folder named, checks the repository's src/ and tests/. SRC holds program/, pc/ and
  player/; TESTS, when named, holds their tests.

Code under program/, and pc/pc.h that it includes, may include only program/ headers, pc/pc.h and
the standard headers that need no run-time library; code under pc/ may include nothing of program/
or player/; code under player/ may include of program/ only its entry and its reloadable state.
Inside player/ the rooms keep floors: host/ (the host's clock, signals and files), command_line/,
run/ (the one run and what a front end is shown), pixels/, then the front ends (capture/,
terminal/, window/, web/), none of which includes another; a room includes its own and those on
lower floors; main.cpp, at the top, any. Tests keep the same layers: tests/program/, tests/pc/ and tests/player/ each include their own
layer, what that layer may include and their own layer's tests; what a folder of tests needs
beyond that it declares in TEST_NEEDS below, and a declaration nothing in its folder uses is a
fault too. Each include that breaks the rule is printed as FILE:LINE: ..., and the status is 1;
0 when none does.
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
# What the tests of each layer may include: the layer itself, what it may include, and the tests
# of the same layer (paths under tests/ are written tests/...; a path ending in / is a folder).
TEST_LAYERS = {
    # The program's tests run it on the emulated PC.
    "program": ("program/", "pc/", "tests/program/"),
    "pc": ("pc/", "tests/pc/"),
    "player": ("player/", "pc/", *sorted(PROGRAM_FOR_PLAYERS), "tests/player/"),
}
# What every test may take, whatever its layer: the tests' own support (child processes with a time
# limit), which includes nothing of the layers.
TEST_SUPPORT = ("tests/support/",)
# What a folder of tests (its own files, not those below it) needs beyond its layer's rule, and why.
TEST_NEEDS = {
    # The fuzzers feed the players' parsers and writers and check them with the players' models.
    "fuzz": ("player/", "tests/player/"),
    # The scenarios load and run the whole program as the player does.
    "program": ("player/run/intro_program.h",),
    # INTRO.COM's runs on other machines are held against the program's run on the emulated PC,
    # from the program's scenarios.
    "pc/scenarios": ("player/run/intro_program.h", "tests/program/scenario.h"),
    # The boot disk's screens are held against the emulated PC's, drawn as the players draw them.
    "pc/qemu": ("player/run/display_snapshot.h", "player/run/intro_program.h",
                "player/pixels/psf_file.h", "player/pixels/text_image.h",
                "player/pixels/text_renderer.h", "tests/program/scenario.h"),
    # The Linux console's screens, in QEMU too, are held against the emulated PC's with the boot
    # disk's comparison and allowances, at the program's phases.
    "player/console": ("tests/pc/scenarios/com_run.h", "tests/pc/qemu/qemu_screen.h",
                       "tests/program/scenario.h"),
    # The picture tool's drawing is held against the program's own picture and fade-in steps.
    "player/pixels": ("program/palette/fades.h", "program/picture/show_picture.h",
                      "tests/program/scenario.h"),
}
# The floor of each room of player/: a room may include its own and the rooms below it.
PLAYER_FLOORS = {"host": 1, "command_line": 2, "run": 3, "pixels": 4,
                 "capture": 5, "terminal": 5, "window": 5, "web": 5}
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".c", ".inc", ".S"}

INCLUDE = re.compile(r"^[ \t]*#[ \t]*include(?:_next)?[ \t]*(.*?)[ \t]*$", re.M)
BLOCK_COMMENT = re.compile(r"/\*.*?\*/", re.S)


def includes(text):
    """(line, what is included as written) for each include outside block comments."""
    text = BLOCK_COMMENT.sub(lambda m: "\n" * m.group(0).count("\n"), text)
    for match in INCLUDE.finditer(text):
        yield text.count("\n", 0, match.start()) + 1, match.group(1).split("//")[0].strip()


def resolve(root, source, written, tests_root=None, test_files=()):
    """What an include names: ("src", path under root), ("system", name), ("outside", path) for a
    file beside the source that lies outside the tree, or ("unknown", text) for a macro. With the
    tests' folder and their files, also ("test", tests/PATH) for a test file, found beside the
    source or as the one test file whose path ends in what is written (the test folders lend each
    other theirs through their include folders), and ("ambiguous", text) when more than one does."""
    quoted = re.fullmatch(r'"([^"]+)"', written)
    angled = re.fullmatch(r"<([^>]+)>", written)
    if not quoted and not angled:
        return "unknown", written
    name = (quoted or angled).group(1)
    if quoted:
        beside = source.parent / name
        if beside.exists():
            found = beside.resolve()
            if found.is_relative_to(root):
                return "src", found.relative_to(root).as_posix()
            if tests_root and found.is_relative_to(tests_root):
                return "test", "tests/" + found.relative_to(tests_root).as_posix()
            return "outside", str(found)
    path = posixpath.normpath(name)
    if path.split("/")[0] in LAYERS:
        return "src", path
    if tests_root and path.split("/")[0] == "tests":
        return "test", path
    named = ["tests/" + f for f in test_files if f == path or f.endswith("/" + path)]
    if len(named) > 1:
        return "ambiguous", "%s (%s)" % (name, " or ".join(named))
    if named:
        return "test", named[0]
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


def room_fault(relative, kind, name):
    """Why an include of a file in a room of player/ runs up a floor or across to another front
    end, or None."""
    parts, named = relative.split("/"), name.split("/")
    if kind != "src" or len(parts) < 3 or named[0] != "player" or len(named) < 3:
        return None
    room, other = parts[1], named[1]
    if room == other:
        return None
    if room not in PLAYER_FLOORS or other not in PLAYER_FLOORS:
        return "includes %s: player/%s is a room of no floor (PLAYER_FLOORS)" % (
            name, room if room not in PLAYER_FLOORS else other)
    if PLAYER_FLOORS[other] >= PLAYER_FLOORS[room]:
        return "includes %s: player/%s/ may include only the rooms below it" % (name, room)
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
    for source, relative in sources(root):
        layer_rule = rule_of(relative)
        if layer_rule is None:
            continue
        text = source.read_text(encoding="utf-8", errors="replace")
        for line, written in includes(text):
            resolved = resolve(root, source, written)
            why = fault(layer_rule, *resolved)
            if not why and layer_rule == "player":
                why = room_fault(relative, *resolved)
            if why:
                faults.append("%s:%d: %s" % (relative, line, why))
    return faults


def sources(root):
    """The source files under `root`, each with its path relative to it."""
    for source in sorted(root.rglob("*")):
        if source.suffix in SOURCE_SUFFIXES and source.is_file():
            yield source, source.relative_to(root).as_posix()


def allows(entries, name):
    return any(name.startswith(e) if e.endswith("/") else name == e for e in entries)


def test_fault(folder, layer_rule, needs, kind, name):
    """Why an include in a test of `folder` (under tests/) breaks the rule of its layer (what it
    may include) and its declared needs, or None. A test may include the files of its own folder."""
    if kind in ("src", "test"):
        own = "tests/%s/" % folder
        if (allows(layer_rule, name) or allows(TEST_SUPPORT, name) or allows(needs, name) or
                posixpath.dirname(name) + "/" == own):
            return None
        return "includes %s: tests/%s keeps to %s and declares no such need in TEST_NEEDS" % (
            name, folder, ", ".join(layer_rule) if layer_rule else "no layer")
    if kind == "outside":
        return "includes %s, outside the source tree and the tests" % name
    if kind in ("ambiguous", "unknown"):
        return "includes %s, which cannot be checked" % name
    return None


def check_tests(src_root, tests_root, declared=None):
    """The faults of the tests under `tests_root` of the tree under `src_root`, as printable lines;
    `declared` stands in for TEST_NEEDS."""
    declared = TEST_NEEDS if declared is None else declared
    src_root, tests_root = pathlib.Path(src_root).resolve(), pathlib.Path(tests_root).resolve()
    files = list(sources(tests_root))
    test_files = [relative for _, relative in files]
    faults = []
    used = set()
    for source, relative in files:
        folder = posixpath.dirname(relative)
        layer_rule = TEST_LAYERS.get(relative.split("/")[0], ())
        needs = declared.get(folder, ())
        text = source.read_text(encoding="utf-8", errors="replace")
        for line, written in includes(text):
            kind, name = resolve(src_root, source, written, tests_root, test_files)
            why = test_fault(folder, layer_rule, needs, kind, name)
            if why:
                faults.append("%s:%d: %s" % (relative, line, why))
            elif test_fault(folder, layer_rule, (), kind, name):
                # Allowed by a declared need alone: that need is in use.
                used.update((folder, e) for e in needs if allows([e], name))
    for folder, needs in sorted(declared.items()):
        for entry in needs:
            if (folder, entry) not in used:
                faults.append("%s: declares %s in TEST_NEEDS, which nothing there needs" % (
                    folder, entry))
    return faults


def main(argv):
    if argv[1:] in (["-h"], ["--help"]):
        print(__doc__.strip())
        return 0
    if len(argv) > 3:
        print("check_layers: give at most SRC and TESTS; -h tells more", file=sys.stderr)
        return 2
    repository = pathlib.Path(__file__).resolve().parent.parent
    root = pathlib.Path(argv[1]) if len(argv) > 1 else repository / "src"
    if len(argv) == 1:
        tests = repository / "tests"
    else:
        tests = pathlib.Path(argv[2]) if len(argv) > 2 else None
    if not (root / "program").is_dir() or not (root / "pc").is_dir():
        print("check_layers: %s holds no program/ and pc/ folders" % root, file=sys.stderr)
        return 2
    if tests is not None and not tests.is_dir():
        print("check_layers: %s is no folder of tests" % tests, file=sys.stderr)
        return 2
    faults = ["%s/%s" % (root, line) for line in check(root)]
    if tests is not None:
        faults += ["%s/%s" % (tests, line) for line in check_tests(root, tests)]
    for line in faults:
        print(line, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
