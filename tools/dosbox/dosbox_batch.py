"""One headless DOSBox session: a folder of DOS files as drive C, a batch file run in it, and the
files it leaves copied out. Shared by the runners of the INTRO.COM tests.

Usage: dosbox_batch.py -h
  Runs nothing itself: run_intro.py and snapshot_program.py import run_batch from it."""

import os
import pathlib
import shutil
import signal
import subprocess
import sys
import tempfile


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


def run_batch(name, files, batch_lines, results, out, dosbox, cycles, time_limit):
    """Copies `files` ({DOS name: host path}) to drive C, runs `batch_lines` as RUN.BAT and copies
    the `results` it wrote to the folder `out`. 0 when all of them came, else 1 with a line on
    standard error that starts with `name`."""
    with tempfile.TemporaryDirectory(prefix="intro-dosbox-") as temp:
        temp = pathlib.Path(temp)
        drive = temp / "drive"
        home = temp / "home"
        drive.mkdir()
        home.mkdir()
        for dos_name, source in files.items():
            shutil.copyfile(source, drive / dos_name)
        (drive / "RUN.BAT").write_bytes(("\r\n".join(batch_lines) + "\r\n").encode("ascii"))
        conf = temp / "dosbox.conf"
        conf.write_text(config(drive, cycles))

        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HOME=str(home))
        log = (temp / "dosbox.log").open("wb")
        process = subprocess.Popen([dosbox, "-conf", str(conf)], env=env, cwd=temp,
                                   stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                   start_new_session=True)
        try:
            process.wait(timeout=time_limit)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
            print(f"{name}: DOSBox still running after {time_limit} s; stopped", file=sys.stderr)
            return 1
        finally:
            log.close()

        out = pathlib.Path(out)
        out.mkdir(parents=True, exist_ok=True)
        missing = []
        for result in results:
            if (drive / result).exists():
                shutil.copyfile(drive / result, out / result)
            else:
                missing.append(result)
        if missing:
            print(f"{name}: DOSBox (status {process.returncode}) left no {', '.join(missing)}",
                  file=sys.stderr)
            return 1
        return 0


if __name__ == "__main__":
    if sys.argv[1:] in (["-h"], ["--help"]):
        print(__doc__)
        sys.exit(0)
    sys.exit("dosbox_batch.py runs nothing itself (see dosbox_batch.py -h)")
