"""Prints how the terminal player keeps time over slow links: emulated glow seconds per wall second
as the screen sees them, ESC to exit, and exit to the last byte on the screen.

    link_benchmark.py PATH/TO/intro PATH/TO/colour_timeline [--links L,...] [--modes M,...]
                      [--glow SECONDS] [--jobs N]

Links: "reader-BAUD", a pseudo-terminal read at BAUD/10 bytes a second (a serial line that pushes
back), and "queue-BAUD", one drained at once into a queue that the screen empties at that rate (a
fast pipe to a slow screen, as over ssh). Device attributes requests are answered as the screen
reaches them, as a terminal at the end of the link would. Each frame the screen completes is
dated by its colours (colour_timeline); the pace is the emulated time between the first and last
glow frames seen over GLOW wall seconds, divided by the wall time between them. A figure that did
not come within its wait is printed as ">N".
"""

import argparse
import bisect
import collections
import multiprocessing
import os
import re
import select
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from pty_player import SYNC_END, PtyRun  # noqa: E402

ENV = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TERM": "xterm-256color"}
ATTRIBUTES_REQUEST = b"\x1b[c"
ATTRIBUTES_REPLY = b"\x1b[?62;22c"
GLOW_WAIT = 30.0  # wall seconds for the glow to reach the screen
EXIT_WAIT = 60.0  # for the program to end after ESC, and for the last byte after that
ITEMS = {
    "truecolor": re.compile(rb"[34]8;(2;\d+;\d+;\d+)"),
    "256": re.compile(rb"[34]8;(5;\d+)"),
    "palette": re.compile(rb"\x1b\]4;(\d+);rgb:([0-9a-f/]+)"),
}


class Timeline:
    """The emulated times at which the colours change, with the colours then."""

    def __init__(self, program, mode, seconds):
        out = subprocess.run([program, str(seconds), mode], check=True, capture_output=True,
                             text=True, timeout=120).stdout
        self.times, self.glow, self.items = [], [], []
        for line in out.splitlines():
            fields = line.split()
            self.times.append(float(fields[0]))
            self.glow.append(fields[1] == "g")
            self.items.append(set(fields[2:]))
        self.mode = mode

    def frame_items(self, frame):
        found = ITEMS[self.mode].findall(frame)
        if self.mode == "palette":
            return {"%s:%s" % (k.decode(), rgb.decode()) for k, rgb in found}
        return {item.decode() for item in found}

    def date(self, items, after):
        """The first change point at or after index `after` whose colours hold all of `items`."""
        for i in range(after, len(self.times)):
            if items <= self.items[i]:
                return i
        return None


class Screen:
    """The far end of the link: takes bytes at `rate` a second, answers what asks it."""

    def __init__(self, run, timeline, rate, queued):
        self.run, self.timeline, self.rate, self.queued = run, timeline, rate, queued
        self.queue = collections.deque()  # bytes drained from the pty, not yet on the screen
        self.queue_bytes = 0
        self.taken = 0
        self.start = time.monotonic()
        self.frame = bytearray()
        self.tail = b""
        self.last_byte = None
        self.eof = False
        self.index = 0
        self.dated = []  # (wall time, emulated time, glow)

    def _allowance(self, now):
        return int(self.rate * (now - self.start)) - self.taken

    def _show(self, data, now):
        self.taken += len(data)
        self.last_byte = now
        seen = self.tail + data
        for _ in range(seen.count(ATTRIBUTES_REQUEST)):
            try:
                os.write(self.run.master, ATTRIBUTES_REPLY)
            except OSError:
                pass
        self.tail = seen[-(len(ATTRIBUTES_REQUEST) - 1):]
        self.frame += data
        while True:
            end = self.frame.find(SYNC_END)
            if end < 0:
                break
            items = self.timeline.frame_items(bytes(self.frame[:end]))
            del self.frame[:end + len(SYNC_END)]
            if not items:
                continue
            found = self.timeline.date(items, self.index)
            if found is not None:
                self.index = found
                self.dated.append((now, self.timeline.times[found], self.timeline.glow[found]))

    def turn(self, wait):
        """Moves bytes along for at most `wait` seconds."""
        now = time.monotonic()
        allowance = self._allowance(now)
        want_pty = not self.eof and (self.queued or allowance > 0)
        timeout = wait
        if not want_pty or self.queued and self.queue_bytes:
            timeout = min(wait, 0.002)
        ready = []
        if want_pty:
            ready, _, _ = select.select([self.run.master], [], [], timeout)
        else:
            time.sleep(timeout)
        now = time.monotonic()
        if ready:
            size = 1 << 16 if self.queued else max(1, min(self._allowance(now), 1 << 16))
            try:
                data = os.read(self.run.master, size)
            except OSError:
                data = b""
            if not data:
                self.eof = True
            elif self.queued:
                self.queue.append(data)
                self.queue_bytes += len(data)
            else:
                self._show(data, now)
        if self.queued:
            allowance = self._allowance(now)
            if not self.queue_bytes:
                self.taken = max(self.taken, int(self.rate * (now - self.start)) - 1)
            while allowance > 0 and self.queue:
                chunk = self.queue.popleft()
                if len(chunk) > allowance:
                    self.queue.appendleft(chunk[allowance:])
                    chunk = chunk[:allowance]
                self.queue_bytes -= len(chunk)
                allowance -= len(chunk)
                self._show(chunk, now)
        elif want_pty and not ready:  # idle: a screen saves up no time to catch up with
            self.taken = max(self.taken, int(self.rate * (now - self.start)) - 1)

    def drained(self):
        """All the program sent is on the screen (once it has ended)."""
        if self.queue_bytes:
            return False
        readable, _, _ = select.select([self.run.master], [], [], 0)
        return self.eof or not readable


def pace(dated, since, until):
    glow = [(w, e) for w, e, g in dated if g and since <= w <= until]
    if len(glow) < 2 or glow[-1][0] - glow[0][0] < 1:
        return None
    return (glow[-1][1] - glow[0][1]) / (glow[-1][0] - glow[0][0])


def one_case(case):
    intro, timeline_program, link, mode, glow_seconds = case
    kind, baud = link.split("-")
    timeline = Timeline(timeline_program, mode, GLOW_WAIT + glow_seconds + 30)
    run = PtyRun([intro, "--colors", mode], env=ENV, answer_queries=False)
    screen = Screen(run, timeline, int(baud) / 10, kind == "queue")
    result = {"link": link, "mode": mode}
    try:
        deadline = time.monotonic() + GLOW_WAIT
        while time.monotonic() < deadline and not any(g for _, _, g in screen.dated):
            screen.turn(0.01)
        glow_start = next((w for w, _, g in screen.dated if g), None)
        measure_end = (glow_start or time.monotonic()) + glow_seconds
        while time.monotonic() < measure_end:
            screen.turn(0.01)
        result["pace"] = pace(screen.dated, glow_start or 0, measure_end)
        result["glow_seen"] = glow_start is not None
        esc = time.monotonic()
        os.write(run.master, b"\x1b")
        while run.process.poll() is None and time.monotonic() < esc + EXIT_WAIT:
            screen.turn(0.005)
        exited = time.monotonic() if run.process.poll() is not None else None
        result["esc_to_exit"] = exited - esc if exited else None
        if exited:
            while not screen.drained() and time.monotonic() < exited + EXIT_WAIT:
                screen.turn(0.01)
            if screen.drained():
                result["exit_to_last_byte"] = max(0.0, screen.last_byte - exited)
        result["frames"] = len(screen.dated)
    finally:
        if run.process.poll() is None:
            run.process.send_signal(signal.SIGKILL)
        run.close()
    return result


def figure(value, wait, digits=2):
    return ("%.*f" % (digits, value)) if value is not None else ">%.0f" % wait


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("intro")
    parser.add_argument("colour_timeline")
    parser.add_argument("--links", default="reader-115200,reader-9600,reader-2400,"
                        "queue-115200,queue-9600,queue-2400")
    parser.add_argument("--modes", default="palette,truecolor,256")
    parser.add_argument("--glow", type=float, default=8.0)
    parser.add_argument("--jobs", type=int, default=6)
    args = parser.parse_args()
    cases = [(args.intro, args.colour_timeline, link, mode, args.glow)
             for link in args.links.split(",") for mode in args.modes.split(",")]
    print("glow measured over %.0f wall s once it reaches the screen (waits: glow %.0f s, exit and "
          "last byte %.0f s)" % (args.glow, GLOW_WAIT, EXIT_WAIT))
    print("%-13s %-9s %10s %12s %18s %7s" % ("link", "mode", "glow pace", "ESC to exit",
                                             "exit to last byte", "frames"))
    with multiprocessing.Pool(args.jobs) as pool:
        for r in pool.imap(one_case, cases):
            shown = figure(r.get("pace"), 0) if r["glow_seen"] else "no glow"
            print("%-13s %-9s %10s %11ss %17ss %7d" % (
                r["link"], r["mode"], shown, figure(r.get("esc_to_exit"), EXIT_WAIT),
                figure(r.get("exit_to_last_byte"), EXIT_WAIT), r.get("frames", 0)), flush=True)


if __name__ == "__main__":
    main()
