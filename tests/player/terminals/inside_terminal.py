"""Runs inside the terminal under test, doing what the matrix case asks over a Unix socket, one
command a line: draw the calibration marks and swatches, run the player, read a typed line."""

import os
import shlex
import socket
import subprocess
import sys
import time

# Two 256-colour marks, at the top-left and bottom-right cells, tell the case where the cells are;
# colours that no terminal's first sixteen have.
MARK_TOP_LEFT = 208
MARK_BOTTOM_RIGHT = 39
SWATCH_ROW = 12  # cells 0-31 of this row: palette entries 0-15, two cells each


def tty_write(text):
    os.write(1, text.encode())


def stty():
    return subprocess.run(["stty", "-g"], capture_output=True, text=True).stdout.strip()


def swatches():
    out = "\x1b[%d;1H" % (SWATCH_ROW + 1)
    for index in range(16):
        out += "\x1b[%dm  " % ((40 + index) if index < 8 else (100 + index - 8))
    return out + "\x1b[0m"


def wait_for_size(columns, rows, timeout=10):
    """A window that a compositor sizes after the start (foot in cage) begins smaller."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        size = os.get_terminal_size(1)
        if size.columns >= columns and size.lines >= rows:
            return
        time.sleep(0.05)


def main():
    connection = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    connection.connect(sys.argv[1])
    commands = connection.makefile("r")

    def reply(text):
        connection.sendall((text + "\n").encode())

    reply("started %s" % os.environ.get("TERM", ""))
    for line in commands:
        words = shlex.split(line)
        if not words:
            continue
        if words[0] == "calibrate":
            wait_for_size(80, 25)
            tty_write("\x1b[0m\x1b[?25l\x1b[2J\x1b[H\x1b[48;5;%dm \x1b[25;80H\x1b[48;5;%dm \x1b[0m"
                      % (MARK_TOP_LEFT, MARK_BOTTOM_RIGHT) + swatches())
            reply("ok")
        elif words[0] == "clear":
            tty_write("\x1b[0m\x1b[2J\x1b[H\x1b[?25h")
            reply("ok")
        elif words[0] == "swatches":
            tty_write(swatches())
            reply("ok")
        elif words[0] == "move":
            tty_write("\x1b[%d;%dH" % (int(words[1]) + 1, int(words[2]) + 1))
            reply("ok")
        elif words[0] in ("run", "run-to"):
            # run-to FILE ...: its standard error into FILE
            before = stty()
            errors = open(words[1], "w") if words[0] == "run-to" else None
            argv = words[2:] if errors else words[1:]
            try:
                player = subprocess.Popen(argv, stderr=errors)
            except OSError as failure:
                reply("failed %s" % failure)
                continue
            finally:
                if errors:
                    errors.close()
            reply("pid %d" % player.pid)
            status = player.wait()
            reply("exit %d %s" % (status, "same" if stty() == before else "changed"))
        elif words[0] == "read":
            typed = sys.stdin.readline().rstrip("\n")
            result = subprocess.run(["sh", "-c", typed], capture_output=True, text=True)
            reply("ran " + result.stdout.strip())
        elif words[0] == "quit":
            reply("bye")
            return


if __name__ == "__main__":
    main()
