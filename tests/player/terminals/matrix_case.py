"""One case of the terminal matrix: the intro played in a real terminal emulator under Xvfb, in one
drawing mode, checked on screenshots.

    matrix_case.py TERMINAL MODE
    matrix_case.py --list      # every case: terminal, mode, processors, the programs it needs

INTRO and COLOUR_STATES name the player and the helper that works out on the emulated PC alone
the colours of every frame. Prints one line per check; the first failure ends the case with
status 1, and a terminal that cannot start says so in one line.
"""

import json
import os
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))

from inside_terminal import SWATCH_ROW
from terminal_kinds import TERMINALS
from terminal_session import CannotStart, TerminalSession


def program(variable, default):
    """The program a variable names; a path made absolute, since the terminal starts it from a
    folder of its own."""
    name = os.environ.get(variable, default)
    return os.path.abspath(name) if os.sep in name else name


INTRO = program("INTRO", "dosintro")
COLOUR_STATES = program("COLOUR_STATES", "colour_states")

# An emulated processor at half speed: the fade-in over 0.76 s, a glow frame every 82 ms, time
# enough to stop the player in either.
SPEED = 0.5
ESC_AFTER = 2.0  # emulated seconds, which the emulated clock keeps as the host's
FADE_IN_END = 0.39 / SPEED  # the fade-in's 21 levels of 18.2 ms
FULL_BLOCK, SPACE = 0xDB, 0x20
# Antialiased text: the strongest pixel of a line of text may fall short of the colour itself.
TEXT_TOLERANCE = 24
TOOLS = ("Xvfb", "xwd", "xdotool")  # the X server, its screenshots, its keyboard
CASE_SECONDS = 120  # the whole case, whatever hangs; ctest's own limit is longer


class CaseFailed(Exception):
    pass


def out_of_time(number, frame):
    raise CaseFailed("the case took more than %d s" % CASE_SECONDS)


def check(condition, what):
    if not condition:
        raise CaseFailed(what)


# write(2) by machine, as /proc/PID/syscall names it.
WRITE_CALL = {"x86_64": "1", "aarch64": "64", "i686": "4", "armv7l": "4"}[os.uname().machine]


def stopped_in_a_write(pid):
    """Whether `pid`, sent SIGSTOP, has stopped, and did so in a write()."""
    for attempt in range(200):
        with open("/proc/%d/stat" % pid) as f:
            state = f.read().rsplit(")", 1)[1].split()[0]
        if state == "T":
            with open("/proc/%d/syscall" % pid) as f:
                return f.read().split()[0] == WRITE_CALL
        time.sleep(0.001)
    raise CaseFailed("the player did not stop")


def colour_states(mode, speed, esc_after, last_frame=None):
    out = subprocess.run([COLOUR_STATES, str(speed), str(esc_after), mode] +
                         ([last_frame] if last_frame else []), capture_output=True,
                         text=True, check=True, timeout=60).stdout
    states = json.loads(out)
    for frame in states["frames"]:
        frame["colours"] = [tuple(c) for c in frame["colours"]]
    states["closing_colours"] = [tuple(c) for c in states["closing_colours"]]
    return states


def first_cell(cells, character, foreground):
    for index, (glyph, fg, _) in enumerate(cells):
        if glyph == character and fg == foreground:
            return divmod(index, 80)
    raise CaseFailed("no cell %02xh in colour %d in the picture" % (character, foreground))


def uniform(pixels):
    return len(set(pixels)) == 1


def distance(a, b):
    return max(abs(x - y) for x, y in zip(a, b))


class Case:
    def __init__(self, session, mode, expected_mode):
        self.session = session
        self.mode = mode
        self.expected_mode = expected_mode
        # The mode of the last frame, which stays on the screen.
        self.last_mode = expected_mode
        if expected_mode == "palette" and session.terminal.last_frame:
            self.last_mode = session.terminal.last_frame
        self.states = self.colour_states(SPEED, ESC_AFTER)
        self.held_for = 0.0  # how long the player has been held, in seconds
        picture = self.states["picture"]
        self.blue = first_cell(picture, FULL_BLOCK, 1)
        self.grey = first_cell(picture, FULL_BLOCK, 8)

    def colour_states(self, speed, esc_after):
        return colour_states(self.expected_mode, speed, esc_after, self.last_mode)

    def say(self, text):
        print("%s %s: %s" % (self.session.terminal.name, self.mode, text), flush=True)

    def held(self, pid):
        """A screenshot of the moment: the player stopped between two frames, the terminal done
        drawing. Stopped in the middle of a frame's write, as a busy machine has it now and then,
        the terminal would show the part it got, and the rest of the cells as the frame before."""
        for attempt in range(100):
            os.kill(pid, signal.SIGSTOP)
            if not stopped_in_a_write(pid):
                break
            os.kill(pid, signal.SIGCONT)
            time.sleep(0.003)
        else:
            raise CaseFailed("the player was stopped in a write 100 times over")
        stopped = time.monotonic()
        try:
            return self.session.settled_screenshot()
        finally:
            os.kill(pid, signal.SIGCONT)
            # The player's clock takes up where it stopped: later moments of the run come later.
            self.held_for += time.monotonic() - stopped

    @staticmethod
    def mode_by_bytes(pid, seconds):
        """The drawing mode, told by what the player writes in `seconds` of the glow: two palette
        entries a frame, or each glowing cell again in 24-bit or 256 colours (the bytes a frame
        of each are in the README)."""
        def written():
            with open("/proc/%d/io" % pid) as io:
                return int(next(l for l in io if l.startswith("wchar:")).split()[1])
        before = written()
        time.sleep(seconds)
        per_second = (written() - before) / seconds
        # At half speed 12 glow frames a second: about 650, 12600 and 56700 bytes.
        if per_second < 3000:
            return "palette"
        return "truecolor" if per_second > 30000 else "256"

    def logo_colours(self, shot):
        return (self.session.centre(shot, *self.blue), self.session.centre(shot, *self.grey))

    def frames_matching(self, colours, start, end):
        return [f for f in self.states["frames"] if start <= f["t"] < end and
                (f["colours"][1], f["colours"][8]) == colours]

    def run_to_the_end(self):
        s = self.session
        s.ask("clear")
        reply = s.ask("run", INTRO, "--colors", self.mode, "--speed", str(SPEED),
                      "--esc-after", str(ESC_AFTER))
        check(reply.startswith("pid "), "the player did not start: " + reply)
        pid = int(reply.split()[1])
        started = time.monotonic()
        self.held_for = 0.0

        def until(seconds):
            """Until `seconds` of the run on the player's clock, which stands while it is held:
            held longer on a busy machine, the glow would otherwise be held in the fade-in."""
            time.sleep(max(0.0, started + self.held_for + seconds - time.monotonic()))

        until(0.3)
        colours = self.logo_colours(self.held(pid))
        last_fade = [f for f in self.states["frames"] if f["t"] < FADE_IN_END][-1]
        matching = [f for f in self.frames_matching(colours, 0, FADE_IN_END)
                    if f["colours"] != last_fade["colours"]]
        check(matching, "fade-in: blue and grey blocks %s, %s are no frame's of the fade-in"
              % colours)
        self.say("fade-in: blue and grey blocks %s, %s as at %.3f s" % (colours + (
            matching[0]["t"],)))

        until(1.2)
        colours = self.logo_colours(self.held(pid))
        matching = self.frames_matching(colours, FADE_IN_END, ESC_AFTER + 0.05)
        check(matching, "glow: blue and grey blocks %s, %s are no glow frame's" % colours)
        self.say("glow: blue and grey blocks %s, %s as at %.3f s" % (colours + (
            matching[0]["t"],)))

        until(1.4)
        drawn = self.mode_by_bytes(pid, 0.5)
        check(drawn == self.expected_mode, "drawn in %s, not %s" % (drawn, self.expected_mode))
        self.say("drawn in %s mode" % drawn)

        self.check_the_end(self.states)

    def refused(self):
        """Whether the player refused the terminal, as it may one that does not decode UTF-8: at
        once, in one line, the terminal as it was."""
        s = self.session
        s.ask("clear")
        before = s.settled_screenshot()
        errors = os.path.join(s.home, "errors.txt")
        reply = s.ask("run-to", errors, INTRO, "--colors", self.mode, "--esc-after", "1")
        check(reply.startswith("pid "), "the player did not start: " + reply)
        end = s.reply(30)
        if end == "exit 0 same":
            return False
        with open(errors) as said:
            lines = said.read().splitlines()
        check(end.startswith("exit ") and end.endswith(" same"),
              "refused with '%s', not a status and stty -g as before" % end)
        check(len(lines) == 1 and lines[0].startswith("dosintro: "),
              "refused in %d lines, not one: %s" % (len(lines), lines[:3]))
        check(s.settled_screenshot() == before, "refused, but the screen changed")
        self.say("refused in one line, the screen as it was: %s" % lines[0])
        return True

    def run_at_full_speed(self):
        """A run at the pace a user sees, whose last frames differ from the slowed one's."""
        self.session.ask("clear")
        reply = self.session.ask("run", INTRO, "--colors", self.mode, "--esc-after", "1")
        check(reply.startswith("pid "), "the player did not start: " + reply)
        self.check_the_end(self.colour_states(1, 1))

    def check_the_end(self, states):
        reply = self.session.reply(30)
        check(reply == "exit 0 same", "the run ended with '%s', not 'exit 0 same'" % reply)
        self.say("status 0, stty -g as before")
        shot = self.session.settled_screenshot()
        self.check_closing_text(shot)
        self.check_cursor(states["cursor"][1:], shot)
        self.check_cursor_over_blanks(states["closing"], range(5, 25))

    def check_closing_text(self, shot):
        closing = self.states["closing"]
        for row in (0, 3):
            cells = [(c, closing[row * 80 + c]) for c in range(80) if closing[row * 80 + c][0] > 32]
            fg = {cell[1] for _, cell in cells}
            check(len(fg) == 1, "closing row %d in more than one colour" % row)
            want = self.states["closing_colours"][fg.pop()]
            background = self.states["closing_colours"][cells[0][1][2]]
            pixels = [p for column, _ in cells for p in self.session.cell(shot, row, column)]
            strongest = max(pixels, key=lambda p: distance(p, background))
            check(distance(strongest, want) <= TEXT_TOLERANCE,
                  "closing row %d: text at most %s, not %s" % (row, strongest, want))
            check(all(distance(p, background) <= distance(want, background) + TEXT_TOLERANCE
                      for p in pixels), "closing row %d: a pixel in another colour" % row)
        self.say("closing text in %s" % (want,))
        # Blanks show their background exactly: no glyph, no antialiasing.
        blanks = [(r, c) for r in range(5, 25) for c in range(0, 80, 16)
                  if closing[r * 80 + c][0] == SPACE]
        shown = {self.session.centre(shot, r, c) for r, c in blanks}
        check(shown == {background}, "the closing screen's blanks in %s, not %s" % (
            sorted(shown), background))

    def check_cursor(self, where, shot):
        """The terminal's cursor shows: its cell differs from the same blank beside it, in one of
        the screenshots over a blink or two."""
        row, column = where
        s = self.session
        for attempt in range(12):
            if s.cell(shot, row, column) != s.cell(shot, row, column + 1):
                self.say("cursor shows at %d,%d" % (row, column))
                return
            time.sleep(0.15)
            shot = s.screenshot()
        raise CaseFailed("the cursor does not show at %d,%d" % (row, column))

    def check_cursor_over_blanks(self, cells, rows):
        """Where the shell's cursor goes next, over blanks the player left: it shows there as
        over the same blanks on the PC."""
        places = [(r, c) for r in rows for c in range(0, 78, 13)
                  if cells[r * 80 + c][0] == SPACE and cells[r * 80 + c] == cells[r * 80 + c + 1]
                  and cells[r * 80 + c][1] != cells[r * 80 + c][2]]
        check(places, "no blanks to move the cursor over")
        for row, column in places[:4]:
            self.session.ask("move", str(row), str(column))
            self.check_cursor((row, column), self.session.settled_screenshot())

    def check_palette(self, fresh):
        s = self.session
        s.ask("swatches")
        after = s.swatches(s.settled_screenshot())
        wrong = [i for i in range(16) if after[i] != fresh[i]]
        check(not wrong, "palette entries %s not as in a fresh terminal: %s instead of %s" % (
            wrong, [after[i] for i in wrong], [fresh[i] for i in wrong]))
        self.say("the sixteen palette entries as in a fresh terminal")

    def check_typing(self):
        s = self.session
        before = s.settled_screenshot()
        s.send("read")
        time.sleep(0.2)
        s.type_line("echo typed-$((6*7))")
        reply = s.reply(20)
        check(reply == "ran typed-42", "the typed command gave '%s'" % reply)
        after = s.settled_screenshot()
        echoed = [c for c in range(32, 50)
                  if s.cell(after, SWATCH_ROW, c) != s.cell(before, SWATCH_ROW, c)]
        check(len(echoed) >= 15, "the typed command was not echoed")
        self.say("a typed command echoes and runs")

    def break_during_the_glow(self):
        s = self.session
        s.ask("clear")
        reply = s.ask("run", INTRO, "--colors", self.mode)
        check(reply.startswith("pid "), "the player did not start: " + reply)
        pid = int(reply.split()[1])
        time.sleep(1.0)
        shot = self.held(pid)
        check(uniform(s.interior(shot, 0, 0)) and uniform(s.interior(shot, 0, 1)),
              "the top-left cells are not blank in the glow")
        os.kill(pid, signal.SIGINT)
        reply = s.reply(30)
        check(reply == "exit 255 same", "after SIGINT '%s', not 'exit 255 same'" % reply)
        shot = s.settled_screenshot()
        check(not uniform(s.interior(shot, 0, 0)) and not uniform(s.interior(shot, 0, 1)),
              "no ^C at the top left")
        self.say("SIGINT in the glow: status 255, stty -g as before, ^C at the top left")
        # The picture left is the glow's as the last frame drew it, not changed by the palette
        # given back after it.
        colours = self.logo_colours(shot)
        glow = colour_states(self.last_mode, 1, 60)["frames"]
        check(any(f["t"] > FADE_IN_END * SPEED and (f["colours"][1], f["colours"][8]) == colours
                  for f in glow),
              "after SIGINT: blue and grey blocks %s, %s are no glow frame's" % colours)
        self.say("after SIGINT the picture in a glow frame's colours %s, %s" % colours)
        self.check_cursor((1, 0), shot)
        self.check_cursor_over_blanks(self.states["picture"], range(18, 25))


def main():
    if sys.argv[1:] == ["--list"]:
        for terminal in TERMINALS.values():
            for mode in terminal.modes:
                print(terminal.name, mode, terminal.processors, *terminal.programs, *TOOLS)
        return 0
    name, mode = sys.argv[1], sys.argv[2]
    terminal = TERMINALS[name]
    missing = terminal.missing() + [t for t in TOOLS if not shutil.which(t)]
    if missing:
        print("%s: cannot start: %s not installed" % (name, ", ".join(missing)))
        return 1
    expected_mode = terminal.auto_mode if mode == "auto" else mode
    signal.signal(signal.SIGALRM, out_of_time)
    signal.alarm(CASE_SECONDS)
    try:
        session = TerminalSession(terminal)
    except (CannotStart, CaseFailed) as failure:
        print("%s: cannot start: %s" % (name, failure))
        return 1
    try:
        fresh = session.swatches(session.calibrate())
        case = Case(session, mode, expected_mode)
        case.say("%s, cells of %dx%d" % (session.started, *session.geometry[2:]))
        if terminal.refuses and case.refused():
            print("%s %s: passed" % (name, mode))
            return 0
        case.run_to_the_end()
        case.run_at_full_speed()
        case.check_palette(fresh)
        case.check_typing()
        case.break_during_the_glow()
        case.check_palette(fresh)
    except (CaseFailed, AssertionError) as failure:
        print("%s %s: FAILED: %s" % (name, mode, failure), flush=True)
        return 1
    finally:
        session.close()
    print("%s %s: passed" % (name, mode))
    return 0


if __name__ == "__main__":
    sys.exit(main())
