"""Prints how the terminal player keeps time over slow links: emulated glow seconds per wall second
as the screen sees them, ESC to exit, and exit to the last byte on the screen.

    link_benchmark.py PATH/TO/intro_with_clock_row [--links L,...] [--modes M,...]
                      [--glow SECONDS] [--jobs N]

Links: "reader-BAUD", a pseudo-terminal read at BAUD/10 bytes a second (a serial line that pushes
back), and "queue-BAUD", one drained at once into a queue that the screen empties at that rate (a
fast pipe to a slow screen, as over ssh). Device attributes and status requests are answered as
the screen reaches them, as a terminal at the end of the link would. The player is the benchmark
build that writes the emulated time into the screen's bottom row, so each frame the screen
completes says when it was taken, and it is seen when its clock first shows; the pace is the slope
of a least-squares line through the emulated against the wall times of every glow frame seen over
GLOW wall seconds (from 5 s after the glow reaches the screen), and "first-last" the emulated time
between the first and last of them over the wall time between them. A figure that did not
come within its wait is printed as ">N".
"""

import argparse
import collections
import multiprocessing
import os
import select
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from pty_player import SYNC_END, PtyRun  # noqa: E402

ENV = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TERM": "xterm-256color"}
ANSWERS = ((b"\x1b[c", b"\x1b[?62;22c"), (b"\x1b[5n", b"\x1b[0n"))
GLOW_WAIT = 90.0  # wall seconds for the glow to reach the screen
GLOW_FROM = 1.0  # emulated seconds: the fade-in is over
SETTLE = 5.0  # wall seconds after the glow reaches the screen before its pace is measured
EXIT_WAIT = 60.0  # for the program to end after ESC, and for the last byte after that


def frame_time(screen):
    """The emulated seconds the clock row shows, or None."""
    digits = "".join(screen.buffer[24][c].data for c in range(7))
    return int(digits) / 100 if digits.isdigit() else None


class Screen:
    """The far end of the link: takes bytes at `rate` a second, answers what asks it."""

    def __init__(self, run, rate, queued):
        self.run, self.rate, self.queued = run, rate, queued
        self.queue = collections.deque()  # bytes drained from the pty, not yet on the screen
        self.queue_bytes = 0
        self.taken = 0
        self.start = time.monotonic()
        self.frame = bytearray()
        self.tail = b""
        self.last_byte = None
        self.eof = False
        self.dated = []  # (wall time, emulated time)

    def _allowance(self, now):
        return int(self.rate * (now - self.start)) - self.taken

    def _show(self, data, now):
        self.taken += len(data)
        self.last_byte = now
        seen = self.tail + data
        for request, reply in ANSWERS:
            at = seen.find(request)
            while at >= 0:
                if at + len(request) > len(self.tail):  # not answered with the last bytes
                    try:
                        os.write(self.run.master, reply)
                    except OSError:
                        pass
                at = seen.find(request, at + 1)
        self.tail = seen[-3:]
        self.frame += data
        while True:
            end = self.frame.find(SYNC_END)
            if end < 0:
                break
            self.run.stream.feed(bytes(self.frame[:end + len(SYNC_END)]))
            del self.frame[:end + len(SYNC_END)]
            # A frame sent in slices completes each slice as an update of its own: the frame is
            # seen when its clock, in the bottom row, first shows.
            seconds = frame_time(self.run.screen)
            if seconds is not None and (not self.dated or self.dated[-1][1] != seconds):
                self.dated.append((now, seconds))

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


def glow_frames(dated, since, until):
    glow = [(w, e) for w, e in dated if e >= GLOW_FROM and since <= w <= until]
    return glow if len(glow) >= 2 and glow[-1][0] - glow[0][0] >= 1 else None


def pace(dated, since, until):
    """The slope of a least-squares line through every glow frame's (wall, emulated) time: a
    frame's emulated time is when it was taken, its wall time when the screen completed it, and
    the latter varies by up to a frame's own time on the link, which the first and last frames
    alone would count in full."""
    glow = glow_frames(dated, since, until)
    if glow is None:
        return None
    mean_w = sum(w for w, _ in glow) / len(glow)
    mean_e = sum(e for _, e in glow) / len(glow)
    spread = sum((w - mean_w) ** 2 for w, _ in glow)
    return sum((w - mean_w) * (e - mean_e) for w, e in glow) / spread


def end_to_end_pace(dated, since, until):
    """The emulated time between the first and last glow frames over the wall time between them."""
    glow = glow_frames(dated, since, until)
    if glow is None:
        return None
    return (glow[-1][1] - glow[0][1]) / (glow[-1][0] - glow[0][0])


def one_case(case):
    intro, link, mode, glow_seconds = case
    kind, baud = link.split("-")
    run = PtyRun([intro, "--colors", mode], env=ENV, answer_queries=False)
    screen = Screen(run, int(baud) / 10, kind == "queue")
    result = {"link": link, "mode": mode}
    try:
        deadline = time.monotonic() + GLOW_WAIT
        while time.monotonic() < deadline and not any(e >= GLOW_FROM for _, e in screen.dated):
            screen.turn(0.01)
        glow_start = next((w for w, e in screen.dated if e >= GLOW_FROM), None)
        if glow_start is not None:
            glow_start += SETTLE  # past the lag the fade-in's large frames leave
        measure_end = (glow_start or time.monotonic()) + glow_seconds
        while time.monotonic() < measure_end:
            screen.turn(0.01)
        result["pace"] = pace(screen.dated, glow_start or 0, measure_end)
        result["end_to_end"] = end_to_end_pace(screen.dated, glow_start or 0, measure_end)
        if os.environ.get("LINK_BENCHMARK_DUMP"):
            with open("%s/%s-%s.txt" % (os.environ["LINK_BENCHMARK_DUMP"], link, mode), "w") as f:
                f.writelines("%.3f %.2f\n" % d for d in screen.dated)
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
    parser.add_argument("--links", default="reader-115200,reader-9600,reader-2400,"
                        "queue-115200,queue-9600,queue-2400")
    parser.add_argument("--modes", default="palette,truecolor,256")
    parser.add_argument("--glow", type=float, default=20.0)
    parser.add_argument("--jobs", type=int, default=6)
    args = parser.parse_args()
    cases = [(args.intro, link, mode, args.glow)
             for link in args.links.split(",") for mode in args.modes.split(",")]
    print("glow measured over %.0f wall s, from %.0f s after it reaches the screen (waits: glow "
          "%.0f s, exit and last byte %.0f s)" % (args.glow, SETTLE, GLOW_WAIT, EXIT_WAIT))
    print("glow pace: a least-squares line through every glow frame; first-last: between those two")
    print("%-13s %-9s %10s %11s %12s %18s %7s" % ("link", "mode", "glow pace", "first-last",
                                                  "ESC to exit", "exit to last byte", "frames"))
    with multiprocessing.Pool(args.jobs) as pool:
        for r in pool.imap(one_case, cases):
            few = "<2 frames"  # the glow reached the screen, but fewer than two of its frames
            shown = (figure(r["pace"], 0) if r.get("pace") is not None else few) \
                if r["glow_seen"] else "no glow"
            ends = (figure(r["end_to_end"], 0) if r.get("end_to_end") is not None else few) \
                if r["glow_seen"] else "no glow"
            print("%-13s %-9s %10s %11s %11ss %17ss %7d" % (
                r["link"], r["mode"], shown, ends, figure(r.get("esc_to_exit"), EXIT_WAIT),
                figure(r.get("exit_to_last_byte"), EXIT_WAIT), r.get("frames", 0)), flush=True)


if __name__ == "__main__":
    main()
