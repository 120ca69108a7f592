#!/usr/bin/env python3
"""Writes the console tests' initramfs: a newc cpio archive holding busybox, the guest's init and
session program, the player with every library it loads (as ldd lists them, at the same paths),
and the framebuffer driver's modules in the order they load.

  make_initramfs.py --out FILE --busybox BUSYBOX --init INIT --session PROGRAM --player INTRO
                    --modules /lib/modules/VERSION --module bochs
"""

import argparse
import os
import re
import stat
import subprocess
import sys
import tempfile


class Archive:
    def __init__(self):
        self.data = bytearray()
        self.inode = 1
        self.folders = set()
        self.files = set()

    def entry(self, name, mode, content=b"", major=0, minor=0):
        header = "070701" + "".join(f"{value:08X}" for value in (
            self.inode, mode, 0, 0, 1, 0, len(content), 0, 0, major, minor, len(name) + 1, 0))
        self.inode += 1
        self.data += header.encode() + name.encode() + b"\0"
        self.pad()
        self.data += content
        self.pad()

    def pad(self):
        self.data += b"\0" * (-len(self.data) % 4)

    def folder(self, path):
        parts = path.strip("/").split("/")
        for i in range(1, len(parts) + 1):
            name = "/".join(parts[:i])
            if name and name not in self.folders:
                self.folders.add(name)
                self.entry(name, stat.S_IFDIR | 0o755)

    def file(self, path, source, executable=True):
        self.folder(os.path.dirname(path))
        self.files.add(path)
        with open(source, "rb") as f:
            self.entry(path.strip("/"), stat.S_IFREG | (0o755 if executable else 0o644), f.read())

    def symlink(self, path, target):
        self.folder(os.path.dirname(path))
        self.entry(path.strip("/"), stat.S_IFLNK | 0o777, target.encode())

    def finish(self):
        self.entry("TRAILER!!!", 0)
        return bytes(self.data)


def libraries(program):
    """The files ldd says `program` loads, by the paths the loader finds them at."""
    out = subprocess.run(["ldd", program], capture_output=True, text=True).stdout  # fails if static
    found = []
    for line in out.splitlines():
        match = re.search(r"(?:=> )?(/\S+) \(0x", line)
        if match:
            found.append(match.group(1))
    return found


def module_chain(modules, name):
    """`name` and the modules it needs, each after those it needs (modules.dep)."""
    needs = {}
    with open(os.path.join(modules, "modules.dep")) as f:
        for line in f:
            path, _, rest = line.partition(":")
            needs[path] = rest.split()
    wanted = [path for path in needs if os.path.basename(path).split(".ko")[0] == name]
    if not wanted:
        raise SystemExit(f"make_initramfs: no module {name} in {modules}")
    order = []

    def add(path):
        for needed in needs.get(path, []):
            add(needed)
        if path not in order:
            order.append(path)

    add(wanted[0])
    return order


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for option in ("out", "busybox", "init", "session", "player", "modules", "module"):
        parser.add_argument("--" + option, required=True)
    parser.add_argument("--objcopy", help="to leave the player's debugging sections out")
    args = parser.parse_args()

    archive = Archive()
    for folder in ("dev", "proc", "sys", "tmp"):
        archive.folder(folder)
    # The kernel opens it for init before anything is mounted.
    archive.entry("dev/console", stat.S_IFCHR | 0o600, major=5, minor=1)
    archive.file("init", args.init)
    archive.file("bin/busybox", args.busybox)
    archive.symlink("bin/sh", "busybox")
    archive.file("bin/console_session", args.session)
    with tempfile.TemporaryDirectory(prefix="intro-initramfs-") as temp:
        player = args.player
        if args.objcopy:
            player = os.path.join(temp, "dosintro")
            subprocess.run([args.objcopy, "--strip-debug", args.player, player], check=True)
        archive.file("bin/dosintro", player)
    # A static busybox or session loads nothing; Debian's other busybox does.
    for program in (args.player, args.busybox, args.session):
        for library in libraries(program):
            if library not in archive.files:
                archive.file(library, os.path.realpath(library))
    order = []
    for path in module_chain(args.modules, args.module):
        name = os.path.basename(path)
        archive.file("modules/" + name, os.path.join(args.modules, path), executable=False)
        order.append(name)
    archive.folder("modules")
    archive.entry("modules/order", stat.S_IFREG | 0o644, ("\n".join(order) + "\n").encode())

    temporary = args.out + ".part"
    with open(temporary, "wb") as f:
        f.write(archive.finish())
    os.replace(temporary, args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
