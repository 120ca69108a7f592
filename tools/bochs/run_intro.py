#!/usr/bin/env python3
"""Boots INTRO.IMG once in Bochs, headless, from a scenario's start, and keeps what it left.

The image is one built with the loader's test mode (the QEMU tests' build/tests/pc/qemu/INTRO.IMG).
Bochs has no fw_cfg, so the start record (--start, as for tools/qemu/run_intro.py) goes in the
first sector of a second floppy, after the test mode's signature; the loader sends its records out
of the first serial port, which Bochs writes to a file, and ends Bochs through its shutdown port.
Bochs runs with its own BIOS and the LGPL VGA BIOS, a fixed clock of as many instructions a second
as QEMU's -icount shift=9 (so a tick comes at the same count of instructions), and no display
(the VNC display library, waiting for no viewer). The results go to --out as the QEMU runner
writes them: BEFORE.BIN, AFTER.BIN, STATUS_LINE.BIN, STATUS.TXT, OUT.TXT (what the program wrote
to standard output, from the port E9h hack) and UNKNOWN.TXT.

Exit status: 0 when the run came to its end, 1 when it did not (time limit, Bochs failed, no
result), 2 for bad arguments; a one-line reason goes to standard error.
"""

import argparse
import importlib.util
import os
import pathlib
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = pathlib.Path(__file__).resolve().parent
SIGNATURE = b"INTRO START RECORD"
FLOPPY_BYTES = 1474560
INSTRUCTIONS_PER_SECOND = 1953125  # 512 ns each, as QEMU's -icount shift=9
RFB_ATTEMPTS = 5
BIOS = "/usr/share/bochs/BIOS-bochs-latest"
VGA_BIOS = "/usr/share/vgabios/vgabios.bin"


def qemu_runner():
    found = importlib.util.spec_from_file_location("qemu_run_intro",
                                                   HERE.parent / "qemu" / "run_intro.py")
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def config(args, temp):
    return "\n".join([
        "megs: 16",
        f"romimage: file={args.bios}",
        f"vgaromimage: file={args.vga_bios}",
        f"floppya: 1_44={args.image}, status=inserted, write_protected=1",
        f"floppyb: 1_44={temp / 'start.img'}, status=inserted, write_protected=1",
        "boot: floppy",
        "floppy_bootsig_check: disabled=0",
        f"cpu: count=1, ips={INSTRUCTIONS_PER_SECOND}, reset_on_triple_fault=0",
        "clock: sync=none, time0=946684800",
        'display_library: rfb, options="timeout=0"',
        f"com1: enabled=1, mode=file, dev={temp / 'records.bin'}",
        "port_e9_hack: enabled=1",
        "mouse: enabled=0",
        # No sound: the PC speaker would open the host's sound device.
        "speaker: enabled=0",
        "sound: waveoutdrv=dummy, waveindrv=dummy, midioutdrv=dummy",
        f"log: {temp / 'bochs.log'}",
        "panic: action=fatal", "error: action=report", "info: action=report",
        "debug: action=ignore",
        "",
    ])


def stop(process):
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    process.wait()


def boot_once(args, temp, records_of):
    """Bochs from its start to the loader's last record: the records, or None past the time
    limit."""
    # Debian's Bochs has its debugger built in, which stops before the first instruction.
    (temp / "debugger.txt").write_text("continue\n")
    for leftover in ("records.bin", "output.txt", "bochs.log"):
        (temp / leftover).unlink(missing_ok=True)
    output = (temp / "output.txt").open("wb")
    process = subprocess.Popen([args.bochs, "-q", "-f", str(temp / "bochsrc"), "-rc",
                                str(temp / "debugger.txt")],
                               stdin=subprocess.DEVNULL, stdout=output,
                               stderr=subprocess.DEVNULL, start_new_session=True, cwd=temp)
    deadline = time.monotonic() + args.time_limit
    records = []
    try:
        while True:
            if (temp / "records.bin").exists():
                records = records_of((temp / "records.bin").read_bytes())
            tags = [tag for tag, _ in records]
            if tags.count("RB") >= 3 or "SE" in tags or "TL" in tags:
                return records
            if process.poll() is not None:
                time.sleep(0.05)
                if (temp / "records.bin").exists():
                    records = records_of((temp / "records.bin").read_bytes())
                return records
            if time.monotonic() > deadline:
                print(f"run_intro: Bochs still running after {args.time_limit} s; stopped "
                      f"({len(records)} records)", file=sys.stderr)
                return None
            time.sleep(0.02)
    finally:
        stop(process)
        output.close()


def run(args):
    runner = qemu_runner()
    records_of = runner.parse_records
    with tempfile.TemporaryDirectory(prefix="intro-bochs-") as temp:
        temp = pathlib.Path(temp)
        start = pathlib.Path(args.start).read_bytes()
        if len(SIGNATURE) + len(start) > 512:
            print("run_intro: the start record does not fit in a sector", file=sys.stderr)
            return 1
        (temp / "start.img").write_bytes((SIGNATURE + start).ljust(FLOPPY_BYTES, b"\0"))
        (temp / "bochsrc").write_text(config(args, temp))
        # Its display is a VNC server on the first free port from 5900 to 5949; where other
        # programs hold them all for a moment, Bochs stops at once, and the boot is tried again.
        for _ in range(RFB_ATTEMPTS):
            records = boot_once(args, temp, records_of)
            if records is None:
                return 1
            log = temp / "bochs.log"
            said = log.read_text(errors="replace") if log.exists() else ""
            if records or "RFB could not bind" not in said:
                break
            time.sleep(random.uniform(0.2, 1.0))
        failure = runner.loader_failure(records)
        if failure:
            print(f"run_intro: {failure}", file=sys.stderr)
            return 1
        states = [payload for tag, payload in records if tag == "RB"]
        status = [payload for tag, payload in records if tag == "ES"]
        if len(states) != 3 or len(status) != 1:
            log = (temp / "bochs.log").read_text(errors="replace") if (
                temp / "bochs.log").exists() else ""
            last = [line for line in log.splitlines() if "PANIC" in line or "ERROR" in line][-1:]
            print(f"run_intro: Bochs left {len(states)} state records and {len(status)} end "
                  f"records; {' '.join(last)[:200]}", file=sys.stderr)
            return 1
        out = pathlib.Path(args.out)
        out.mkdir(parents=True, exist_ok=True)
        (out / "BEFORE.BIN").write_bytes(states[0])
        (out / "AFTER.BIN").write_bytes(states[1])
        (out / "STATUS_LINE.BIN").write_bytes(states[2])
        (out / "STATUS.TXT").write_text(f"{status[0]}\n")
        # Bochs's banner and its debugger's first line come ahead of what the guest writes at
        # E9h, the debugger's line at the shutdown after it.
        text = (temp / "output.txt").read_bytes()
        first = text.find(b"(0) [")
        begin = text.find(b"\n", first) + 1 if first >= 0 else 0
        end = text.rfind(b"(0).[")
        (out / "OUT.TXT").write_bytes(text[begin:end if end >= begin else len(text)])
        (out / "UNKNOWN.TXT").write_text(
            "".join(f"{payload:02X}\n" for tag, payload in records if tag == "BF"))
        return 0


def main():
    parser = argparse.ArgumentParser(prog="run_intro.py", description=__doc__.splitlines()[0])
    parser.add_argument("--image", required=True, help="INTRO.IMG with the loader's test mode")
    parser.add_argument("--start", required=True, help="the start record")
    parser.add_argument("--out", required=True, help="folder for the results")
    parser.add_argument("--time-limit", type=float, default=60,
                        help="seconds before Bochs is stopped")
    parser.add_argument("--bochs", default="bochs", help="the Bochs executable")
    parser.add_argument("--bios", default=BIOS, help="Bochs's BIOS image")
    parser.add_argument("--vga-bios", default=VGA_BIOS, help="the VGA BIOS image")
    args = parser.parse_args()
    for path in (args.image, args.start, args.bios, args.vga_bios):
        if not os.path.isfile(path):
            parser.error(f"no such file: {path}")
    if shutil.which(args.bochs) is None:
        print(f"run_intro: {args.bochs} not found", file=sys.stderr)
        return 1
    args.image = os.path.abspath(args.image)
    args.start = os.path.abspath(args.start)
    return run(args)


if __name__ == "__main__":
    sys.exit(main())
