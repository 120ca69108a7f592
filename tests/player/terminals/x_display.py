"""A virtual X server of a test's own, and screenshots of it read from xwd's dump format.

The tests in other languages use it as a program:
  x_display.py serve WIDTH HEIGHT   starts a server, writes its display (":N") or why it could
                                    not start as one line, and stops it when standard input ends
  x_display.py shot DISPLAY [WINDOW]  the screen, or the window of that id, as a binary PPM
"""

import ctypes
import os
import select
import signal
import struct
import subprocess
import sys
import time


def die_with_parent():
    """For preexec_fn: the child is killed when the test that started it dies, however it dies."""
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


class XServer:
    """Xvfb on a display number it picks itself (-displayfd), so that servers started side by side,
    from this run or another, never reach for the same one."""

    def __init__(self, width, height, timeout=15):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (width, height),
             "-nolisten", "tcp", "-noreset", "+extension", "GLX"],
            pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.PIPE, start_new_session=True, preexec_fn=die_with_parent)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + timeout
        try:
            while not number.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([read_end], [], [], left)[0]:
                    raise RuntimeError("Xvfb gave no display number in %d s" % timeout)
                chunk = os.read(read_end, 16)
                if not chunk:
                    raise RuntimeError("Xvfb ended: " + self._stderr())
                number += chunk
        except BaseException:
            self.stop()
            raise
        finally:
            os.close(read_end)
        self.display = ":" + number.decode().strip()

    def _stderr(self):
        self.process.kill()
        self.process.wait()
        lines = self.process.stderr.read().decode(errors="replace").strip().splitlines()
        return lines[-1] if lines else "no message"

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stderr.close()


class Screenshot:
    """The whole screen as xwd dumps it (ZPixmap, 24 or 32 bits a pixel, TrueColor)."""

    def __init__(self, dump):
        fields = struct.unpack(">25I", dump[:100])
        header_size, version, pixmap_format = fields[0], fields[1], fields[2]
        if version != 7 or pixmap_format != 2:
            raise ValueError("not a ZPixmap xwd dump")
        self.width, self.height = fields[4], fields[5]
        byte_order, bits_per_pixel, self.stride = fields[7], fields[11], fields[12]
        masks = fields[13 + 1:13 + 4]
        if bits_per_pixel not in (24, 32) or masks != (0xFF0000, 0xFF00, 0xFF):
            raise ValueError("an xwd dump of %d bits a pixel, masks %s" % (bits_per_pixel, masks))
        colours = fields[19]
        start = header_size + 12 * colours
        self.pixels = dump[start:start + self.stride * self.height]
        self.little = byte_order == 0
        self.step = bits_per_pixel // 8

    def __eq__(self, other):
        return isinstance(other, Screenshot) and self.pixels == other.pixels

    def at(self, x, y):
        """(red, green, blue) of the pixel at x, y."""
        i = y * self.stride + self.step * x
        if self.little:
            return self.pixels[i + 2], self.pixels[i + 1], self.pixels[i]
        return tuple(self.pixels[i + self.step - 3:i + self.step])

    def find(self, colour):
        """(x, y) of the first pixel of exactly `colour`, scanning rows from the top; None."""
        red, green, blue = colour
        pattern = bytes((blue, green, red)) if self.little else bytes((red, green, blue))
        for y in range(self.height):
            row = self.pixels[y * self.stride:y * self.stride + self.step * self.width]
            i = row.find(pattern)
            while i >= 0:
                if i % self.step == (0 if self.little else self.step - 3):
                    return i // self.step, y
                i = row.find(pattern, i + 1)
        return None

    def region(self, x, y, width, height):
        return [self.at(x + i, y + j) for j in range(height) for i in range(width)]

    def rgb(self):
        """Every pixel as red, green, blue bytes, row after row."""
        red, green, blue = (2, 1, 0) if self.little else (self.step - 3, self.step - 2, self.step - 1)
        line = 3 * self.width
        out = bytearray(line * self.height)
        for y in range(self.height):
            row = self.pixels[y * self.stride:y * self.stride + self.step * self.width]
            for channel, at in enumerate((red, green, blue)):
                out[y * line + channel:(y + 1) * line:3] = row[at::self.step]
        return bytes(out)


def take_screenshot(display, timeout=10, window=None):
    """The whole screen, or only the window of id `window`."""
    which = ["-root"] if window is None else ["-id", str(window)]
    result = subprocess.run(["xwd", *which, "-silent", "-display", display],
                            capture_output=True, timeout=timeout)
    if result.returncode != 0:
        raise RuntimeError("xwd failed: " + result.stderr.decode(errors="replace").strip())
    return Screenshot(result.stdout)


def serve(width, height):
    try:
        server = XServer(width, height)
    except FileNotFoundError:
        print("Xvfb is not installed (Debian package xvfb)", flush=True)
        return 1
    except RuntimeError as failure:
        print(failure, flush=True)
        return 1
    try:
        print(server.display, flush=True)
        sys.stdin.buffer.read()  # until the test closes it, or ends
    finally:
        server.stop()
    return 0


def shot(display, window):
    try:
        screenshot = take_screenshot(display, window=window)
    except FileNotFoundError:
        print("x_display: xwd is not installed (Debian package x11-apps)", file=sys.stderr)
        return 1
    except (RuntimeError, ValueError, subprocess.TimeoutExpired) as failure:
        print("x_display: %s" % failure, file=sys.stderr)
        return 1
    sys.stdout.buffer.write(b"P6\n%d %d\n255\n" % (screenshot.width, screenshot.height))
    sys.stdout.buffer.write(screenshot.rgb())
    return 0


def main(arguments):
    if len(arguments) == 3 and arguments[0] == "serve":
        return serve(int(arguments[1]), int(arguments[2]))
    if len(arguments) in (2, 3) and arguments[0] == "shot":
        return shot(arguments[1], int(arguments[2]) if len(arguments) == 3 else None)
    print(__doc__.split("\n\n", 1)[1], file=sys.stderr, end="")
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
