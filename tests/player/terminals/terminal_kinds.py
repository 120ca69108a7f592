"""How each terminal of the matrix is started: 80x25 at least, DejaVu Sans Mono, no menus, a
home folder of its own (no user's settings), on software OpenGL where it draws with OpenGL."""

import os
import shutil

FONT = "DejaVu Sans Mono"
FONT_POINTS = 10
FONT_PIXELS = 13  # 10 points at 96 dots an inch, for a terminal that takes pixels

ALL_MODES = ("auto", "palette", "truecolor", "256")


def _xterm(driver, home=None, term="xterm-256color"):
    return ["xterm", "-geometry", "80x25+0+0", "-fa", FONT, "-fs", str(FONT_POINTS),
            "-tn", term, "-bg", "black", "-fg", "grey", "+sb", "-e"] + driver


def _xfce4_terminal(driver, home=None):
    return ["xfce4-terminal", "--disable-server", "--geometry", "80x25+0+0",
            "--font", "%s %d" % (FONT, FONT_POINTS), "--hide-menubar", "--hide-toolbar",
            "--hide-scrollbar", "--hide-borders", "-x"] + driver


def _kitty(driver, home=None):
    return ["kitty", "--config", "NONE", "-o", "font_family=" + FONT,
            "-o", "font_size=%d" % FONT_POINTS, "-o", "remember_window_size=no",
            "-o", "initial_window_width=80c", "-o", "initial_window_height=25c",
            "-o", "window_padding_width=0", "-o", "placement_strategy=top-left",
            "-o", "update_check_interval=0", "-o", "enable_audio_bell=no", "--"] + driver


def _alacritty(driver, home=None):
    return ["alacritty", "--config-file", "/dev/null",
            "-o", "font.normal.family=" + FONT, "-o", "font.size=%d" % FONT_POINTS,
            "-o", "window.dimensions.columns=80", "-o", "window.dimensions.lines=25",
            "-o", "window.position.x=0", "-o", "window.position.y=0", "-e"] + driver


def _konsole(driver, home=None):
    return ["konsole", "--separate", "--nofork", "--hide-menubar", "--hide-tabbar",
            "--notransparency", "-p", "TerminalColumns=80", "-p", "TerminalRows=25",
            "-p", "Font=%s,%d" % (FONT, FONT_POINTS), "-p", "ScrollBarPosition=2", "-e"] + driver


def _tmux_in_xterm(driver, home):
    # The server's variables are the outer terminal's: the case shows they do not count.
    config = os.path.join(home, "tmux.conf")
    with open(config, "w") as out:
        out.write("set -g status off\nset -g default-terminal tmux-256color\n")
    return _xterm(["tmux", "-S", os.path.join(home, "tmux.socket"), "-f", config,
                   "new-session"] + driver)


# What has screen pass on 256 colours to an outer terminal whose TERM says 8.
SCREEN_256_COLOURS = 'termcapinfo xterm "Co#256:AB=\\E[48;5;%dm:AF=\\E[38;5;%dm"'


def _screen_in_xterm(driver, home, term="xterm-256color", settings=""):
    config = os.path.join(home, "screenrc")
    with open(config, "w") as out:
        out.write("startup_message off\nhardstatus off\n" + settings)
    return _xterm(["screen", "-c", config] + driver, term=term)


def _screen_in_8_colour_xterm(driver, home):
    # Debian's xterm as it comes: TERM=xterm, a terminal description of 8 colours.
    # screen cannot tell its sessions that the outer terminal takes 256 colours, nor the player
    # learn that it does not: the setting the README gives for it.
    return _screen_in_xterm(driver, home, term="xterm", settings=SCREEN_256_COLOURS + "\n")


def _urxvt(driver, home=None):
    return ["urxvt", "-geometry", "80x25+0+0", "-fn", "xft:%s:size=%d" % (FONT, FONT_POINTS),
            "-bg", "black", "-fg", "grey", "+sb", "-b", "0", "-e"] + driver


def _mlterm(driver, home):
    # Its fonts come from a file in its settings folder only.
    settings = os.path.join(home, ".mlterm")
    os.makedirs(settings, exist_ok=True)
    with open(os.path.join(settings, "aafont"), "w") as out:
        out.write("DEFAULT = %s\nISO10646_UCS4_1 = %s\n" % (FONT, FONT))
    return ["mlterm", "--type=xft", "-w", str(FONT_PIXELS), "-g", "80x25+0+0", "-O", "none",
            "-b", "black", "-f", "grey", "-e"] + driver


def _st(driver, home=None):
    return ["st", "-g", "80x25+0+0", "-f", "%s:size=%d" % (FONT, FONT_POINTS), "-e"] + driver


def _foot_in_cage(driver, home):
    return ["cage", "-d", "--", "foot", "--config", "/dev/null", "-f",
            "%s:size=%d" % (FONT, FONT_POINTS)] + driver


def _zutty(driver, home=None):
    return ["zutty", "-geometry", "80x25", "-font", "DejaVuSansMono", "-fontsize",
            str(FONT_PIXELS), "-border", "0", "-bg", "#000", "-fg", "#ccc", "-quiet",
            "-e"] + driver


def _eterm(driver, home=None):
    # X core fonts only (xfonts-base), with no background picture, menus or scroll bar.
    return ["Eterm", "-g", "80x25+0+0", "-F",
            "-misc-fixed-medium-r-normal--13-*-*-*-c-*-iso8859-1", "-x", "--scrollbar=0",
            "--buttonbar=0", "-P", "", "-e"] + driver


class Terminal:
    def __init__(self, name, programs, command, modes, auto_mode, environment=None, user=None,
                 processors=1, last_frame=None, refuses=False, marks=None):
        self.name = name
        self.user = user  # run as this user when the case runs as root
        # What a case keeps busy: the terminal and its X server, more where they draw in software.
        self.processors = processors
        # What palette mode draws its last frame in, when not 24-bit colour.
        self.last_frame = last_frame
        # It may be refused in one line (a terminal that does not decode UTF-8), as drawn well.
        self.refuses = refuses
        # The colours it shows the calibration marks in, where its 256 colours are not xterm's.
        self.marks = marks
        self.auto_mode = auto_mode  # what --colors auto must choose there
        self.programs = programs  # what must be on PATH
        self.command = command  # (driver argv, home folder) -> argv
        self.modes = modes
        self.environment = environment or {}

    def missing(self):
        return [p for p in self.programs if not shutil.which(p)]


# Software OpenGL for the terminals that draw with it: there is no GPU.
SOFTWARE_GL = {"LIBGL_ALWAYS_SOFTWARE": "1"}

TERMINALS = {t.name: t for t in [
    Terminal("xterm", ["xterm"], _xterm, ALL_MODES, "truecolor"),
    Terminal("xfce4-terminal", ["xfce4-terminal"], _xfce4_terminal, ALL_MODES, "palette",
             processors=2),
    Terminal("kitty", ["kitty"], _kitty, ALL_MODES, "palette", SOFTWARE_GL, processors=2),
    Terminal("alacritty", ["alacritty"], _alacritty, ALL_MODES, "palette", SOFTWARE_GL,
             processors=2),
    # Konsole takes no palette changes (OSC 4) at all.
    Terminal("konsole", ["konsole"], _konsole, ("auto", "truecolor", "256"), "truecolor",
             processors=2),
    # tmux 3.3 takes palette changes into the pane's own palette, and passes on 24-bit colours
    # to an xterm; screen passes on 256 colours, no palette change and no 24-bit colour.
    Terminal("tmux", ["xterm", "tmux"], _tmux_in_xterm, ALL_MODES, "palette"),
    Terminal("screen", ["xterm", "screen"], _screen_in_xterm, ("auto", "256"), "256"),
    Terminal("screen-xterm", ["xterm", "screen"], _screen_in_8_colour_xterm, ("auto", "256"),
             "256"),
    # urxvt draws 24-bit colours from a store of its own: the closing screen's black as #000010.
    Terminal("urxvt", ["urxvt"], _urxvt, ("auto", "palette", "256"), "palette"),
    # mlterm keeps 24-bit colours in a table of its own, and draws some of the glow's as others:
    # it says so, and palette mode draws its last frame in 256 colours.
    Terminal("mlterm", ["mlterm"], _mlterm, ("auto", "palette", "256"), "palette",
             last_frame="256"),
    Terminal("st", ["st"], _st, ALL_MODES, "truecolor"),
    # cage, the Wayland compositor foot needs, draws into a window of the X server, and refuses
    # to start as root.
    Terminal("foot", ["cage", "foot"], _foot_in_cage, ALL_MODES, "palette",
             {"WLR_RENDERER": "pixman"}, user="nobody", processors=2),
    # zutty takes 24-bit colour exactly, and palette changes not.
    Terminal("zutty", ["zutty"], _zutty, ("auto", "truecolor", "256"), "truecolor", SOFTWARE_GL,
             processors=2),
    # Eterm decodes no UTF-8, and has 256 colours of its own (its 208 and 39 as seen here).
    Terminal("Eterm", ["Eterm"], _eterm, ("auto",), "palette", refuses=True,
             marks=((212, 85, 0), (0, 127, 212))),
]}
