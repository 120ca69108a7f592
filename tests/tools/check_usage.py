#!/usr/bin/env python3
"""Checks that SCRIPT -h exits 0 with a usage line naming the script; of a shell script, that its
help is the whole comment block at its top, however long the block has grown.

Usage: check_usage.py SCRIPT"""
import os
import pathlib
import subprocess
import sys


def header_comment(text):
    """The comment lines after the first line, up to the first line that is not one, unmarked."""
    lines = []
    for line in text.splitlines()[1:]:
        if not line.startswith("#"):
            break
        lines.append(line[2:] if line.startswith("# ") else line[1:])
    return lines


def main(script):
    path = pathlib.Path(script)
    try:
        # A Python module that is not executable answers through the interpreter.
        command = [str(path)] if os.access(path, os.X_OK) else [sys.executable, str(path)]
        run = subprocess.run(command + ["-h"], capture_output=True, text=True, timeout=20)
    except subprocess.TimeoutExpired:
        return "%s -h did not end in 20 s" % path.name
    if run.returncode != 0:
        return "%s -h exited with %d: %s" % (path.name, run.returncode, run.stderr.strip())
    said = run.stdout.splitlines()
    if not any(("usage: " + path.name) in line.lower() or ("usage: tools/" in line.lower()
               and path.name in line) for line in said):
        return "%s -h gives no usage line naming it:\n%s" % (path.name, run.stdout)
    source = path.read_text(encoding="utf-8")
    if source.splitlines()[0].endswith(("sh", "bash")):
        header = header_comment(source)
        if said != header:
            return "%s -h is not the comment at its top:\n%s\n-- the comment --\n%s" % (
                path.name, run.stdout, "\n".join(header))
    return None


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__.splitlines()[-1])
    failure = main(sys.argv[1])
    if failure:
        sys.exit(failure)
