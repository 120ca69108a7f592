"""Prints what the real player costs in a pseudo-terminal: processor share while the glow runs,
bytes per second sent, and the time from start to the first frame on the terminal.

    measure_player.py PATH/TO/dosintro [GLOW_SECONDS]
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from pty_player import SYNC_END, PtyRun  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")
ENV = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TERM": "xterm-256color"}


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime


def first_frame_seconds(intro, args):
    run = PtyRun([intro] + args, env=ENV)
    try:
        while SYNC_END not in run.output:
            run.pump(0.001)
        return time.monotonic() - run.started
    finally:
        run.close()


def glow_figures(intro, mode, glow_seconds):
    run = PtyRun([intro, "--colors", mode, "--esc-after", str(glow_seconds + 1)], env=ENV)
    try:
        run.pump(1.0)  # past the fade-in
        cpu0, t0, bytes0 = cpu_seconds(run.process.pid), time.monotonic(), len(run.output)
        run.pump(glow_seconds - 0.5)
        cpu1, t1, bytes1 = cpu_seconds(run.process.pid), time.monotonic(), len(run.output)
        run.wait(30)
        return (cpu1 - cpu0) / (t1 - t0), (bytes1 - bytes0) / (t1 - t0)
    finally:
        run.close()


def main():
    intro = sys.argv[1]
    glow_seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 20
    print("glow of %.0f s in a pseudo-terminal; CPU from /proc (%d ticks/s)" % (glow_seconds, TICKS))
    for mode in ("palette", "truecolor", "256"):
        share, rate = glow_figures(intro, mode, glow_seconds)
        print("%-10s CPU %5.2f%% of a core, %8.0f bytes/s" % (mode, 100 * share, rate))
    for label, args in (("--colors truecolor", ["--colors", "truecolor"]),
                        ("auto (terminal asked)", [])):
        samples = sorted(first_frame_seconds(intro, args) for _ in range(5))
        print("start to first frame, %s: median %.1f ms" % (label, 1000 * samples[2]))


if __name__ == "__main__":
    main()
