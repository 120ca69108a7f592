#!/usr/bin/env python3
"""Runs INTRO.COM once in DOSBox, headless, from a scenario's start, and keeps what it left.

The batch file in DOSBox runs SETUP.COM with the scenario's start record (--start: the start
display, keys typed ahead, and keys or Ctrl-Breaks to come at given timer ticks; the test build's
tests/pc/scenarios/start_file writes one from a description such as "M3 A07 T20K011B"),
READBACK.COM BEFORE.BIN, then
INTRO.COM with standard output to OUT.TXT, records its exit status in STATUS.TXT, and runs
READBACK.COM AFTER.BIN. Those four files are copied to --out. With --hole, INTRO.COM is run by
HOLE.COM in a block of that many paragraphs, and HOLE.COM's record HOLE.BIN is copied too.

Exit status: 0 when the run came to its end, 1 when it did not (time limit, DOSBox failed, no
result), 2 for bad arguments; a one-line reason goes to standard error.
"""

import argparse
import os
import shutil
import sys

from dosbox_batch import run_batch

RESULTS = ["BEFORE.BIN", "OUT.TXT", "STATUS.TXT", "AFTER.BIN"]
HOLE_RESULT = "HOLE.BIN"


def batch_lines(hole=None):
    run = f"HOLE.COM {hole} INTRO.COM {HOLE_RESULT}" if hole else "INTRO.COM"
    lines = [
        "@echo off",
        "SETUP.COM START.BIN",
        "READBACK.COM BEFORE.BIN",
        f"{run} > OUT.TXT",
    ]
    # ERRORLEVEL n holds for every status of n or more: test from the top down.
    for status in range(255, -1, -1):
        lines.append(f"if errorlevel {status} goto s{status}")
    for status in range(256):
        lines += [f":s{status}", f"echo {status}> STATUS.TXT", "goto done"]
    lines += [":done", "READBACK.COM AFTER.BIN", "exit"]
    return lines


def run(args):
    files = {"INTRO.COM": args.intro, "SETUP.COM": args.setup, "READBACK.COM": args.readback,
             "START.BIN": args.start}
    results = RESULTS
    if args.hole:
        files["HOLE.COM"] = args.hole_com
        results = RESULTS + [HOLE_RESULT]
    return run_batch("run_intro", files, batch_lines(args.hole), results,
                     args.out, args.dosbox, args.cycles, args.time_limit)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--intro", required=True, help="INTRO.COM to run")
    parser.add_argument("--setup", required=True, help="SETUP.COM of the DOSBox tests")
    parser.add_argument("--readback", required=True, help="READBACK.COM of the DOSBox tests")
    parser.add_argument("--start", required=True, help="the scenario's start record for SETUP.COM")
    parser.add_argument("--out", required=True, help="folder for the results")
    parser.add_argument("--cycles", type=int, default=10000, help="DOSBox cycles=fixed N")
    parser.add_argument("--time-limit", type=float, default=60, help="seconds before DOSBox is stopped")
    parser.add_argument("--dosbox", default="dosbox", help="the DOSBox executable")
    parser.add_argument("--hole", type=int, help="paragraphs of the block HOLE.COM runs it in")
    parser.add_argument("--hole-com", help="HOLE.COM of the DOSBox tests (with --hole)")
    args = parser.parse_args()
    if (args.hole is None) != (args.hole_com is None):
        parser.error("--hole and --hole-com go together")
    if args.hole is not None and not 0 < args.hole < 0x1000:
        parser.error("--hole is 1 to 4095 paragraphs")
    for path in (args.intro, args.setup, args.readback, args.start) + (
            (args.hole_com,) if args.hole else ()):
        if not os.path.isfile(path):
            parser.error(f"no such file: {path}")
    if shutil.which(args.dosbox) is None:
        print(f"run_intro: {args.dosbox} not found", file=sys.stderr)
        return 1
    return run(args)


if __name__ == "__main__":
    sys.exit(main())
