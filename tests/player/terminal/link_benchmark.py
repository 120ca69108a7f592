"""Prints how the terminal player keeps time over slow and distant links: emulated glow seconds
per wall second as the screen sees them, distinct glow frames a second, the longest gap between
frames, bursts, ESC to exit, exit to the last byte on the screen, and what the shell would read
after the run.

    link_benchmark.py PATH/TO/intro_with_clock_row [--links L,...] [--modes M,...]
                      [--glow SECONDS] [--jobs N]

A link is a carrier and, after "+", what else it does:
  "fast"           the pseudo-terminal read as soon as it has bytes;
  "reader-BAUD"    read at BAUD/10 bytes a second (a serial line that pushes back);
  "queue-BAUD"     drained at once into a queue that the screen empties at that rate (a fast pipe
                   to a slow screen, as over ssh);
  "+latMS"         MS milliseconds each way: bytes reach the screen, and replies and keys the
                   player, that much later;
  "+loseK"         the K-th reply the terminal gives is lost (counted from 1: the first is the
                   answer to the start-up attributes request);
  "+lose1inN"      every N-th reply is lost;
  "+lateKbyS"      the K-th reply comes S seconds late; the others come on time.
Device attributes and status requests are answered as the screen reaches them, as a terminal at
the end of the link would. The player is the benchmark build that writes the emulated time into
the screen's bottom row, so each frame the screen completes says when it was taken, and it is
seen when its clock first shows. Over GLOW wall seconds (from 5 s after the glow reaches the
screen): the pace is the slope of a least-squares line through the emulated against the wall
times of every glow frame seen, "first-last" the emulated time between the first and last of
them over the wall time between them, "frames/s" the distinct glow frames seen a second, "use"
the share of what the link's rate carries that reached the screen (of a glow frame's bytes,
the share of the frames the link could carry that it did). From
the first frame to ESC: the longest gap between two frames seen, and the bursts, wall seconds in
which more than twice the glow's 24.4 updates reached the screen. "shell" is what a shell would
read from the terminal once the player has gone and the link has carried all: "-" for nothing.
A figure that did not come within its wait is printed as ">N".
"""

import argparse
import bisect
import collections
import multiprocessing
import os
import re
import select
import signal
import sys
import termios
import time

sys.path.insert(0, os.path.dirname(__file__))
from pty_player import SYNC_END, PtyRun  # noqa: E402

ENV = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TERM": "xterm-256color"}
ANSWERS = ((b"\x1b[c", b"\x1b[?62;22c"), (b"\x1b[5n", b"\x1b[0n"))
GLOW_WAIT = 90.0  # wall seconds for the glow to reach the screen
GLOW_FROM = 1.0  # emulated seconds: the fade-in is over
SETTLE = 5.0  # wall seconds after the glow reaches the screen before its pace is measured
EXIT_WAIT = 60.0  # for the program to end after ESC, and for the last byte after that
GLOW_FRAMES_PER_SECOND = 24.4  # 30000 x 45 pause steps a frame
BURST = 2 * GLOW_FRAMES_PER_SECOND  # updates in one wall second


class Link:
    """What a link name says: a rate in bytes a second (None: as fast as the pty), whether it
    queues, the one-way latency, and which replies it loses or holds up."""

    def __init__(self, name):
        self.name = name
        parts = name.split("+")
        carrier = parts[0]
        if carrier == "fast":
            self.rate, self.queued = None, True
        else:
            kind, baud = carrier.split("-")
            if kind not in ("reader", "queue"):
                raise ValueError("unknown link %r" % name)
            self.rate, self.queued = int(baud) / 10, kind == "queue"
        self.latency = 0.0
        self.lose_one = None
        self.lose_every = None
        self.late = None  # (K, seconds)
        for part in parts[1:]:
            if m := re.fullmatch(r"lat(\d+)", part):
                self.latency = int(m.group(1)) / 1000
            elif m := re.fullmatch(r"lose1in(\d+)", part):
                self.lose_every = int(m.group(1))
            elif m := re.fullmatch(r"lose(\d+)", part):
                self.lose_one = int(m.group(1))
            elif m := re.fullmatch(r"late(\d+)by([\d.]+)", part):
                self.late = (int(m.group(1)), float(m.group(2)))
            else:
                raise ValueError("unknown part %r of link %r" % (part, name))

    def lost(self, number):
        return number == self.lose_one or (self.lose_every and number % self.lose_every == 0)

    def held_up(self, number):
        return self.late[1] if self.late and self.late[0] == number else 0.0


def frame_time(screen):
    """The emulated seconds the clock row shows, or None."""
    digits = "".join(screen.buffer[24][c].data for c in range(7))
    return int(digits) / 100 if digits.isdigit() else None


class Screen:
    """The far end of the link: takes bytes as the link carries them, answers what asks it."""

    def __init__(self, run, link):
        self.run, self.link = run, link
        self.rate, self.queued = link.rate, link.queued
        self.queue = collections.deque()  # bytes drained from the pty, not yet carried
        self.queue_bytes = 0
        self.transit = collections.deque()  # (due, bytes) carried, on their way to the screen
        self.back = []  # (due, bytes) replies and keys on their way back, by when they are due
        self.on_time = 0.0  # when the last of those not held up is due
        self.replies = 0  # replies given
        self.taken = 0
        self.start = time.monotonic()
        self.frame = bytearray()
        self.tail = b""
        self.last_byte = None
        self.eof = False
        self.dated = []  # (wall time, emulated time)
        self.updates = []  # wall times of every update completed
        self.arrivals = []  # (wall time, bytes on the screen so far)

    def _allowance(self, now):
        return int(self.rate * (now - self.start)) - self.taken

    def _send_back(self, data, now, late=0.0):
        """Puts `data` on the way back to the player, behind what is on its way already but a late
        reply."""
        due = now + self.link.latency
        if late:
            due += late
        else:
            due = self.on_time = max(due, self.on_time)
        bisect.insort(self.back, (due, data), key=lambda event: event[0])

    def type(self, data):
        """A key pressed at the screen's end."""
        self._send_back(data, time.monotonic())

    def _carried(self, data, now):
        self.taken += len(data)
        if self.link.latency:
            self.transit.append((now + self.link.latency, data))
        else:
            self._show(data, now)

    def _show(self, data, now):
        self.last_byte = now
        self.arrivals.append((now, (self.arrivals[-1][1] if self.arrivals else 0) + len(data)))
        seen = self.tail + data
        found = []
        for request, reply in ANSWERS:
            at = seen.find(request)
            while at >= 0:
                if at + len(request) > len(self.tail):  # not answered with the last bytes
                    found.append((at, reply))
                at = seen.find(request, at + 1)
        for _, reply in sorted(found):  # in the order asked, as a terminal answers
            self.replies += 1
            if not self.link.lost(self.replies):
                self._send_back(reply, now, self.link.held_up(self.replies))
        self.tail = seen[-3:]
        self.frame += data
        while True:
            end = self.frame.find(SYNC_END)
            if end < 0:
                break
            self.run.stream.feed(bytes(self.frame[:end + len(SYNC_END)]))
            del self.frame[:end + len(SYNC_END)]
            self.updates.append(now)
            # A frame sent in slices completes each slice as an update of its own: the frame is
            # seen when its clock, in the bottom row, first shows.
            seconds = frame_time(self.run.screen)
            if seconds is not None and (not self.dated or self.dated[-1][1] != seconds):
                self.dated.append((now, seconds))

    def _due(self, now):
        while self.transit and self.transit[0][0] <= now:
            self._show(self.transit.popleft()[1], now)
        while self.back and self.back[0][0] <= now:
            data = self.back.pop(0)[1]
            try:
                os.write(self.run.master, data)
            except OSError:
                pass

    def turn(self, wait):
        """Moves bytes along for at most `wait` seconds."""
        now = time.monotonic()
        self._due(now)
        unlimited = self.rate is None
        allowance = 0 if unlimited else self._allowance(now)
        want_pty = not self.eof and (self.queued or allowance > 0)
        timeout = wait
        for events in (self.transit, self.back):
            if events:
                timeout = min(timeout, max(0.0, events[0][0] - now))
        if not want_pty or self.queued and self.queue_bytes:
            timeout = min(timeout, 0.002)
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
            elif unlimited:
                self._carried(data, now)
            elif self.queued:
                self.queue.append(data)
                self.queue_bytes += len(data)
            else:
                self._carried(data, now)
        if self.queued and not unlimited:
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
                self._carried(chunk, now)
        elif not unlimited and want_pty and not ready:  # idle: no time saved up to catch up with
            self.taken = max(self.taken, int(self.rate * (now - self.start)) - 1)
        self._due(time.monotonic())

    def drained(self):
        """All the program sent is on the screen, and every reply is back (once it has ended)."""
        if self.queue_bytes or self.transit or self.back:
            return False
        readable, _, _ = select.select([self.run.master], [], [], 0)
        return self.eof or not readable


def what_the_shell_reads(run):
    """The bytes waiting in the terminal's input once the player has gone: a shell reads them
    as typed. Read with the line discipline's lines off, since a reply ends no line."""
    modes = termios.tcgetattr(run.slave)
    raw = list(modes)
    raw[3] &= ~termios.ICANON
    raw[6] = list(raw[6])
    raw[6][termios.VMIN], raw[6][termios.VTIME] = 0, 0
    termios.tcsetattr(run.slave, termios.TCSANOW, raw)
    try:
        waiting = b""
        while select.select([run.slave], [], [], 0)[0]:
            data = os.read(run.slave, 4096)
            if not data:
                break
            waiting += data
        return waiting
    finally:
        termios.tcsetattr(run.slave, termios.TCSANOW, modes)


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


def longest_gap(dated, until):
    """The longest wall time between two frames seen, or from the last one to `until`."""
    times = [w for w, _ in dated if w <= until] + [until]
    return max((b - a for a, b in zip(times, times[1:])), default=None)


def bursts(updates, since, until):
    """Wall seconds from `since` in which more than BURST updates reached the screen, and the most
    updates in any of them."""
    counts = collections.Counter(int(w - since) for w in updates if since <= w < until)
    return sum(1 for n in counts.values() if n > BURST), max(counts.values(), default=0)


def link_use(screen, since, until):
    """The share of what the link's rate carries from `since` to `until` that reached the screen."""
    if screen.rate is None:
        return None
    def by(moment):
        at = bisect.bisect_right(screen.arrivals, moment, key=lambda a: a[0])
        return screen.arrivals[at - 1][1] if at else 0
    return (by(until) - by(since)) / (screen.rate * (until - since))


def one_case(case):
    intro, link_name, mode, glow_seconds = case
    link = Link(link_name)
    run = PtyRun([intro, "--colors", mode], env=ENV, answer_queries=False)
    screen = Screen(run, link)
    result = {"link": link_name, "mode": mode}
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
        since = glow_start or 0
        result["pace"] = pace(screen.dated, since, measure_end)
        result["end_to_end"] = end_to_end_pace(screen.dated, since, measure_end)
        glow = [w for w, e in screen.dated if e >= GLOW_FROM and since <= w <= measure_end]
        result["per_second"] = len(glow) / glow_seconds if glow_start is not None else None
        if glow_start is not None:
            result["use"] = link_use(screen, since, measure_end)
        if screen.dated:
            result["gap"] = longest_gap(screen.dated, measure_end)
            result["bursts"] = bursts(screen.updates, screen.dated[0][0], measure_end)
        if os.environ.get("LINK_BENCHMARK_DUMP"):
            with open("%s/%s-%s.txt" % (os.environ["LINK_BENCHMARK_DUMP"], link_name, mode),
                      "w") as f:
                f.writelines("%.3f %.2f\n" % d for d in screen.dated)
        result["glow_seen"] = glow_start is not None
        esc = time.monotonic()
        screen.type(b"\x1b")
        while run.process.poll() is None and time.monotonic() < esc + EXIT_WAIT:
            screen.turn(0.005)
        exited = time.monotonic() if run.process.poll() is not None else None
        result["esc_to_exit"] = exited - esc if exited else None
        if exited:
            while not screen.drained() and time.monotonic() < exited + EXIT_WAIT:
                screen.turn(0.01)
            if screen.drained():
                result["exit_to_last_byte"] = max(0.0, screen.last_byte - exited)
                result["shell"] = what_the_shell_reads(run)
        result["frames"] = len(screen.dated)
        result["replies"] = screen.replies
    finally:
        if run.process.poll() is None:
            run.process.send_signal(signal.SIGKILL)
        run.close()
    return result


def figure(value, wait, digits=2):
    return ("%.*f" % (digits, value)) if value is not None else ">%.0f" % wait


def shown(data):
    """What the shell read, as a shell echoes it, cut short after the first 40 bytes."""
    if data is None:
        return "?"
    if not data:
        return "-"
    text = repr(data[:40])[2:-1].replace("\\x1b", "^[")
    return text if len(data) <= 40 else "%s... (%d bytes)" % (text, len(data))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("intro")
    parser.add_argument("--links", default="reader-115200,reader-9600,reader-2400,"
                        "queue-115200,queue-9600,queue-2400")
    parser.add_argument("--modes", default="palette,truecolor,256")
    parser.add_argument("--glow", type=float, default=20.0)
    parser.add_argument("--jobs", type=int, default=6)
    args = parser.parse_args()
    for name in args.links.split(","):
        try:
            Link(name)
        except ValueError as failure:
            parser.error(str(failure))
    cases = [(args.intro, link, mode, args.glow)
             for link in args.links.split(",") for mode in args.modes.split(",")]
    print("glow measured over %.0f wall s, from %.0f s after it reaches the screen (waits: glow "
          "%.0f s, exit and last byte %.0f s)" % (args.glow, SETTLE, GLOW_WAIT, EXIT_WAIT))
    print("glow pace: a least-squares line through every glow frame; first-last: between those "
          "two; gap and bursts (over %.0f updates/s; the most in a second) from the first frame "
          "to ESC" % BURST)
    print("%-22s %-9s %5s %6s %8s %4s %6s %9s %6s %6s %7s %s" % (
        "link", "mode", "pace", "f-l", "frames/s", "use", "gap", "bursts", "ESC", "last",
        "frames", "shell"))
    with multiprocessing.Pool(args.jobs) as pool:
        for r in pool.imap(one_case, cases):
            few = "<2fr"  # the glow reached the screen, but fewer than two of its frames
            paced = (figure(r["pace"], 0) if r.get("pace") is not None else few) \
                if r["glow_seen"] else "none"
            ends = (figure(r["end_to_end"], 0) if r.get("end_to_end") is not None else few) \
                if r["glow_seen"] else "none"
            burst = "%d (%d)" % r["bursts"] if "bursts" in r else "?"
            use = "%3.0f%%" % (100 * r["use"]) if r.get("use") is not None else "-"
            print("%-22s %-9s %5s %6s %8s %4s %5ss %9s %5ss %5ss %7d %s" % (
                r["link"], r["mode"], paced, ends,
                figure(r.get("per_second"), 0, 1) if r["glow_seen"] else "none", use,
                figure(r.get("gap"), 0), burst, figure(r.get("esc_to_exit"), EXIT_WAIT),
                figure(r.get("exit_to_last_byte"), EXIT_WAIT, 1), r.get("frames", 0),
                shown(r.get("shell"))), flush=True)


if __name__ == "__main__":
    main()
