"""How each terminal of the matrix is started: 80x25 at least, DejaVu Sans Mono, no menus, a
home folder of its own (no user's settings), on software OpenGL where it draws with OpenGL."""

import os
import shutil

FONT = "DejaVu Sans Mono"
FONT_POINTS = 10

ALL_MODES = ("auto", "palette", "truecolor", "256")


def _xterm(driver, home=None):
    return ["xterm", "-geometry", "80x25+0+0", "-fa", FONT, "-fs", str(FONT_POINTS),
            "-tn", "xterm-256color", "-bg", "black", "-fg", "grey", "+sb", "-e"] + driver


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


def _screen_in_xterm(driver, home):
    config = os.path.join(home, "screenrc")
    with open(config, "w") as out:
        out.write("startup_message off\nhardstatus off\n")
    return _xterm(["screen", "-c", config] + driver)


class Terminal:
    def __init__(self, name, programs, command, modes, auto_mode, environment=None):
        self.name = name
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
    Terminal("xfce4-terminal", ["xfce4-terminal"], _xfce4_terminal, ALL_MODES, "palette"),
    Terminal("kitty", ["kitty"], _kitty, ALL_MODES, "palette", SOFTWARE_GL),
    Terminal("alacritty", ["alacritty"], _alacritty, ALL_MODES, "palette", SOFTWARE_GL),
    # Konsole takes no palette changes (OSC 4) at all.
    Terminal("konsole", ["konsole"], _konsole, ("auto", "truecolor", "256"), "truecolor"),
    # Multiplexers pass on 256 colours (and tmux 24-bit ones to an xterm); palette changes they
    # keep to themselves.
    Terminal("tmux", ["xterm", "tmux"], _tmux_in_xterm, ("auto", "truecolor", "256"), "256"),
    Terminal("screen", ["xterm", "screen"], _screen_in_xterm, ("auto", "256"), "256"),
]}
