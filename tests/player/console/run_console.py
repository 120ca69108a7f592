#!/usr/bin/env python3
"""Boots Debian's kernel in QEMU with the console tests' initramfs and runs a list of steps on the
Linux console of its emulated VGA: in the VGA text mode (nomodeset) or on the bochs-drm
framebuffer.

Each step is a command for the guest's session program (start TERM [OPTION...], sleep SECONDS,
hold, continue, signal NUMBER, type HEX, wait, vga, cpu, raw, read [LAST_HEX]), sent over the
serial port, whose one-line answer is written to OUT/replies.txt, a line per step; or a step of
the host's: "dump NAME" writes QEMU's screen dump to OUT/NAME.ppm, "key NAME" types a key through
QEMU's monitor. The guest's steps between two of the host's go on one line, which the guest runs
on its own clock. Every answer must begin with "ok".

Exit status: 0 when every step was answered "ok", 1 when not (time limit, QEMU failed, a step
refused), 2 for bad arguments; a one-line reason goes to standard error.
"""

import argparse
import os
import pathlib
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

KERNEL_OPTIONS = {
    "vga": "nomodeset",
    # 640x400: 80x25 cells of the kernel's 8x16 font.
    "framebuffer": "console_test=framebuffer video=640x400",
}


def qemu_command(args, temp):
    return [
        args.qemu, "-nodefaults", "-machine", "pc", "-m", "256", "-vga", "std",
        "-display", "none", "-no-reboot",
        "-kernel", args.kernel, "-initrd", args.initramfs,
        "-append", f"quiet loglevel=0 panic=-1 {KERNEL_OPTIONS[args.console]}",
        # A clock counted in instructions: the guest's sleeps are the same at any host speed.
        "-icount", "shift=1,sleep=off",
        "-chardev", f"socket,id=session,path={temp / 'session.sock'},server=on,wait=off",
        "-serial", "chardev:session",
        "-monitor", f"unix:{temp / 'monitor.sock'},server=on,wait=off",
    ]


def connect(path, deadline, process):
    while True:
        try:
            sock = socket.socket(socket.AF_UNIX)
            sock.connect(str(path))
            return sock
        except (FileNotFoundError, ConnectionRefusedError):
            sock.close()
            if process.poll() is not None:
                raise RuntimeError("QEMU ended before it took connections")
            if time.monotonic() > deadline:
                raise TimeoutError("QEMU took no connection")
            time.sleep(0.01)


class Lines:
    """A socket read up to a marker, within the run's time limit."""

    def __init__(self, sock, deadline):
        self.sock, self.deadline, self.text = sock, deadline, b""

    def until(self, marker):
        while marker not in self.text:
            left = self.deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError(f"no {marker!r} in time")
            self.sock.settimeout(left)
            chunk = self.sock.recv(4096)
            if not chunk:
                raise ConnectionError("QEMU closed the connection")
            self.text += chunk
        found, _, self.text = self.text.partition(marker)
        return found.decode("utf-8", "replace")


HOST_STEPS = ("dump", "key")


def batches(steps):
    """The steps in turns: each host step alone, and the guest's steps between them together, sent
    as one line that the guest runs on its own clock, so that a moment they name ("start linux",
    "sleep 0.2", "hold") does not move with the time the host takes to send the next step."""
    turns = []
    for step in steps:
        host = step.partition(" ")[0] in HOST_STEPS
        if host or not turns or turns[-1][0].partition(" ")[0] in HOST_STEPS:
            turns.append([step])
        else:
            turns[-1].append(step)
    return turns


def run(args):
    with tempfile.TemporaryDirectory(prefix="intro-console-") as temp:
        temp = pathlib.Path(temp)
        out = pathlib.Path(args.out)
        out.mkdir(parents=True, exist_ok=True)
        log = (temp / "qemu.log").open("wb")
        process = subprocess.Popen(qemu_command(args, temp), stdin=subprocess.DEVNULL,
                                   stdout=log, stderr=log, start_new_session=True)
        deadline = time.monotonic() + args.time_limit
        replies = []
        try:
            monitor = Lines(connect(temp / "monitor.sock", deadline, process), deadline)
            monitor.until(b"(qemu)")
            session = Lines(connect(temp / "session.sock", deadline, process), deadline)
            # Boot messages are left out (loglevel); the first line is the session's.
            ready = session.until(b"\n").strip()
            if not ready.endswith("ok ready"):
                raise RuntimeError(f"the guest said {ready!r} for ready")
            boot_seconds = args.time_limit - (deadline - time.monotonic())
            for batch in batches(args.steps):
                word, _, rest = batch[0].partition(" ")
                if word in HOST_STEPS:
                    command = (f"screendump {temp / 'screen.ppm'}" if word == "dump"
                               else f"sendkey {rest}")
                    monitor.sock.sendall(command.encode() + b"\n")
                    monitor.until(b"(qemu)")
                    if word == "dump":
                        shutil.copyfile(temp / "screen.ppm", out / f"{rest}.ppm")
                    answers = ["ok " + word]
                else:
                    session.sock.sendall("; ".join(batch).encode() + b"\n")
                    answers = []
                    for step in batch:
                        answers.append(session.until(b"\n").strip())
                        if not answers[-1].startswith("ok"):
                            break
                for step, reply in zip(batch, answers):
                    replies.append(reply)
                    if not reply.startswith("ok"):
                        raise RuntimeError(f"step {step!r}: {reply}")
        except (RuntimeError, OSError) as error:
            print(f"run_console: {error}; QEMU: {(temp / 'qemu.log').read_text().strip()[:300]}",
                  file=sys.stderr)
            return 1
        finally:
            (out / "replies.txt").write_text("".join(line + "\n" for line in replies))
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            process.wait()
            log.close()
        print(f"run_console: booted in {boot_seconds:.1f} s, all {len(args.steps)} steps in "
              f"{args.time_limit - (deadline - time.monotonic()):.1f} s", file=sys.stderr)
        return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--qemu", default="qemu-system-x86_64")
    parser.add_argument("--kernel", required=True)
    parser.add_argument("--initramfs", required=True)
    parser.add_argument("--console", choices=sorted(KERNEL_OPTIONS), required=True)
    parser.add_argument("--out", required=True, help="folder for replies.txt and the dumps")
    parser.add_argument("--time-limit", type=float, default=60,
                        help="seconds for the whole run, boot included")
    parser.add_argument("steps", nargs="*")
    args = parser.parse_args()
    for path in (args.kernel, args.initramfs):
        if not os.path.isfile(path):
            parser.error(f"no such file: {path}")
    if shutil.which(args.qemu) is None:
        print(f"run_console: {args.qemu} not found", file=sys.stderr)
        return 1
    return run(args)


if __name__ == "__main__":
    sys.exit(main())
