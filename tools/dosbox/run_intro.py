#!/usr/bin/env python3
"""Runs INTRO.COM once in DOSBox, headless, from a scenario's start, and keeps what it left.

The batch file in DOSBox runs SETUP.COM with the scenario's arguments (the start display, keys
typed ahead, and keys or Ctrl-Breaks to come at given timer ticks), READBACK.COM BEFORE.BIN, then
INTRO.COM with standard output to OUT.TXT, records its exit status in STATUS.TXT, and runs
READBACK.COM AFTER.BIN. Those four files are copied to --out.

Exit status: 0 when the run came to its end, 1 when it did not (time limit, DOSBox failed, no
result), 2 for bad arguments; a one-line reason goes to standard error.
"""

import argparse
import os
import pathlib
import shutil
import signal
import subprocess
import sys
import tempfile

RESULTS = ["BEFORE.BIN", "OUT.TXT", "STATUS.TXT", "AFTER.BIN"]


def batch_file(setup_args):
    lines = [
        "@echo off",
        f"SETUP.COM {setup_args}".rstrip(),
        "READBACK.COM BEFORE.BIN",
        "INTRO.COM > OUT.TXT",
    ]
    # ERRORLEVEL n holds for every status of n or more: test from the top down.
    for status in range(255, -1, -1):
        lines.append(f"if errorlevel {status} goto s{status}")
    for status in range(256):
        lines += [f":s{status}", f"echo {status}> STATUS.TXT", "goto done"]
    lines += [":done", "READBACK.COM AFTER.BIN", "exit"]
    return "\r\n".join(lines) + "\r\n"


def config(drive, cycles):
    return f"""[sdl]
fullscreen=false
output=surface
[dosbox]
machine=svga_s3
memsize=16
[render]
frameskip=0
[cpu]
core=normal
cputype=386
cycles=fixed {cycles}
[mixer]
nosound=true
[midi]
mpu401=none
[sblaster]
sbtype=none
[gus]
gus=false
[speaker]
pcspeaker=false
tandy=off
disney=false
[joystick]
joysticktype=none
[serial]
serial1=disabled
serial2=disabled
[dos]
keyboardlayout=none
[autoexec]
@echo off
mount c "{drive}"
c:
RUN.BAT
exit
"""


def run(args):
    with tempfile.TemporaryDirectory(prefix="intro-dosbox-") as temp:
        temp = pathlib.Path(temp)
        drive = temp / "drive"
        home = temp / "home"
        drive.mkdir()
        home.mkdir()
        for source, name in ((args.intro, "INTRO.COM"), (args.setup, "SETUP.COM"),
                             (args.readback, "READBACK.COM")):
            shutil.copyfile(source, drive / name)
        (drive / "RUN.BAT").write_bytes(batch_file(args.setup_args).encode("ascii"))
        conf = temp / "dosbox.conf"
        conf.write_text(config(drive, args.cycles))

        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HOME=str(home))
        log = (temp / "dosbox.log").open("wb")
        process = subprocess.Popen([args.dosbox, "-conf", str(conf)], env=env, cwd=temp,
                                   stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                   start_new_session=True)
        try:
            process.wait(timeout=args.time_limit)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
            print(f"run_intro: DOSBox still running after {args.time_limit} s; stopped",
                  file=sys.stderr)
            return 1
        finally:
            log.close()

        out = pathlib.Path(args.out)
        out.mkdir(parents=True, exist_ok=True)
        missing = []
        for name in RESULTS:
            if (drive / name).exists():
                shutil.copyfile(drive / name, out / name)
            else:
                missing.append(name)
        if missing:
            print(f"run_intro: DOSBox (status {process.returncode}) left no {', '.join(missing)}",
                  file=sys.stderr)
            return 1
        return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--intro", required=True, help="INTRO.COM to run")
    parser.add_argument("--setup", required=True, help="SETUP.COM of the DOSBox tests")
    parser.add_argument("--readback", required=True, help="READBACK.COM of the DOSBox tests")
    parser.add_argument("--out", required=True, help="folder for the results")
    parser.add_argument("--cycles", type=int, default=10000, help="DOSBox cycles=fixed N")
    parser.add_argument("--time-limit", type=float, default=60, help="seconds before DOSBox is stopped")
    parser.add_argument("--dosbox", default="dosbox", help="the DOSBox executable")
    parser.add_argument("setup_args", nargs="?", default="",
                        help='arguments of SETUP.COM, one string, e.g. "M3 A07 K011B"')
    args = parser.parse_args()
    for path in (args.intro, args.setup, args.readback):
        if not os.path.isfile(path):
            parser.error(f"no such file: {path}")
    if len(args.setup_args) > 120:
        parser.error("SETUP.COM's arguments do not fit in a DOS command line")
    if shutil.which(args.dosbox) is None:
        print(f"run_intro: {args.dosbox} not found", file=sys.stderr)
        return 1
    return run(args)


if __name__ == "__main__":
    sys.exit(main())
