"""One terminal emulator on an X server of its own, with inside_terminal.py running in it: the
case sends it commands, takes screenshots and finds the cells on them."""

import os
import pwd
import shlex
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

from inside_terminal import MARK_BOTTOM_RIGHT, MARK_TOP_LEFT, SWATCH_ROW
from x_display import XServer, die_with_parent, take_screenshot

SCREEN_SIZE = (1280, 800)
CUBE = (0, 95, 135, 175, 215, 255)


def colour_256(index):
    """The colour of index 16-255 as xterm defines it."""
    if index >= 232:
        level = 8 + 10 * (index - 232)
        return (level, level, level)
    index -= 16
    return (CUBE[index // 36], CUBE[index // 6 % 6], CUBE[index % 6])


class CannotStart(Exception):
    pass


class TerminalSession:
    def __init__(self, terminal, start_timeout=30):
        self.terminal = terminal
        self.home = tempfile.mkdtemp(prefix="dosintro-%s-" % terminal.name)
        self.server = None
        self.process = None
        self.connection = None
        self.replies = None
        self.geometry = None  # x, y of the top-left cell, cell width and height
        try:
            self._start(start_timeout)
        except BaseException:
            self.close()
            raise

    def _start(self, timeout):
        try:
            self.server = XServer(*SCREEN_SIZE)
        except RuntimeError as failure:
            raise CannotStart(str(failure))
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        path = os.path.join(self.home, "control")
        listener.bind(path)
        listener.listen(1)
        runtime = os.path.join(self.home, "runtime")
        os.mkdir(runtime, 0o700)
        user = {}
        if self.terminal.user and os.geteuid() == 0:
            entry = pwd.getpwnam(self.terminal.user)
            for owned in (self.home, path, runtime):
                os.chown(owned, entry.pw_uid, entry.pw_gid)
            user = {"user": entry.pw_uid, "group": entry.pw_gid, "extra_groups": []}
        environment = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.home,
            "DISPLAY": self.server.display, "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8",
            "SHELL": "/bin/sh", "USER": self.terminal.user or os.environ.get("USER", "root"),
            "XDG_RUNTIME_DIR": runtime, "XDG_CONFIG_HOME": os.path.join(self.home, "config"),
            "SCREENDIR": os.path.join(self.home, "screens"),
        }
        environment.update(self.terminal.environment)
        # Another user may not reach this Python; the system's has all the driver needs.
        python = "/usr/bin/python3" if user else sys.executable
        driver = [python, os.path.join(os.path.dirname(__file__), "inside_terminal.py"), path]
        self.log = open(os.path.join(self.home, "terminal.log"), "w+")
        try:
            self.process = subprocess.Popen(
                self.terminal.command(driver, self.home), env=environment, cwd=self.home,
                stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT,
                start_new_session=True, preexec_fn=die_with_parent, **user)
        except OSError as failure:
            raise CannotStart(str(failure))
        listener.settimeout(0.2)
        deadline = time.monotonic() + timeout
        try:
            while self.connection is None:
                try:
                    self.connection, _ = listener.accept()
                except socket.timeout:
                    if self.process.poll() is not None or time.monotonic() > deadline:
                        raise CannotStart(self._why_not("did not run its command in %d s" %
                                                        timeout))
        finally:
            listener.close()
        self.replies = self.connection.makefile("r")
        self.started = self.reply(10)

    def _why_not(self, what):
        status = self.process.poll()
        self.log.seek(0)
        lines = [l.strip() for l in self.log.read().splitlines() if l.strip()]
        said = (": " + lines[-1][:200]) if lines else ""
        if status is not None:
            return "exited with status %d%s" % (status, said)
        return what + said

    def send(self, *words):
        self.connection.sendall((shlex.join(words) + "\n").encode())

    def reply(self, timeout=30):
        self.connection.settimeout(timeout)
        try:
            line = self.replies.readline()
        except socket.timeout:
            raise AssertionError("no reply from inside the terminal in %d s" % timeout)
        if not line:
            raise AssertionError(self._why_not("the command inside the terminal ended"))
        return line.strip()

    def ask(self, *words, timeout=30):
        self.send(*words)
        return self.reply(timeout)

    # --- Screenshots.
    def screenshot(self):
        return take_screenshot(self.server.display)

    def settled_screenshot(self, timeout=5, interval=0.1):
        """The screen once two screenshots in a row are the same."""
        deadline = time.monotonic() + timeout
        last = self.screenshot()
        while time.monotonic() < deadline:
            time.sleep(interval)
            shot = self.screenshot()
            if shot == last:
                return shot
            last = shot
        raise AssertionError("the screen did not settle in %d s" % timeout)

    def calibrate(self, timeout=15):
        """Finds the cells from the two marks; returns the first settled screenshot with them.
        A window that is sized after it starts (foot in cage) may lose the marks to the resize:
        they are drawn again until they line up."""
        self.ask("calibrate")
        deadline = time.monotonic() + timeout
        while True:
            shot = self.settled_screenshot()
            top_left_colour, bottom_right_colour = self.terminal.marks or (
                colour_256(MARK_TOP_LEFT), colour_256(MARK_BOTTOM_RIGHT))
            top_left = shot.find(top_left_colour)
            bottom_right = shot.find(bottom_right_colour)
            if top_left and bottom_right:
                x, y = top_left
                width = height = 0
                while shot.at(x + width, y) == top_left_colour:
                    width += 1
                while shot.at(x, y + height) == top_left_colour:
                    height += 1
                if (bottom_right[0] - x) == 79 * width and (bottom_right[1] - y) == 24 * height:
                    self.geometry = (x, y, width, height)
                    return shot
                if time.monotonic() > deadline:
                    raise AssertionError("cells of %dx%d from %d,%d do not reach the mark at %s"
                                         % (width, height, x, y, bottom_right))
                self.ask("calibrate")
            elif time.monotonic() > deadline:
                raise AssertionError("the calibration marks are not on the screen")
            time.sleep(0.2)

    def cell(self, shot, row, column):
        """The pixels of one cell, row by row."""
        x, y, width, height = self.geometry
        return shot.region(x + column * width, y + row * height, width, height)

    def interior(self, shot, row, column):
        """The pixels of one cell but its outermost ones, which a neighbour's antialiased glyph
        may reach into (mlterm draws block glyphs from the font, a pixel beyond their cell)."""
        x, y, width, height = self.geometry
        return shot.region(x + column * width + 1, y + row * height + 1, width - 2, height - 2)

    def centre(self, shot, row, column):
        x, y, width, height = self.geometry
        return shot.at(x + column * width + width // 2, y + row * height + height // 2)

    def swatches(self, shot):
        return [self.centre(shot, SWATCH_ROW, 2 * index) for index in range(16)]

    # --- Input.
    def type_line(self, text):
        """Types `text` and Enter on the keyboard of the X server, into the terminal's window."""
        x, y, width, height = self.geometry
        environment = dict(os.environ, DISPLAY=self.server.display)
        for command in (["mousemove", "--sync", str(x + 40 * width), str(y + 12 * height)],
                        ["type", "--delay", "30", text], ["key", "Return"]):
            subprocess.run(["xdotool"] + command, env=environment, check=True, timeout=20,
                           capture_output=True)

    def close(self):
        if self.connection is not None:
            try:
                self.send("quit")
            except OSError:
                pass
            self.connection.close()
        if self.process is not None and self.process.poll() is None:
            try:
                os.killpg(self.process.pid, signal.SIGTERM)
                self.process.wait(5)
            except (ProcessLookupError, subprocess.TimeoutExpired):
                try:
                    os.killpg(self.process.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                self.process.wait()
        if self.server is not None:
            self.server.stop()
        if hasattr(self, "log"):
            self.log.close()
        shutil.rmtree(self.home, ignore_errors=True)
