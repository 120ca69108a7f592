"""Prints how the terminal player ends on a signal: how soon after SIGINT in the start-up wait
with a terminal that never answers, and in how many runs a reply to one of its requests is left
for the shell (a terminal answering every request 80 ms late; SIGQUIT, SIGTERM and SIGINT early
and in the glow).

    signal_benchmark.py PATH/TO/dosintro [--runs N]
"""

import argparse
import fcntl
import os
import pty
import select
import signal
import struct
import subprocess
import termios
import time

ENV = {"PATH": "/usr/bin:/bin", "TERM": "xterm-256color", "LC_ALL": "C.UTF-8"}
ANSWERS = ((b"\x1b[c", b"\x1b[?62;22c"), (b"\x1b[5n", b"\x1b[0n"))
LATE = 0.08  # seconds the terminal takes to answer
RUN_LIMIT = 10.0  # wall seconds a run may take


def start(intro, args=()):
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 30, 100, 0, 0))
    process = subprocess.Popen(
        [intro, *args], stdin=slave, stdout=slave, stderr=slave, env=ENV, start_new_session=True,
        preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
    return process, master, slave


def end_after_signal(intro, at):
    """Seconds from SIGINT at `at` to the end, with a terminal that never answers."""
    process, master, slave = start(intro)
    os.close(slave)
    begun = time.monotonic()
    sent = None
    try:
        while process.poll() is None and time.monotonic() < begun + RUN_LIMIT:
            if sent is None and time.monotonic() >= begun + at:
                process.send_signal(signal.SIGINT)
                sent = time.monotonic()
            if select.select([master], [], [], 0.005)[0]:
                try:
                    os.read(master, 65536)
                except OSError:
                    break
        return time.monotonic() - sent if sent and process.poll() is not None else None
    finally:
        if process.poll() is None:
            process.kill()
        process.wait()
        os.close(master)


def leaves_a_reply(intro, number, at):
    """Whether the shell would read a reply after signal `number` at `at` s into the run."""
    process, master, slave = start(intro, ["--colors", "palette"])
    begun = time.monotonic()
    due, tail, after = [], b"", b""
    exited = None
    sent = False
    try:
        while time.monotonic() < begun + RUN_LIMIT:
            now = time.monotonic()
            if not sent and now >= begun + at:
                process.send_signal(number)
                sent = True
            if exited is None and process.poll() is not None:
                exited = now
            if exited is not None and now > exited + 0.5:
                break
            while due and due[0][0] <= now:
                os.write(master, due.pop(0)[1])
            if not select.select([master], [], [], 0.003)[0]:
                continue
            try:
                data = os.read(master, 65536)
            except OSError:
                break
            if exited is not None:
                after += data  # echoed: a reply arrived once the modes were back
            seen = tail + data
            for request, reply in ANSWERS:
                found = seen.find(request)
                while found >= 0:
                    if found + len(request) > len(tail):
                        due.append((now + LATE, reply))
                    found = seen.find(request, found + 1)
            due.sort()
            tail = seen[-3:]
        left = os.read(slave, 65536) if select.select([slave], [], [], 0.05)[0] else b""
        return bool(left) or b"^[" in after
    finally:
        if process.poll() is None:
            process.kill()
        process.wait()
        os.close(master)
        os.close(slave)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("intro")
    parser.add_argument("--runs", type=int, default=12)
    args = parser.parse_args()
    for at in (0.02, 0.05, 0.1, 0.15):
        took = end_after_signal(args.intro, at)
        print("SIGINT %.2f s into the start-up wait, no answers: ended %s" %
              (at, "%.3f s later" % took if took is not None else "not within %.0f s" % RUN_LIMIT))
    for name, first in (("SIGTERM", 0.02), ("SIGQUIT", 0.02), ("SIGQUIT", 1.0), ("SIGINT", 1.0)):
        leaked = sum(leaves_a_reply(args.intro, getattr(signal, name), first + 0.013 * run)
                     for run in range(args.runs))
        print("%s from %.2f s, answers %.0f ms late: a reply left for the shell in %d of %d runs"
              % (name, first, LATE * 1000, leaked, args.runs), flush=True)


if __name__ == "__main__":
    main()
