#!/usr/bin/env python3
"""Boots INTRO.IMG once in QEMU, headless, from a scenario's start, and keeps what it left.

The loader of an image built with its test mode (the QEMU tests' build/tests/pc/qemu/INTRO.IMG;
the shipped INTRO.IMG has none) finds the start record (--start; the test build's
tests/pc/scenarios/start_file writes one from a description such as "M3 A07 T25K011B F30") in
fw_cfg, sets the start, types keys through the keyboard controller at timer ticks, and writes
its records to a debug port. The results go to --out in the DOSBox runner's form: BEFORE.BIN
and AFTER.BIN (state records, as READBACK.COM writes them), STATUS.TXT, OUT.TXT (what the
program wrote to standard output), UNKNOWN.TXT (int 21h functions the stand-in lacked, one hex AH
a line), and STATUS_LINE.BIN, the state once the loader has shown its status line. With
--screendump, the run stops at the start record's freeze tick (or at the program's end) and the
screen is dumped there (a PPM), with FROZEN.BIN the state at that moment. With --sendkey, the
keys go through QEMU's monitor once the program has started (host-timed: only where the moment
does not matter).

With --plain-boot DIR there is no start record, so the loader runs as on any PC (any image will
do): ESC is typed through the monitor once the intro has had time to reach its glow, the screen
dumped to DIR/ended.ppm once the program has had time to end (the status line shown), a space
typed, and the screen dumped to DIR/again.ppm once the intro has started again. Host-timed, with
room to spare.

Exit status: 0 when the run came to its end, 1 when it did not (time limit, QEMU failed, no
result), 2 for bad arguments; a one-line reason goes to standard error.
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

START_NAME = "opt/intro/start"
LENGTH_AT = 4  # of a state record: its length, in the word after "RB2" 0


def qemu_command(args, temp, monitor):
    script = [] if args.plain_boot else ["-fw_cfg", f"name={START_NAME},file={args.start}"]
    command = [
        args.qemu, "-nodefaults", "-machine", "pc", "-m", "16", "-vga", "std", "-display", "none",
        "-drive", f"if=floppy,format=raw,readonly=on,file={args.image}",
        *script,
        # Every instruction the same length of virtual time, a fixed clock: repeatable to the byte.
        "-icount", "shift=9,sleep=off", "-rtc", "base=2000-01-01T00:00:00,clock=vm",
        "-chardev", f"file,id=records,path={temp / 'records.bin'}",
        "-device", "isa-debugcon,iobase=0xea,chardev=records",
        "-chardev", f"file,id=output,path={temp / 'output.txt'}",
        "-device", "isa-debugcon,iobase=0xe9,chardev=output",
        "-device", "isa-debug-exit,iobase=0xf4,iosize=0x04",
    ]
    if monitor:
        command += ["-monitor", f"unix:{monitor},server=on,wait=off"]
    return command


def parse_records(data):
    """The records in order: (tag, payload) with tag "RB" (a state record, whole), "ES", "BF",
    "TL", "FZ" or "SE" (a byte)."""
    records = []
    at = 0
    while at + 4 <= len(data):
        tag = data[at:at + 2].decode("ascii", "replace")
        if tag == "RB" and data[at + 2:at + 4] == b"2\0":
            if at + LENGTH_AT + 2 > len(data):
                break
            length = int.from_bytes(data[at + LENGTH_AT:at + LENGTH_AT + 2], "little")
            if length < LENGTH_AT + 2:
                raise ValueError(f"a state record of {length} bytes at byte {at}")
            if at + length > len(data):
                break
            records.append((tag, data[at:at + length]))
            at += length
        elif data[at + 2:at + 3] != b"1":
            raise ValueError(f"no record at byte {at}")
        else:
            records.append((tag, data[at + 3]))
            at += 4
    return records


class Monitor:
    def __init__(self, path, deadline):
        while True:
            try:
                self.sock = socket.socket(socket.AF_UNIX)
                self.sock.connect(str(path))
                break
            except (FileNotFoundError, ConnectionRefusedError):
                self.sock.close()
                if time.monotonic() > deadline:
                    raise TimeoutError("QEMU's monitor did not answer")
                time.sleep(0.01)
        self.sock.settimeout(max(0.1, deadline - time.monotonic()))
        self.read_until(b"(qemu)")

    def read_until(self, marker):
        text = b""
        while marker not in text:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise ConnectionError("QEMU's monitor closed")
            text += chunk
        return text

    def command(self, line):
        self.sock.sendall(line.encode() + b"\n")
        return self.read_until(b"(qemu)")


def loader_failure(records):
    """What the loader's own records say went wrong in a run, or None."""
    tags = [tag for tag, _ in records]
    for tag, reason in (("SE", "the loader could not follow the start record"),
                        ("TL", "the program was still running at the tick limit")):
        if tag in tags:
            return reason
    return None


def wait_for_record(records_file, tag, process, deadline):
    while time.monotonic() < deadline:
        if records_file.exists():
            found = [t for t, _ in parse_records(records_file.read_bytes())]
            if tag in found:
                return True
        if process.poll() is not None:
            return False
        time.sleep(0.005)
    return False


def stop(process):
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    process.wait()


# Seconds of the host's time: a whole run takes about 0.4 s.
PLAIN_BOOT_WAITS = {"glow": 0.8, "ended": 1.0, "again": 1.5}


def plain_boot(args, temp, monitor, process, deadline):
    m = Monitor(monitor, deadline)
    out = pathlib.Path(args.plain_boot)
    out.mkdir(parents=True, exist_ok=True)
    time.sleep(PLAIN_BOOT_WAITS["glow"])
    m.command("sendkey esc")
    time.sleep(PLAIN_BOOT_WAITS["ended"])
    for dump, key, wait in (("ended", "spc", "again"), ("again", None, None)):
        m.command(f"screendump {temp / 'screen.ppm'}")
        shutil.copyfile(temp / "screen.ppm", out / f"{dump}.ppm")
        if key:
            m.command(f"sendkey {key}")
            time.sleep(PLAIN_BOOT_WAITS[wait])
    if process.poll() is not None:
        raise RuntimeError("QEMU ended by itself")
    stop(process)
    return 0


def run(args):
    with tempfile.TemporaryDirectory(prefix="intro-qemu-") as temp:
        temp = pathlib.Path(temp)
        if "," in str(temp):
            print(f"run_intro: QEMU cannot take the path {temp} (a comma)", file=sys.stderr)
            return 1
        monitor = temp / "monitor.sock"
        records_file = temp / "records.bin"
        log = (temp / "qemu.log").open("wb")
        process = subprocess.Popen(qemu_command(args, temp, monitor), stdin=subprocess.DEVNULL,
                                   stdout=log, stderr=log, start_new_session=True)
        deadline = time.monotonic() + args.time_limit
        try:
            if args.plain_boot:
                return plain_boot(args, temp, monitor, process, deadline)
            if args.screendump:
                if not wait_for_record(records_file, "FZ", process, deadline):
                    raise RuntimeError("the run did not stop at its F tick")
                dump = temp / "screen.ppm"
                Monitor(monitor, deadline).command(f"screendump {dump}")
                shutil.copyfile(dump, args.screendump)
                stop(process)
            elif args.sendkey:
                if not wait_for_record(records_file, "RB", process, deadline):
                    raise RuntimeError("the program did not start")
                time.sleep(args.key_delay)
                m = Monitor(monitor, deadline)
                for key in args.sendkey:
                    m.command(f"sendkey {key}")
            process.wait(timeout=max(0.0, deadline - time.monotonic()))
        except subprocess.TimeoutExpired:
            stop(process)
            hint = "" if records_file.exists() and records_file.stat().st_size else (
                " (no records: an image without the test mode?)")
            print(f"run_intro: QEMU still running after {args.time_limit} s; stopped{hint}",
                  file=sys.stderr)
            return 1
        except (RuntimeError, OSError) as error:
            stop(process)
            print(f"run_intro: {error}; QEMU: {(temp / 'qemu.log').read_text().strip()[:200]}",
                  file=sys.stderr)
            return 1
        finally:
            log.close()

        records = parse_records(records_file.read_bytes()) if records_file.exists() else []
        failure = loader_failure(records)
        if failure:
            print(f"run_intro: {failure}", file=sys.stderr)
            return 1
        states = [payload for tag, payload in records if tag == "RB"]
        out = pathlib.Path(args.out)
        out.mkdir(parents=True, exist_ok=True)
        if states:
            (out / "BEFORE.BIN").write_bytes(states[0])
        if args.screendump:
            frozen = [i for i, (tag, _) in enumerate(records) if tag == "FZ"]
            if not frozen or frozen[0] == 0 or records[frozen[0] - 1][0] != "RB":
                print("run_intro: no state where the run stopped", file=sys.stderr)
                return 1
            (out / "FROZEN.BIN").write_bytes(records[frozen[0] - 1][1])
            return 0
        status = [payload for tag, payload in records if tag == "ES"]
        if len(states) != 3 or len(status) != 1:
            log_text = (temp / "qemu.log").read_text().strip()[:200]
            print(f"run_intro: QEMU (status {process.returncode}) left {len(states)} state "
                  f"records and {len(status)} end records; {log_text}", file=sys.stderr)
            return 1
        (out / "AFTER.BIN").write_bytes(states[1])
        (out / "STATUS_LINE.BIN").write_bytes(states[2])
        (out / "STATUS.TXT").write_text(f"{status[0]}\n")
        shutil.copyfile(temp / "output.txt", out / "OUT.TXT")
        (out / "UNKNOWN.TXT").write_text(
            "".join(f"{payload:02X}\n" for tag, payload in records if tag == "BF"))
        return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--image", required=True, help="INTRO.IMG to boot")
    parser.add_argument("--out", help="folder for the results (not with --plain-boot)")
    parser.add_argument("--time-limit", type=float, default=30, help="seconds before QEMU is stopped")
    parser.add_argument("--qemu", default="qemu-system-i386", help="the QEMU executable")
    parser.add_argument("--start", help="the start record (not with --plain-boot)")
    parser.add_argument("--screendump", help="PPM file of the screen at the record's freeze tick")
    parser.add_argument("--sendkey", action="append", help="a key for QEMU's monitor (repeatable)")
    parser.add_argument("--plain-boot", help="folder for the screens of a boot without a start")
    parser.add_argument("--key-delay", type=float, default=0.2,
                        help="seconds from the program's start to the monitor's keys")
    args = parser.parse_args()
    if not args.out and not args.plain_boot:
        parser.error("--out or --plain-boot is needed")
    if bool(args.start) == bool(args.plain_boot):
        parser.error("--start or --plain-boot is needed, not both")
    for path in (args.image, args.start):
        if path and not os.path.isfile(path):
            parser.error(f"no such file: {path}")
    # QEMU's options take a comma as a separator; nothing here may carry one.
    if any("," in os.path.abspath(path) for path in (args.image, args.start) if path):
        parser.error("no commas in the paths of the image and the start record")
    if shutil.which(args.qemu) is None:
        print(f"run_intro: {args.qemu} not found", file=sys.stderr)
        return 1
    args.image = os.path.abspath(args.image)
    if args.start:
        args.start = os.path.abspath(args.start)
    return run(args)


if __name__ == "__main__":
    sys.exit(main())
