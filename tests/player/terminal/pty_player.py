"""Runs a program in a real pseudo-terminal read back by pyte, a terminal emulator."""

import fcntl
import os
import re
import select
import signal
import struct
import subprocess
import sys
import termios
import time

try:
    import pyte
except ImportError:
    sys.exit("%s: needs pyte (apt-get install python3-pyte; Debian's /usr/bin/python3 has it)"
             % os.path.basename(sys.argv[0]))

SYNC_BEGIN = b"\x1b[?2026h"
SYNC_END = b"\x1b[?2026l"
# write(2) by machine, as /proc/PID/syscall names it.
WRITE_CALL = {"x86_64": "1", "aarch64": "64", "i686": "4", "armv7l": "4", "s390x": "4",
              "ppc64le": "4", "riscv64": "64"}.get(os.uname().machine)


class PtyRun:
    """One run of `argv` with a pseudo-terminal of `columns` x `rows` as its controlling terminal.

    Everything the program sends is kept in `output` and fed to a pyte screen; the primary device
    attributes and status requests are answered as a VT220 would, XTVERSION with `version`, the
    palette questions (OSC 4;N;?) with `palette` (16 colours as "rgb:...") and the colours' setting
    asked back (DECRQSS of SGR) with `setting`, when given.
    """

    def __init__(self, argv, columns=80, rows=25, env=None, stdout=None, version=None,
                 palette=None, setting=None, answer_queries=True, preexec=None, draw=True,
                 reply_delay=0):
        self.master, self.slave = os.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        self.slave_name = os.ttyname(self.slave)
        self.screen = pyte.Screen(columns, rows)
        self.stream = pyte.ByteStream(self.screen)
        self.output = bytearray()
        self.version = version
        self.palette = palette
        self.setting = setting
        self.palette_answered_at = None  # how much output had come when the palette was answered
        self.answer_queries = answer_queries
        self.draw = draw  # False: output only kept, for a reader as fast as a real terminal
        self.reply_delay = reply_delay  # seconds each reply takes to come back, as over a network
        self.due = []  # (time, reply) not yet sent
        self.modes_before = self.stty()
        environment = dict(os.environ if env is None else env)
        environment.setdefault("TERM", "xterm-256color")
        slave = self.slave

        def controlling_terminal():
            fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
            if preexec is not None:
                preexec()

        self.started = time.monotonic()
        self.process = subprocess.Popen(
            argv, stdin=self.slave, stdout=stdout if stdout is not None else self.slave,
            stderr=subprocess.PIPE, env=environment, start_new_session=True,
            preexec_fn=controlling_terminal, close_fds=True)
        self.first_output = None
        self.stderr = b""

    def stty(self):
        """The pseudo-terminal's modes as `stty -g` prints them."""
        return subprocess.run(["stty", "-g"], stdin=self.slave, capture_output=True,
                              check=True, text=True, timeout=10).stdout.strip()

    def _answer(self, data):
        """Answers each request in `data`, one cut off at the end of the last read included."""
        if not self.answer_queries:
            return
        seen = bytes(self.output[-4:]) + data
        start = len(seen) - len(data)
        requests = [(b"\x1b[c", b"\x1b[?62;22c"), (b"\x1b[5n", b"\x1b[0n")]
        if self.version is not None:
            requests.append((b"\x1b[>0q", b"\x1bP>|" + self.version.encode() + b"\x1b\\"))
        if self.setting is not None:
            requests.append((b"\x1bP$qm", b"\x1bP1$r" + self.setting.encode() + b"m\x1b\\"))
        if self.palette is not None:
            requests += [(b"\x1b]4;%d;?\x07" % k, b"\x1b]4;%d;%s\x07" % (k, self.palette[k].encode()))
                         for k in range(16)]
        found = []
        for request, reply in requests:
            at = seen.find(request)
            while at >= 0:
                if at + len(request) > start:
                    found.append((at, reply))
                at = seen.find(request, at + 1)
        for _, reply in sorted(found):  # in the order asked, as a terminal answers
            self.due.append((time.monotonic() + self.reply_delay, reply))
            if reply.startswith(b"\x1b]4;") and self.palette_answered_at is None:
                self.palette_answered_at = len(self.output) + len(data)
        self._send_due()

    def _send_due(self):
        now = time.monotonic()
        while self.due and self.due[0][0] <= now:
            os.write(self.master, self.due.pop(0)[1])

    def pump(self, seconds):
        """Reads what the program sends for `seconds`, or until it has ended and sent all."""
        deadline = time.monotonic() + seconds
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return
            self._send_due()
            ready, _, _ = select.select([self.master], [], [], min(left, 0.01 if self.due else 0.05))
            if ready:
                try:
                    data = os.read(self.master, 65536)
                except OSError:
                    data = b""
                if data:
                    if self.first_output is None:
                        self.first_output = time.monotonic()
                    # Answered as read, before pyte (slow) draws it, as a terminal's own parser would.
                    self._answer(data)
                    self.output += data
                    if self.draw:
                        self.stream.feed(data)
                    continue
            if self.process.poll() is not None and not ready:
                return

    def pump_slowly(self, seconds, rate):
        """Reads for `seconds` at most `rate` bytes a second, as a slow line carries them; a rate
        of 0 reads nothing, as a terminal that stopped reading."""
        deadline = time.monotonic() + seconds
        while True:
            now = time.monotonic()
            if now >= deadline:
                return
            self.slow_taken = getattr(self, "slow_taken", 0)
            self.slow_since = getattr(self, "slow_since", now)
            allowance = int(rate * (now - self.slow_since)) - self.slow_taken
            ready = []
            if allowance > 0:
                ready, _, _ = select.select([self.master], [], [], min(deadline - now, 0.01))
            else:
                time.sleep(min(deadline - now, 0.01))
            if not ready:
                if allowance > 0:  # idle: a line saves up no time to catch up with
                    self.slow_taken = int(rate * (time.monotonic() - self.slow_since)) - 1
                continue
            try:
                data = os.read(self.master, allowance)
            except OSError:
                return
            self.slow_taken += len(data)
            self._answer(data)
            self.output += data
            if self.draw:
                self.stream.feed(data)

    def drain(self, quiet=0.1):
        """Reads until nothing has come for `quiet` seconds."""
        while select.select([self.master], [], [], quiet)[0]:
            self.pump(0.01)

    def hold(self, attempts=200):
        """Stops the program (SIGSTOP) between two updates, as the terminal matrix holds it: not in
        a write(), with everything it wrote ending an update, and reads all it wrote; `resume`
        lets it go on. Its clock stands meanwhile. Returns the seconds it took to stop it there."""
        began = time.monotonic()
        for attempt in range(attempts):
            self.process.send_signal(signal.SIGSTOP)
            if self._stopped_outside_a_write():
                self.drain()
                output = bytes(self.output)
                if output.rfind(SYNC_BEGIN) < output.rfind(SYNC_END):
                    return time.monotonic() - began
            self.process.send_signal(signal.SIGCONT)
            time.sleep(0.003)
            self.pump(0.002)
        raise AssertionError("the program was caught in an update %d times over" % attempts)

    def resume(self):
        self.process.send_signal(signal.SIGCONT)

    def _stopped_outside_a_write(self):
        pid = self.process.pid
        for attempt in range(2000):
            with open("/proc/%d/stat" % pid) as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
            if state == "T":
                if WRITE_CALL is None:  # a machine whose system calls are not listed here
                    return True
                with open("/proc/%d/syscall" % pid) as f:
                    return f.read().split()[0] != WRITE_CALL
            time.sleep(0.001)
        raise AssertionError("the program did not stop")

    def pump_until(self, predicate, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            self.pump(0.05)
            if predicate():
                return True
        return predicate()

    def type(self, data):
        os.write(self.master, data)

    def resize(self, columns, rows):
        """Resizes the terminal as a window would; the kernel sends SIGWINCH."""
        self.pump(0)
        self.screen.resize(rows, columns)
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))

    def hang_up(self):
        """Closes the terminal's far side, as a closed window or a dropped line does."""
        os.close(self.master)
        self.master = None

    def signal(self, number):
        self.process.send_signal(number)

    def wait(self, timeout=30):
        """Waits for the end, reading all output; returns the exit status."""
        deadline = time.monotonic() + timeout
        while self.process.poll() is None and time.monotonic() < deadline:
            self.pump(0.1)
        if self.process.poll() is None:
            self.process.kill()
            raise AssertionError("the program did not end in time")
        self.pump(0.2)
        self.stderr = self.process.stderr.read()
        return self.process.returncode

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.process.stderr.close()
        if self.master is not None:
            os.close(self.master)
        os.close(self.slave)

    # --- What the screen shows.
    def row_text(self, row, start=0, count=None):
        line = self.screen.buffer[row]
        end = self.screen.columns if count is None else start + count
        return "".join(line[c].data for c in range(start, end))

    def cell(self, row, column):
        return self.screen.buffer[row][column]


def palette_sequences(output):
    """(index, "rr/gg/bb") for every OSC 4 sent, and the index lists of every OSC 104."""
    sets = [(int(m.group(1)), m.group(2).decode())
            for m in re.finditer(rb"\x1b\]4;(\d+);rgb:([0-9a-f/]+)(?:\x07|\x1b\\)", output)]
    resets = [[int(i) for i in m.group(1).decode().split(";") if i]
              for m in re.finditer(rb"\x1b\]104((?:;\d+)*)(?:\x07|\x1b\\)", output)]
    return sets, resets
