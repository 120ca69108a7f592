#!/usr/bin/env python3
"""Prints what the glow costs the Linux console in each drawing mode: the player's processor time
per second of glow, in its own code and in the kernel (which draws what it writes), on the VGA text
console and on the bochs-drm framebuffer, in Debian's kernel under QEMU (TCG, a clock of
instructions, so the figures say how the costs compare, not what a real machine spends).

  console_figures.py BUILD_FOLDER [GLOW_SECONDS]
"""

import pathlib
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
MODES = ("console", "palette", "256")


def main():
    if len(sys.argv) < 2 or sys.argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        return 0 if len(sys.argv) > 1 else 2
    build = pathlib.Path(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 20
    kernel = sorted(pathlib.Path("/boot").glob("vmlinuz-*"))[-1]
    initramfs = build / "tests/player/console/initramfs.cpio"
    steps = []
    for mode in MODES:
        steps += [f"start linux --colors {mode}", "sleep 1", "cpu", f"sleep {seconds}", "cpu",
                  "signal 15", "wait"]
    print(f"processor time of the player per second of glow, over {seconds:.0f} s "
          "(user + kernel, ms)")
    for console in ("vga", "framebuffer"):
        with tempfile.TemporaryDirectory(prefix="intro-console-figures-") as out:
            subprocess.run([sys.executable, str(HERE / "run_console.py"), "--kernel", str(kernel),
                            "--initramfs", str(initramfs), "--console", console, "--out", out,
                            "--time-limit", str(60 + 4 * seconds), *steps], check=True)
            replies = (pathlib.Path(out) / "replies.txt").read_text().splitlines()
        figures = []
        for i, mode in enumerate(MODES):
            first, last = (replies[7 * i + k].split() for k in (2, 4))
            ticks = int(last[4])
            user = (int(last[2]) - int(first[2])) / ticks / seconds * 1000
            kernel_time = (int(last[3]) - int(first[3])) / ticks / seconds * 1000
            figures.append(f"{mode} {user:.1f} + {kernel_time:.1f}")
        print(f"{console:12} " + "; ".join(figures))
    return 0


if __name__ == "__main__":
    sys.exit(main())
