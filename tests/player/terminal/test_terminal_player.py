"""The terminal player in a real pseudo-terminal, read back by pyte.

INTRO and SCREEN_AT name the player and the helper that works out on the emulated PC alone what
the player must show at an emulated moment; INTRO_TEST_EMULATOR, the words that run a cross
build's programs here (its qemu-user), goes before them; INTRO_BYTE_ORDER (CMake's BIG_ENDIAN or
LITTLE_ENDIAN) is the target's.
"""

import json
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))

try:
    import pyte
    import pyte.graphics
except ImportError:
    # Skipped on a developer's machine; a failure where every part is required (CI).
    REQUIRED = os.environ.get("INTRO_REQUIRE_ALL") == "1"
    print(("failed" if REQUIRED else "skipped") +
          ": python3-pyte is not installed (apt-get install python3-pyte)")
    sys.exit(1 if REQUIRED else 77)

from pty_player import SYNC_END, PtyRun, palette_sequences

EMULATOR = os.environ.get("INTRO_TEST_EMULATOR", "").split()
INTRO = EMULATOR + [os.environ.get("INTRO", "dosintro")]
SCREEN_AT = EMULATOR + [os.environ.get("SCREEN_AT", "screen_at")]
# The player built with an emulated PC that fails (tests/player/faulty_pc).
FAULTY_INTRO = EMULATOR + [os.environ.get("FAULTY_INTRO", "intro_with_faulty_pc")]
# The player's C library reads a compiled locale in its own byte order, which the host's localedef
# writes in the host's unless told: a big-endian target (s390x under qemu-user) needs it said.
LOCALE_BYTE_ORDER = {"BIG_ENDIAN": ["--big-endian"], "LITTLE_ENDIAN": ["--little-endian"]}.get(
    os.environ.get("INTRO_BYTE_ORDER", ""), [])
# An environment that names no terminal, so the tests choose what the player is told.
PLAIN_ENV = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TERM": "xterm-256color"}

CLOSING = ["and god created the earth, saw that it sucked and said 'what the heck,",
           "let's have some more booze ...", "", "beyond cool - kwy'95"]
BLANKS = {" ", "\u00a0"}


def start(args, env=None, program=INTRO, **kw):
    return PtyRun(program + args, env=PLAIN_ENV if env is None else env, **kw)


def colour_name(mode, code):
    """A colour as pyte shows it."""
    return pyte.graphics.FG_BG_256[code] if mode == "256" else "%06x" % code


# The colours of indices 16-255 as xterm documents them: a 6x6x6 cube whose levels are 0 and then
# 95 to 255 in steps of 40, then a ramp of 24 greys from 8 in steps of 10.
CUBE_LEVELS = [0] + [55 + 40 * k for k in range(1, 6)]
XTERM_256 = {16 + 36 * r + 6 * g + b: (CUBE_LEVELS[r], CUBE_LEVELS[g], CUBE_LEVELS[b])
             for r in range(6) for g in range(6) for b in range(6)}
XTERM_256.update({232 + k: (8 + 10 * k,) * 3 for k in range(24)})


def widened(dac):
    """A 6-bit DAC colour on the 8-bit scale: the six bits, then their top two again (63 is 255)."""
    return tuple(v << 2 | v >> 4 for v in dac)


def oklab(rgb):
    """A colour in OKLab, from its sRGB components (the published matrices)."""
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb)
    l = (0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b) ** (1 / 3)
    m = (0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b) ** (1 / 3)
    s = (0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b) ** (1 / 3)
    return (0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s)


XTERM_256_LAB = {index: oklab(rgb) for index, rgb in XTERM_256.items()}


def nearest_256(rgb):
    """The index of 16-255 nearest to `rgb` in OKLab."""
    target = oklab(rgb)
    return min(XTERM_256_LAB, key=lambda i: sum((x - y) ** 2
                                                for x, y in zip(target, XTERM_256_LAB[i])))


def shown_colour(mode, dac):
    """A DAC colour as pyte must show it in `mode` ("truecolor" or "256")."""
    rgb = widened(dac)
    if mode == "256":
        return pyte.graphics.FG_BG_256[nearest_256(rgb)]
    return "%02x%02x%02x" % rgb


def screens_until(seconds, esc_after, mode, since=None):
    """The emulated PC's run: the frames the player draws by `seconds`, and every screen from
    `since` (`seconds` when not given) to `seconds`."""
    out = subprocess.run(SCREEN_AT + (["--from", str(since)] if since is not None else []) +
                         [str(seconds), str(esc_after), mode], check=True,
                         capture_output=True, text=True, timeout=60).stdout
    return json.loads(out)


# Text colour k as pyte names it when the cell's colour is the palette's entry k (SGR 30-37, 90-97).
PALETTE_FG = [pyte.graphics.FG_ANSI[30 + k] for k in range(8)] + \
    [pyte.graphics.FG_AIXTERM[90 + k] for k in range(8)]
PALETTE_BG = [pyte.graphics.BG_ANSI[40 + k] for k in range(8)] + \
    [pyte.graphics.BG_AIXTERM[100 + k] for k in range(8)]


def expected_cells(screen, mode):
    """What a terminal must show of one of the PC's screens: per cell, the glyph, the text colour
    (None over a blank, where the cursor would take it) and the background (None under a full
    block, which hides it). In palette mode the colours are the palette's entries, and the
    entries, the DAC's colours, are listed after the cells."""
    if mode == "palette":
        fg, bg = PALETTE_FG, PALETTE_BG
    else:
        fg = bg = [shown_colour(mode, dac) for dac in screen["dac"]]
    cells = []
    for code, text, back in screen["cells"]:
        glyph = bytes([code]).decode("cp437")
        cells.append((glyph, None if glyph in BLANKS else fg[text],
                      None if code == 0xDB else bg[back]))
    if mode == "palette":
        cells.append({k: "%02x/%02x/%02x" % widened(dac) for k, dac in enumerate(screen["dac"])})
    return cells


def differences(run, expected):
    """What the run's screen shows otherwise than `expected` (expected_cells), as text: cells, and
    in palette mode the palette entries the cells show as the player last set them."""
    screen = run.screen
    found = []
    if isinstance(expected[-1], dict):
        entries, expected = expected[-1], expected[:-1]
        palette = dict(palette_sequences(bytes(run.output))[0])
        used = {PALETTE_FG.index(fg) for _, fg, _ in expected if fg is not None} | \
            {PALETTE_BG.index(bg) for _, _, bg in expected if bg is not None}
        found += ["entry %d: %s, not %s" % (k, palette.get(k), entries[k])
                  for k in sorted(used) if palette.get(k) != entries[k]]
    for index, (glyph, fg, bg) in enumerate(expected):
        cell = screen.buffer[index // 80][index % 80]
        shown = (cell.data, None if fg is None else cell.fg, None if bg is None else cell.bg)
        if shown != (glyph, fg, bg):
            found.append("%d,%d: %r, not %r" % (index // 80, index % 80, shown, (glyph, fg, bg)))
    return found


class HeldMoments:
    """Holds a run still between two updates at named moments: the screen must then be one the
    emulated PC showed (`shown`: (time, expected_cells) of each), at or after the one held last.
    The player's clock stands while it is held, or catches up after a short hold; one behind, on a
    busy machine, is held again a little later."""

    def __init__(self, test, run, mode, shown):
        self.test, self.run, self.mode, self.shown = test, run, mode, shown
        self.last = -1.0

    def hold_in(self, name, at, earliest, latest):
        """Holds the run at `at` seconds of it, and later until the screen is one of the PC's
        from `earliest` to `latest` emulated seconds; returns that screen's time."""
        run, test = self.run, self.test
        where = "%s, %s" % (self.mode, name)
        for attempt in range(40):
            run.pump(max(0.0, run.started + at - time.monotonic()) + 0.05 * bool(attempt))
            run.hold()
            try:
                matching = [t for t, cells in self.shown if not differences(run, cells)]
                if not matching:
                    t, cells = min(self.shown, key=lambda s: len(differences(run, s[1])))
                    test.fail("%s: the screen is none the PC showed; nearest, at %.3f s: %s"
                              % (where, t, differences(run, cells)[:3]))
                # Screens that repeat one before match more than one moment: the earliest not
                # before the last held is the one shown now.
                now = min((t for t in matching if t >= self.last), default=max(matching))
                test.assertGreaterEqual(now, self.last, "%s: an earlier screen again" % where)
                self.last = now
            finally:
                run.resume()
            if now >= earliest:
                test.assertLessEqual(now, latest, "%s: the player ran past it" % where)
                return now
        test.fail("%s: the player did not reach it" % where)


def pc_screens(mode, esc_after, until):
    """(time, expected_cells) of every screen the emulated PC shows up to `until` seconds."""
    screens = screens_until(until, esc_after, mode, since=0)["screens"]
    return [(screen["t"], expected_cells(screen, mode)) for screen in screens]


class Finished:
    """A run to its end, with the terminal's modes before and after."""

    def __init__(self, run, timeout=30):
        self.run = run
        self.status = run.wait(timeout)
        self.modes_after = run.stty()
        run.close()


class PlayerTestCase(unittest.TestCase):
    def assertPaletteReset(self, output):
        """Every index redefined is reset after the last redefinition, one index a sequence."""
        output = bytes(output)
        sets, _ = palette_sequences(output)
        _, resets = palette_sequences(output[output.rindex(b"\x1b]4;"):])
        self.assertTrue(all(len(indices) == 1 for indices in resets), resets)
        self.assertGreaterEqual({i for indices in resets for i in indices}, {i for i, _ in sets})

    def assertModesRestored(self, finished):
        self.assertEqual(finished.modes_after, finished.run.modes_before,
                         "stty -g differs after the run")

    def assertClosingMessage(self, screen, mode):
        blue = colour_name(mode, 0x1414A2 if mode != "256" else 19)
        black = colour_name(mode, 0 if mode != "256" else 16)
        for row in range(25):
            text = "".join(screen.buffer[row][c].data for c in range(80))
            want = CLOSING[row] if row < len(CLOSING) else ""
            self.assertEqual(text.rstrip(), want, "row %d" % row)
            for column in range(80):
                cell = screen.buffer[row][column]
                self.assertEqual(cell.bg, black, "background at %d,%d" % (row, column))
                if cell.data not in BLANKS:
                    self.assertEqual(cell.fg, blue, "text colour at %d,%d" % (row, column))
                else:
                    # A terminal draws its cursor in the cell's foreground, as the PC does.
                    self.assertNotEqual(cell.fg, black, "blank's colour at %d,%d" % (row, column))
        self.assertEqual((screen.cursor.y, screen.cursor.x), (4, 0))
        self.assertFalse(screen.cursor.hidden)


class KnownMomentsTest(PlayerTestCase):
    """Glyphs and colours at named moments, and the closing screen, in each mode: the player is held
    (HeldMoments) at the start, in the fade-in and twice in the glow, and the screen must then be
    one the emulated PC showed in that phase, cell for cell."""

    ESC_AFTER = 1.5
    RUN_END = ESC_AFTER + 5  # past the closing message's fade-in
    # (name, wall seconds of the run at which to hold the player, the phase's emulated seconds)
    MOMENTS = (("start", 0.05, 0.0, 0.1), ("fade-in", 0.2, 0.1, 0.38),
               ("glow", 0.8, 0.45, ESC_AFTER), ("glow later", 1.2, 1.0, ESC_AFTER))

    def check_mode(self, mode):
        shown = pc_screens(mode, self.ESC_AFTER, self.RUN_END)
        with tempfile.TemporaryFile() as stdout:
            run = start(["--colors", mode, "--esc-after", str(self.ESC_AFTER)], stdout=stdout)
            try:
                moments = HeldMoments(self, run, mode, shown)
                for moment in self.MOMENTS:
                    moments.hold_in(*moment)
            except BaseException:
                run.close()
                raise
            finished = Finished(run)
            stdout.seek(0)
            self.assertEqual(stdout.read(), b"", "standard output carries only the report line")
        self.assertEqual(finished.status, 0, finished.run.stderr)
        self.assertModesRestored(finished)
        self.assertClosingMessage(finished.run.screen, mode)

    def test_truecolor(self):
        self.check_mode("truecolor")

    def test_256_colours(self):
        self.check_mode("256")


class PaletteModeTest(PlayerTestCase):
    def test_final_screen_in_24_bit_and_every_index_reset(self):
        finished = Finished(start(["--colors", "palette", "--esc-after", "1"]))
        self.assertEqual(finished.status, 0)
        self.assertModesRestored(finished)
        sets, resets = palette_sequences(finished.run.output)
        self.assertTrue(sets, "palette mode sends OSC 4")
        self.assertEqual(sorted(resets), [[index] for index in sorted({i for i, _ in sets})],
                         "each index redefined is reset once, in a sequence of its own")
        output = bytes(finished.run.output)
        self.assertGreater(output.rindex(b"\x1b]104"), output.rindex(b"\x1b]4;"))
        self.assertGivenBackBeforeTheLastFrame(output, [None] * 16)
        self.assertClosingMessage(finished.run.screen, "truecolor")

    def assertGivenBackBeforeTheLastFrame(self, output, own, colour=b"\x1b[38;2;"):
        """In the last update, each index redefined is reset, then set to the terminal's own
        colour where it said one, and only then are the cells drawn over it, in 24-bit colour
        unless `colour` says otherwise."""
        redefined = sorted({i for i, _ in palette_sequences(output)[0]})
        last = output[output.rindex(b"\x1b[?2026h"):]
        expected = b"".join(b"\x1b]104;%d\x07" % i + (b"\x1b]4;%d;%s\x07" % (i, own[i].encode())
                                                       if own[i] else b"") for i in redefined)
        palette_end = last.index(colour)
        self.assertIn(expected, last[:palette_end])
        self.assertNotIn(b"\x1b]", last[palette_end:], "a palette change after the last frame")

    def test_the_palette_given_back_is_the_one_the_terminal_said_it_had(self):
        # Colours of the terminal's own, as it names them (4 hex digits), none the intro's.
        own = ["rgb:%04x/%04x/%04x" % (0x1111 * (k % 3), 0x0f0f * k, 0xfedc - k) for k in range(16)]
        for how in ("end", "SIGINT"):
            with self.subTest(how=how):
                args = ["--colors", "palette"] + (["--esc-after", "1"] if how == "end" else [])
                run = start(args, palette=own)
                if how == "SIGINT":
                    run.pump(1.0)
                    run.signal(signal.SIGINT)
                finished = Finished(run)
                self.assertEqual(finished.status, 0 if how == "end" else 255)
                output = bytes(run.output)
                self.assertIsNotNone(run.palette_answered_at, "the palette was not asked for")
                early, _ = palette_sequences(output[:run.palette_answered_at])
                self.assertEqual(early, [], "the palette changed before the terminal answered")
                self.assertTrue(palette_sequences(output)[0], "palette mode sends OSC 4")
                self.assertGivenBackBeforeTheLastFrame(output, own)
                if how == "end":
                    self.assertClosingMessage(run.screen, "truecolor")
                else:  # the glow's picture stays, in 24-bit colour
                    self.assertEqual(run.row_text(0, 0, 2), "^C")
                    self.assertRegex(run.cell(0, 2).fg, "^[0-9a-f]{6}$")

    def test_a_terminal_keeping_24_bit_colours_as_indices_gets_the_last_frame_in_256(self):
        run = start(["--colors", "palette", "--esc-after", "1"], setting="0;38;5;16")
        finished = Finished(run)
        self.assertEqual(finished.status, 0)
        output = bytes(run.output)
        self.assertGivenBackBeforeTheLastFrame(output, [None] * 16, colour=b"\x1b[38;5;")
        self.assertNotIn(b"\x1b[38;2;", output[output.rindex(b"\x1b[?2026h"):])
        self.assertClosingMessage(run.screen, "256")

    def test_glow_changes_only_the_two_glowing_colours(self):
        # Between two moments of the glow nothing but colours 1 and 8 changes.
        run = start(["--colors", "palette", "--esc-after", "1.5"])
        try:
            moments = HeldMoments(self, run, "palette", pc_screens("palette", 1.5, 6.5))
            moments.hold_in("glow", 0.6, 0.45, 1.5)
            begin = len(run.output)
            moments.hold_in("glow later", 1.3, 1.0, 1.5)
            end = len(run.output)
        except BaseException:
            run.close()
            raise
        finished = Finished(run)
        self.assertEqual(finished.status, 0)
        # Continued (SIGCONT), the player redraws the whole screen, palette and all, in one update.
        output = bytes(finished.run.output)
        glow = output[output.index(SYNC_END, begin) + len(SYNC_END):end]
        sets, _ = palette_sequences(glow)
        self.assertTrue(sets)
        self.assertEqual({index for index, _ in sets}, {1, 8})
        self.assertNotIn(b"\x1b[38", glow)


class BreakAndSignalsTest(PlayerTestCase):
    def interrupted(self, number, args=(), **kw):
        run = start(list(args), **kw)
        run.pump(1.0)  # into the glow
        run.signal(number)
        return Finished(run)

    def test_sigint_and_sigterm_are_ctrl_break(self):
        for number, mode in ((signal.SIGINT, "truecolor"), (signal.SIGTERM, "256")):
            with self.subTest(signal=signal.Signals(number).name, mode=mode):
                finished = self.interrupted(number, ["--colors", mode])
                self.assertEqual(finished.status, 255)
                self.assertModesRestored(finished)
                screen = finished.run.screen
                self.assertEqual(finished.run.row_text(0, 0, 2), "^C")
                self.assertEqual((screen.cursor.y, screen.cursor.x), (1, 0))
                self.assertFalse(screen.cursor.hidden, "the terminal's cursor comes back")

    def test_a_signal_that_ends_the_process_restores_first(self):
        # SIGHUP is noted and acted on at the player's next step; the others are caught as they
        # come. Either way the terminal is given back before the signal ends the process.
        for number in (signal.SIGHUP, signal.SIGQUIT, signal.SIGUSR1, signal.SIGPIPE):
            with self.subTest(signal=signal.Signals(number).name):
                finished = self.interrupted(number, ["--colors", "palette"])
                self.assertEqual(finished.status, -number)
                self.assertModesRestored(finished)
                self.assertFalse(finished.run.screen.cursor.hidden)
                self.assertPaletteReset(finished.run.output)

    def test_hang_up_seen_as_a_write_error(self):
        # With SIGHUP ignored, only the failing write tells the player its terminal has gone.
        run = start(["--colors", "truecolor"],
                    preexec=lambda: signal.signal(signal.SIGHUP, signal.SIG_IGN))
        run.pump(0.8)
        run.hang_up()
        try:
            status = run.process.wait(10)
        finally:
            run.close()
        self.assertEqual(status, -signal.SIGHUP)

    def test_stop_and_continue_give_the_terminal_back_and_redraw(self):
        run = start(["--colors", "truecolor", "--esc-after", "2"])
        run.pump(0.8)
        run.signal(signal.SIGTSTP)
        self.assertTrue(run.pump_until(lambda: process_state(run.process.pid) == "T", 5))
        self.assertEqual(run.stty(), run.modes_before, "modes given back while stopped")
        self.assertFalse(run.screen.cursor.hidden)
        before = len(run.output)
        run.signal(signal.SIGCONT)
        finished = Finished(run)
        self.assertEqual(finished.status, 0)
        self.assertIn(b"\x1b[2J", bytes(run.output[before:]), "redrawn after continuing")
        self.assertModesRestored(finished)
        self.assertClosingMessage(run.screen, "truecolor")


class SlowLinkTest(PlayerTestCase):
    """A terminal that reads slowly or not at all never holds the player up."""

    LINE = 960  # bytes a second: a 9600-baud line

    def test_a_signal_ends_the_run_promptly_whatever_the_terminal_reads(self):
        cases = [(number, rate) for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)
                 for rate in (0, self.LINE)]
        for number, rate in cases:
            with self.subTest(signal=signal.Signals(number).name, bytes_per_second=rate):
                run = start(["--colors", "truecolor"])
                run.pump_slowly(1.5, rate)
                self.assertIsNone(run.process.poll(), "still playing")
                run.signal(number)
                signalled = time.monotonic()
                while run.process.poll() is None and time.monotonic() < signalled + 10:
                    run.pump_slowly(0.005, rate)
                ended = time.monotonic() - signalled
                finished = Finished(run)
                self.assertLessEqual(ended, 0.5, "seconds from the signal to the end")
                self.assertEqual(finished.status, -number if number == signal.SIGHUP else 255)
                self.assertModesRestored(finished)

    def test_escape_ends_the_run_though_nobody_reads_and_the_last_frame_is_whole(self):
        run = start(["--colors", "truecolor"])
        run.pump_slowly(1.5, 0)
        run.type(b"\x1b")
        typed = time.monotonic()
        while run.process.poll() is None and time.monotonic() < typed + 10:
            time.sleep(0.01)
        self.assertIsNotNone(run.process.poll(), "the run ended with nobody reading")
        finished = Finished(run)  # reads everything the terminal was left to read
        self.assertEqual(finished.status, 0)
        self.assertModesRestored(finished)
        # The replies a terminal owes for requests it reads after the player has gone come out at
        # the prompt below the message; the message itself is whole.
        for row, text in enumerate(CLOSING):
            self.assertEqual(run.row_text(row).rstrip(), text, "row %d" % row)

    def test_auto_takes_the_palette_where_the_line_cannot_carry_24_bit_frames(self):
        # xterm takes palette changes; over a fast line it is drawn in 24-bit colour. The glow in
        # 24-bit colour needs some 100 kB a second.
        run = start(["--esc-after", "6"], env=dict(PLAIN_ENV, XTERM_VERSION="XTerm(379)"))
        run.pump_slowly(12, 5 * self.LINE)
        finished = Finished(run)
        self.assertEqual(finished.status, 0)
        self.assertModesRestored(finished)
        output = bytes(run.output)
        self.assertIn(b"\x1b[38;2;", output)
        self.assertIn(b"\x1b]4;", output[output.index(b"\x1b[38;2;"):], "palette mode taken")
        self.assertPaletteReset(output)
        for row, text in enumerate(CLOSING):
            self.assertEqual(run.row_text(row).rstrip(), text, "row %d" % row)

    def test_a_slow_line_gets_the_latest_screen_not_every_frame(self):
        esc_after = 4.0
        run = start(["--colors", "truecolor", "--esc-after", str(esc_after)])
        run.pump_slowly(esc_after + 8, self.LINE)
        finished = Finished(run)
        self.assertEqual(finished.status, 0)
        self.assertModesRestored(finished)
        self.assertClosingMessage(run.screen, "truecolor")
        shown = bytes(run.output).count(SYNC_END)
        drawn = screens_until(esc_after, esc_after, "truecolor")["frames"]
        self.assertLess(shown, drawn / 4, "frames the line could not carry were dropped")


class EarlySignalTest(PlayerTestCase):
    """Signals while the player waits for a terminal that does not answer what it is."""

    def signalled_in_the_wait(self, number):
        run = start([], answer_queries=False)
        asked = run.pump_until(lambda: b"\x1b[c" in run.output, 5)
        run.signal(number)
        finished = Finished(run)
        self.assertTrue(asked, "the player asks the terminal what it is")
        return finished

    def test_a_break_in_the_wait_is_ctrl_break_and_gives_the_terminal_back(self):
        for number in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal=signal.Signals(number).name):
                finished = self.signalled_in_the_wait(number)
                self.assertEqual(finished.status, 255)
                self.assertModesRestored(finished)
                self.assertEqual(finished.run.row_text(0, 0, 2), "^C")

    def test_a_hang_up_in_the_wait_gives_the_terminal_back_and_ends_by_it(self):
        finished = self.signalled_in_the_wait(signal.SIGHUP)
        self.assertEqual(finished.status, -signal.SIGHUP)
        self.assertModesRestored(finished)
        self.assertFalse(finished.run.screen.cursor.hidden)


class FailureTest(PlayerTestCase):
    """The player whose emulated PC fails: one line, status 70, the terminal given back."""

    def failed(self, args, fault):
        env = dict(PLAIN_ENV, **fault)
        finished = Finished(start(args, env=env, program=FAULTY_INTRO))
        self.assertEqual(finished.status, 70, finished.run.stderr)
        self.assertModesRestored(finished)
        self.assertFalse(finished.run.screen.cursor.hidden, "the terminal's cursor comes back")
        lines = finished.run.stderr.decode().splitlines()
        self.assertEqual(len(lines), 1, lines)
        return finished, lines[0]

    def test_a_failure_in_the_glow_in_palette_mode(self):
        finished, line = self.failed(["--colors", "palette"], {"INTRO_FAULT_AT_PAUSE": "30"})
        self.assertEqual(line, "dosintro: internal failure: the emulated PC's pause 30 failed")
        sets, _ = palette_sequences(finished.run.output)
        self.assertTrue(sets, "the glow had begun")
        self.assertPaletteReset(finished.run.output)

    def test_a_failure_on_the_linux_console_resets_its_palette(self):
        # The console's ESC ] P has no terminator, so only the bytes are read, not the screen.
        env = dict(PLAIN_ENV, INTRO_FAULT_AT_PAUSE="30")
        finished = Finished(start(["--colors", "console"], env=env, program=FAULTY_INTRO))
        self.assertEqual(finished.status, 70, finished.run.stderr)
        self.assertModesRestored(finished)
        output = bytes(finished.run.output)
        self.assertIn(b"\x1b]P", output, "the glow had begun")
        self.assertGreater(output.rfind(b"\x1b]R"), output.rfind(b"\x1b]P"))
        self.assertGreater(output.rfind(b"\x1b[?25h"), output.rfind(b"\x1b[?25l"))

    def test_a_failure_that_is_no_standard_exception(self):
        _, line = self.failed(["--colors", "truecolor"],
                              {"INTRO_FAULT": "other", "INTRO_FAULT_AT_PAUSE": "25"})
        self.assertEqual(line, "dosintro: internal failure: unknown exception")


def process_state(pid):
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().rsplit(")", 1)[1].split()[0]
    except OSError:
        return "?"


class KeysTest(PlayerTestCase):
    def test_escape_typed_ends_the_glow(self):
        run = start(["--colors", "truecolor"])
        run.pump(1.0)
        run.type(b"\x1b")
        finished = Finished(run)
        self.assertEqual(finished.status, 0)
        self.assertModesRestored(finished)
        self.assertClosingMessage(run.screen, "truecolor")

    def test_ctrl_c_and_escape_sequences_do_not_end_it(self):
        run = start(["--colors", "truecolor"])
        run.pump(0.8)
        run.type(b"\x03")
        run.type(b"\x1b[A\x1bOP")
        run.type(b"\x1b[1;5")  # a sequence split across reads
        run.pump(0.01)
        run.type(b"C")
        run.pump(0.8)
        self.assertIsNone(run.process.poll(), "still in the glow")
        run.type(b"\x1b")
        finished = Finished(run)
        self.assertEqual(finished.status, 0)
        self.assertClosingMessage(run.screen, "truecolor")

    def test_escape_soon_after_an_alt_key_that_starts_a_terminal_string_ends_the_glow(self):
        # Alt+] is ESC ], the start of an OSC string; alone in its read it is the key.
        run = start(["--colors", "truecolor"])
        run.pump(1.0)
        run.type(b"\x1b]")
        run.pump(0.01)
        run.type(b"\x1b")
        finished = Finished(run)
        self.assertEqual(finished.status, 0)
        self.assertClosingMessage(run.screen, "truecolor")

    def test_a_burst_fills_the_keyboard_buffer_and_the_rest_is_dropped(self):
        # 15 cursor keys fill the BIOS's buffer; the ESC behind them is dropped as a BIOS drops
        # it, so the glow goes on until another ESC comes.
        run = start(["--colors", "truecolor"])
        run.pump(0.8)
        run.type(b"\x1b[A" * 15 + b"\x1b" + b"\x1b[B")
        run.pump(2.0)
        self.assertIsNone(run.process.poll(), "the ESC of the burst was dropped")
        run.type(b"\x1b")
        finished = Finished(run)
        self.assertEqual(finished.status, 0)
        self.assertClosingMessage(run.screen, "truecolor")


class ResizeTest(PlayerTestCase):
    def test_a_resize_redraws_the_whole_screen(self):
        run = start(["--colors", "truecolor", "--esc-after", "1.5"])
        run.pump(0.8)
        before = len(run.output)
        run.resize(100, 30)
        finished = Finished(run)
        self.assertEqual(finished.status, 0)
        self.assertIn(b"\x1b[2J", bytes(run.output[before:]))
        screen = pyte.Screen(100, 30)
        pyte.ByteStream(screen).feed(bytes(run.output[before:]))
        self.assertEqual(screen.display[0].rstrip(), CLOSING[0])
        self.assertEqual(screen.display[3].rstrip(), CLOSING[3])


class LocaleAndSizeTest(PlayerTestCase):
    def test_c_and_posix_locales_are_drawn_in_utf8(self):
        for locale in ("C", "POSIX"):
            with self.subTest(locale=locale):
                finished = Finished(start(["--colors", "truecolor", "--esc-after", "0.5"],
                                          env=dict(PLAIN_ENV, LC_ALL=locale)))
                self.assertEqual(finished.status, 0, finished.run.stderr)
                self.assertIn("\u2588".encode(), bytes(finished.run.output))

    def test_80x24_plays_the_screen_s_first_24_rows(self):
        finished = Finished(start(["--colors", "truecolor", "--esc-after", "0.5"], rows=24))
        self.assertEqual(finished.status, 0)
        self.assertEqual(finished.run.stderr, b"", "nothing of the screen was left out")
        self.assertModesRestored(finished)
        for row, text in enumerate(CLOSING):
            self.assertEqual(finished.run.row_text(row).rstrip(), text)

    def test_made_smaller_during_the_run(self):
        # (columns, rows, whether something of the screen was not shown)
        for columns, rows, cut in ((80, 24, False), (60, 20, True), (80, 12, True)):
            with self.subTest(size="%dx%d" % (columns, rows)):
                run = start(["--colors", "truecolor", "--esc-after", "1.2"])
                run.pump(0.8)
                run.resize(columns, rows)
                finished = Finished(run)
                self.assertEqual(finished.status, 0)
                self.assertModesRestored(finished)
                lines = finished.run.stderr.decode().splitlines()
                if cut:
                    self.assertEqual(len(lines), 1, lines)
                    self.assertIn("not shown", lines[0])
                else:
                    self.assertEqual(lines, [])


class TimingTest(PlayerTestCase):
    def test_the_same_keys_at_the_same_emulated_times_give_the_same_output(self):
        outputs = []
        for _ in range(2):
            finished = Finished(start(["--colors", "truecolor", "--speed", "4",
                                       "--esc-after", "0.3"], draw=False))
            self.assertEqual(finished.status, 0)
            outputs.append(bytes(finished.run.output))
        self.assertEqual(outputs[0], outputs[1])


class ModeChoiceTest(PlayerTestCase):
    def output_with(self, env_extra, version=None):
        env = dict(PLAIN_ENV, **env_extra)
        finished = Finished(start(["--speed", "8", "--esc-after", "0.05"], env=env,
                                  version=version))
        self.assertEqual(finished.status, 0)
        self.assertModesRestored(finished)
        return bytes(finished.run.output)

    @staticmethod
    def sets_palette(output):
        return bool(palette_sequences(output)[0])

    def test_identified_terminals_get_the_exact_mode_they_spend_least_on(self):
        self.assertTrue(self.sets_palette(self.output_with({"KITTY_WINDOW_ID": "1"})))
        self.assertTrue(self.sets_palette(self.output_with({}, version="kitty(0.26.5)")))
        by_reply = self.output_with({}, version="XTerm(379)")
        self.assertFalse(self.sets_palette(by_reply))
        self.assertIn(b"\x1b[38;2;", by_reply)
        # tmux answers for itself; from 3.3 on it takes palette changes into the pane.
        for version, palette in (("tmux 3.3a", True), ("tmux 3.2a", False), (None, False)):
            with self.subTest(version=version):
                inside_tmux = self.output_with({"XTERM_VERSION": "XTerm(390)",
                                                "TMUX": "/tmp/t,1,0"}, version=version)
                self.assertEqual(self.sets_palette(inside_tmux), palette)
                self.assertIn(b"\x1b[38;5;" if not palette else b"\x1b]4;1;rgb:", inside_tmux)
        by_term = self.output_with({"TERM": "st-256color"})
        self.assertFalse(self.sets_palette(by_term))
        self.assertIn(b"\x1b[38;2;", by_term)

    def test_a_reply_that_misses_the_wait_still_chooses_the_mode(self):
        # Each reply 0.4 s late, twice the wait: a terminal identified late is drawn as it would
        # have been drawn, from the next frame on.
        for version, sign in (("kitty(0.26.5)", b"\x1b]4;"), ("XTerm(379)", b"\x1b[38;2;")):
            with self.subTest(version=version):
                finished = Finished(start(["--esc-after", "1.5"], version=version,
                                          reply_delay=0.4))
                self.assertEqual(finished.status, 0)
                self.assertModesRestored(finished)
                output = bytes(finished.run.output)
                self.assertIn(b"\x1b[38;5;", output, "256 colours until the reply came")
                self.assertIn(sign, output[output.index(b"\x1b[38;5;"):])
                self.assertClosingMessage(finished.run.screen, "truecolor")

    def test_others_get_24_bit_or_256_colours(self):
        # The outer terminal's variables live on inside screen, and must not count there.
        inside_screen = self.output_with({"XTERM_VERSION": "XTerm(379)", "VTE_VERSION": "7000",
                                          "COLORTERM": "truecolor", "STY": "1.pts-0.host",
                                          "TERM": "screen.xterm-256color"})
        self.assertFalse(self.sets_palette(inside_screen))
        self.assertNotIn(b"\x1b[38;2;", inside_screen)
        self.assertIn(b"\x1b[38;5;", inside_screen)
        unknown = self.output_with({})
        self.assertFalse(self.sets_palette(unknown))
        self.assertIn(b"\x1b[38;5;", unknown)


class BadEnvironmentTest(PlayerTestCase):
    def refused(self, args=(), columns=80, rows=25, env=None):
        finished = Finished(start(list(args), columns=columns, rows=rows, env=env))
        self.assertNotEqual(finished.status, 0)
        self.assertEqual(finished.run.output, b"", "the terminal is not touched")
        self.assertModesRestored(finished)
        lines = finished.run.stderr.decode().splitlines()
        self.assertEqual(len(lines), 1, lines)
        self.assertTrue(lines[0].startswith("dosintro: "), lines)
        return lines[0]

    def test_too_small_a_terminal(self):
        self.assertIn("80x24", self.refused(columns=79))
        self.assertIn("80x24", self.refused(columns=80, rows=23))

    def test_a_locale_whose_character_set_is_neither_utf8_nor_ascii(self):
        with tempfile.TemporaryDirectory() as locales:
            try:
                made = subprocess.run(["localedef"] + LOCALE_BYTE_ORDER +
                                      ["-i", "en_US", "-f", "ISO-8859-1",
                                       os.path.join(locales, "en_US.ISO-8859-1")],
                                      capture_output=True, timeout=60)
            except OSError as failure:
                self.fail("cannot make a locale: %s" % failure)
            self.assertIn(made.returncode, (0, 1), made.stderr)  # 1: warnings only
            env = dict(PLAIN_ENV, LOCPATH=locales, LC_ALL="en_US.ISO-8859-1")
            line = self.refused(env=env)
            self.assertIn("ISO-8859-1", line)
            self.assertIn("UTF-8", line)

    def test_unknown_option(self):
        self.assertIn("--bogus", self.refused(["--bogus"]))

    def test_a_speed_the_clock_cannot_take(self):
        self.assertIn("--speed", self.refused(["--speed", "0.000001"]))
        self.assertIn("--speed", self.refused(["--speed", "1e30"]))

    def test_a_terminal_that_cannot_draw(self):
        self.assertIn("TERM", self.refused(env=dict(PLAIN_ENV, TERM="dumb")))

    def test_no_terminal_at_all(self):
        result = subprocess.run(INTRO, stdin=subprocess.DEVNULL, capture_output=True,
                                start_new_session=True, env=PLAIN_ENV, timeout=10)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout, b"")
        lines = result.stderr.decode().splitlines()
        self.assertEqual(len(lines), 1)
        self.assertIn("no terminal", lines[0])


if __name__ == "__main__":
    unittest.main()
