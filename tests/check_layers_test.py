"""The layer check on small trees: each include the rule forbids is caught, each it allows passes.

CHECK_LAYERS names tools/check_layers.py.
"""
import importlib.util
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.environ.get(
    "CHECK_LAYERS", str(pathlib.Path(__file__).resolve().parent.parent / "tools/check_layers.py"))
spec = importlib.util.spec_from_file_location("check_layers", CHECKER)
check_layers = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check_layers)

# (file, its text, the fault it must show or None)
CASES = [
    ("program/intro/a.cpp", "#include <vector>\n", "includes <vector>"),
    ("program/intro/a.cpp", "#include <new>\n", "includes <new>"),
    ("program/intro/a.cpp", '#include "pc/emulated/machine.h"\n', "includes pc/emulated/machine.h"),
    ("program/intro/a.cpp", '#include "player/options.h"\n', "includes player/options.h"),
    ("program/intro/a.cpp", '#  include "program/../player/options.h"\n',
     "includes player/options.h"),
    ("program/intro/a.cpp", '#include "../../player/options.h"\n', "includes player/options.h"),
    ("program/intro/a.cpp", "#include INTRO_HEADER\n", "cannot be checked"),
    ("program/intro/a.cpp", "int x;\n#include <cstdio>  // a trace\n", "a.cpp:2: includes <cstdio>"),
    ("pc/pc.h", "#include <string>\n", "includes <string>"),
    ("pc/emulated/a.cpp", '#include "player/options.h"\n', "includes player/options.h"),
    ("pc/dos/a.cpp", "#include <player/options.h>\n", "includes player/options.h"),
    ("pc/emulated/a.cpp", '#include "../../player/options.h"\n', "includes player/options.h"),
    ("pc/emulated/a.cpp", '#include "program/intro/intro.h"\n', "includes program/intro/intro.h"),
    ("pc/dos/a.cpp", '#include "../../program/palette/dac.h"\n',
     "includes program/palette/dac.h: the machines"),
    ("player/a.cpp", '#include "program/palette/dac.h"\n',
     "includes program/palette/dac.h: the players"),
    ("player/terminal/a.cpp", '#include "../../program/palette/dac.h"\n',
     "includes program/palette/dac.h: the players"),
    ("player/a.cpp", "#include PROGRAM_HEADER\n", "cannot be checked"),
    ("player/a.cpp", '#include "program/intro/intro.h"\n#include "program/intro/reloadable_state.h"\n',
     None),
    ("program/intro/a.cpp",
     '#include <cstdint>\n#include "pc/pc.h"\n#include "program/palette/dac.h"\n', None),
    ("program/palette/a.cpp", '#include "dac.h"\n', None),
    ("program/intro/a.cpp", "// #include <vector>\n/*\n#include <vector>\n*/\n", None),
    ("pc/emulated/a.cpp", '#include <vector>\n#include "pc/emulated/machine.h"\n', None),
    ("player/main.cpp", '#include <iostream>\n#include "pc/emulated/machine.h"\n', None),
]

# Every include the cases name resolves to a file, as in a real tree.
PRESENT = ["pc/pc.h", "pc/emulated/machine.h", "player/options.h", "program/palette/dac.h",
           "program/intro/intro.h", "program/intro/reloadable_state.h"]


def make_tree(root, path, text):
    for name in PRESENT:
        (root / name).parent.mkdir(parents=True, exist_ok=True)
        (root / name).write_text("#pragma once\n")
    (root / path).parent.mkdir(parents=True, exist_ok=True)
    (root / path).write_text(text)


class LayerCheckTest(unittest.TestCase):
    def test_each_case(self):
        for path, text, fault in CASES:
            with self.subTest(path=path, text=text), tempfile.TemporaryDirectory() as folder:
                root = pathlib.Path(folder)
                make_tree(root, path, text)
                faults = check_layers.check(root)
                if fault is None:
                    self.assertEqual(faults, [])
                else:
                    self.assertEqual(len(faults), 1, faults)
                    self.assertIn(path + ":", faults[0])
                    self.assertIn(fault, faults[0])

    def test_the_command_fails_with_one_line_a_fault(self):
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            make_tree(root, "program/intro/a.cpp", "#include <vector>\n#include <string>\n")
            run = subprocess.run([sys.executable, CHECKER, folder], capture_output=True, text=True)
            self.assertEqual(run.returncode, 1)
            self.assertEqual(run.stderr.count("\n"), 2, run.stderr)
            (root / "program/intro/a.cpp").write_text("#include <cstdint>\n")
            run = subprocess.run([sys.executable, CHECKER, folder], capture_output=True, text=True)
            self.assertEqual((run.returncode, run.stderr), (0, ""))


if __name__ == "__main__":
    unittest.main()
