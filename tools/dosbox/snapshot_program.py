#!/usr/bin/env python3
"""Runs a DOS program in DOSBox under SNAPSHOT.COM, which stops it at its first DOS call, and keeps
the file SNAPSHOT.COM wrote: the timer ticks the runs took, then the program's memory from 100h.

Exit status: 0 with the file written to --out, 1 when the run did not come to its end (time
limit, DOSBox failed, SNAPSHOT.COM refused), 2 for bad arguments; a one-line reason goes to
standard error.
"""

import argparse
import os
import shutil
import sys
import tempfile

from dosbox_batch import run_batch


def snapshot(program, snapshot_com, out, runs=1, dosbox="dosbox", cycles=10000, time_limit=60):
    batch = ["@echo off", f"SNAPSHOT.COM PROGRAM.COM IMAGE.BIN {runs}", "exit"]
    files = {"PROGRAM.COM": program, "SNAPSHOT.COM": snapshot_com}
    with tempfile.TemporaryDirectory(prefix="intro-snapshot-") as folder:
        status = run_batch("snapshot_program", files, batch, ["IMAGE.BIN"], folder, dosbox,
                           cycles, time_limit)
        if status == 0:
            shutil.copyfile(os.path.join(folder, "IMAGE.BIN"), out)
        return status


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True, help="the .COM to run")
    parser.add_argument("--snapshot", required=True, help="SNAPSHOT.COM of the DOSBox tests")
    parser.add_argument("--out", required=True, help="the file to write")
    parser.add_argument("--runs", type=int, default=1, help="runs, 1 to 1000 (the last one kept)")
    parser.add_argument("--cycles", type=int, default=10000, help="DOSBox cycles=fixed N")
    parser.add_argument("--time-limit", type=float, default=60, help="seconds before DOSBox is stopped")
    parser.add_argument("--dosbox", default="dosbox", help="the DOSBox executable")
    args = parser.parse_args()
    for path in (args.program, args.snapshot):
        if not os.path.isfile(path):
            parser.error(f"no such file: {path}")
    if not 1 <= args.runs <= 1000:
        parser.error("--runs is 1 to 1000")
    if shutil.which(args.dosbox) is None:
        print(f"snapshot_program: {args.dosbox} not found", file=sys.stderr)
        return 1
    return snapshot(args.program, args.snapshot, args.out, args.runs, args.dosbox, args.cycles,
                    args.time_limit)


if __name__ == "__main__":
    sys.exit(main())
