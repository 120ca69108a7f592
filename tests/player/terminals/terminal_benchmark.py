"""What the glow costs the user's machine in each terminal and drawing mode: processor time of the
terminal (with its helpers: a multiplexer's server, for one) and of the X server per 10 s of glow,
as /proc counts it, and the bytes a glow frame takes (terminal_figures). A benchmark, not a test.

    terminal_benchmark.py BUILD_DIR [--seconds S] [--repeat N] [TERMINAL...]
"""

import argparse
import os
import re
import signal
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))

from terminal_kinds import TERMINALS
from terminal_session import CannotStart, TerminalSession

TICKS = os.sysconf("SC_CLK_TCK")
MODES = ("palette", "truecolor", "256")


def cpu_seconds(pid):
    try:
        with open("/proc/%d/stat" % pid) as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
    except OSError:
        return 0.0
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime


def processes_on(display, leave_out):
    """Processes started with DISPLAY=display, but those in `leave_out`."""
    found = []
    wanted = b"DISPLAY=" + display.encode() + b"\0"
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) in leave_out:
            continue
        try:
            with open("/proc/%s/environ" % entry, "rb") as environ:
                if wanted in environ.read() + b"\0":
                    found.append(int(entry))
        except OSError:
            continue
    return found


def parent_of(pid):
    with open("/proc/%d/stat" % pid) as stat:
        return int(stat.read().rsplit(")", 1)[1].split()[1])


def measure(terminal, mode, intro, seconds):
    session = TerminalSession(terminal)
    try:
        session.calibrate()
        session.ask("clear")
        reply = session.ask("run", intro, "--colors", mode)
        pid = int(reply.split()[1])
        time.sleep(1.0)  # into the glow
        ours = {pid, parent_of(pid)}
        helpers = processes_on(session.server.display, ours)
        server = session.server.process.pid
        before = sum(cpu_seconds(p) for p in helpers), cpu_seconds(server)
        time.sleep(seconds)
        after = sum(cpu_seconds(p) for p in helpers), cpu_seconds(server)
        os.kill(pid, signal.SIGINT)
        session.reply(30)
        scale = 10.0 / seconds
        return (after[0] - before[0]) * scale, (after[1] - before[1]) * scale
    finally:
        session.close()


def bytes_per_glow_frame(build):
    out = subprocess.run([os.path.join(build, "tests/player/terminal/terminal_figures"), "20"],
                         capture_output=True, text=True, check=True, timeout=120).stdout
    figures = {}
    for line in out.splitlines():
        match = re.match(r"(palette|truecolor|256)\s+([\d.]+)", line)
        if match:
            figures[match.group(1)] = float(match.group(2))
    return figures


def spread(values):
    return "%.2f (%.2f-%.2f)" % (statistics.median(values), min(values), max(values))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("--repeat", type=int, default=1)
    parser.add_argument("terminals", nargs="*", default=list(TERMINALS))
    args = parser.parse_intermixed_args()
    intro = os.path.abspath(os.path.join(args.build, "src/player/dosintro"))
    frame_bytes = bytes_per_glow_frame(args.build)
    print("processor seconds per 10 s of glow: median (lowest-highest) of %d runs of %g s; "
          "bytes per glow frame" % (args.repeat, args.seconds))
    print("%-16s %-10s %-18s %-18s %8s" % ("terminal", "mode", "terminal", "X server", "B/frame"))
    for name in args.terminals:
        terminal = TERMINALS[name]
        if terminal.missing():
            print("%-16s not installed: %s" % (name, ", ".join(terminal.missing())))
            continue
        for mode in MODES:
            if mode not in terminal.modes:
                continue
            try:
                runs = [measure(terminal, mode, intro, args.seconds) for _ in range(args.repeat)]
            except CannotStart as failure:
                print("%-16s cannot start: %s" % (name, failure))
                break
            print("%-16s %-10s %-18s %-18s %8.0f" % (
                name, mode, spread([r[0] for r in runs]), spread([r[1] for r in runs]),
                frame_bytes.get(mode, 0)), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
