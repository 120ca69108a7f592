#!/usr/bin/env python3
"""Prints how long the packed INTRO.COM takes from its start to its first DOS call in DOSBox, and
the plain image the same, over many runs under SNAPSHOT.COM: the difference is the unpacking.
Usage: unpack_time.py PACKED.COM PLAIN.COM SNAPSHOT.COM [RUNS] (default 500)"""

import os
import struct
import sys
import tempfile

from snapshot_program import snapshot

TICK_MS = 1000 / (1193182 / 65536)  # the BIOS timer tick
CYCLES = 10000


def milliseconds_per_run(program, snapshot_com, runs):
    with tempfile.TemporaryDirectory(prefix="intro-unpack-time-") as folder:
        image = os.path.join(folder, "IMAGE.BIN")
        if snapshot(program, snapshot_com, image, runs, cycles=CYCLES, time_limit=600) != 0:
            sys.exit(1)
        with open(image, "rb") as f:
            ticks, counted = struct.unpack("<IH", f.read(10)[4:])
    return ticks * TICK_MS / counted


def main():
    if sys.argv[1:] in (["-h"], ["--help"]):
        print(__doc__)
        return 0
    if len(sys.argv) not in (4, 5):
        print(__doc__.splitlines()[-1], file=sys.stderr)
        return 2
    packed, plain, snapshot_com = sys.argv[1:4]
    runs = int(sys.argv[4]) if len(sys.argv) == 5 else 500
    packed_ms = milliseconds_per_run(packed, snapshot_com, runs)
    plain_ms = milliseconds_per_run(plain, snapshot_com, runs)
    print(f"DOSBox cycles=fixed {CYCLES}, {runs} runs each, start to first DOS call:")
    print(f"  packed {os.path.getsize(packed)} bytes: {packed_ms:.2f} ms")
    print(f"  plain  {os.path.getsize(plain)} bytes: {plain_ms:.2f} ms")
    print(f"  unpacking: {packed_ms - plain_ms:.2f} ms (one timer tick over all runs: "
          f"{TICK_MS / runs:.3f} ms a run)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
