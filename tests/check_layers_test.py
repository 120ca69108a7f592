"""The layer check on small trees: each include the rule forbids is caught, each it allows passes,
in the source tree and in its tests.

CHECK_LAYERS names tools/check_layers.py.
"""
import importlib.util
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.environ.get(
    "CHECK_LAYERS", str(pathlib.Path(__file__).resolve().parent.parent / "tools/check_layers.py"))
REPOSITORY = pathlib.Path(__file__).resolve().parent.parent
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
    # The rooms of player/: down a floor, within a room, and main at the top pass; up a floor,
    # across to another front end or into a room of no floor is caught.
    ("player/run/a.cpp", '#include "player/host/pacing.h"\n#include "player/run/b.h"\n', None),
    ("player/terminal/a.cpp", '#include "player/command_line/options.h"\n', None),
    ("player/main.cpp", '#include "player/terminal/terminal_player.h"\n', None),
    ("player/host/a.cpp", '#include "player/run/intro_run.h"\n',
     "includes player/run/intro_run.h: player/host/ may include only the rooms below it"),
    ("player/command_line/a.cpp", '#include "../pixels/text_image.h"\n',
     "player/command_line/ may include only the rooms below it"),
    ("player/window/a.cpp", '#include "player/terminal/key_decoder.h"\n',
     "player/window/ may include only the rooms below it"),
    ("player/attic/a.cpp", '#include "player/host/pacing.h"\n', "a room of no floor"),
]

# Every include the cases name resolves to a file, as in a real tree.
PRESENT = ["pc/pc.h", "pc/emulated/machine.h", "player/options.h", "program/palette/dac.h",
           "player/host/pacing.h", "player/run/b.h", "player/run/intro_run.h",
           "player/command_line/options.h", "player/terminal/terminal_player.h",
           "player/pixels/text_image.h", "player/terminal/key_decoder.h",
           "program/intro/intro.h", "program/intro/reloadable_state.h"]


# (test file under tests/, its text, the folders' declared needs, the faults it must show)
TEST_CASES = [
    ("pc/scenarios/a.cpp", '#include "player/intro_program.h"\n', {},
     ["a.cpp:1: includes player/intro_program.h: tests/pc/scenarios keeps to pc/, tests/pc/"]),
    ("pc/scenarios/a.cpp", '#include "player/intro_program.h"\n',
     {"pc/scenarios": ("player/intro_program.h",)}, []),
    # A folder's needs are its own files', not those of the folders below it.
    ("pc/scenarios/more/a.cpp", '#include "player/intro_program.h"\n',
     {"pc/scenarios": ("player/intro_program.h",)},
     ["more/a.cpp:1: includes player/intro_program.h",
      "pc/scenarios: declares player/intro_program.h in TEST_NEEDS, which nothing there needs"]),
    ("pc/emulated/a.cpp", '#include "program/palette/dac.h"\n', {},
     ["includes program/palette/dac.h: tests/pc/emulated"]),
    ("pc/emulated/a.cpp", '#include "../../../src/player/options.h"\n', {},
     ["includes player/options.h: tests/pc/emulated"]),
    ("program/a.cpp", '#include "player/options.h"\n', {},
     ["includes player/options.h: tests/program keeps to program/, pc/, tests/program/"]),
    ("program/a.cpp",
     '#include <vector>\n#include "pc/emulated/machine.h"\n#include "program/palette/dac.h"\n',
     {}, []),
    ("player/a.cpp", '#include "program/palette/dac.h"\n', {},
     ["includes program/palette/dac.h: tests/player"]),
    ("player/a.cpp", '#include "program/intro/intro.h"\n#include "pc/emulated/machine.h"\n', {},
     []),
    # Test headers come by their bare names through the test folders' include folders.
    ("player/pixels/a.cpp", '#include "scenario.h"\n', {},
     ["includes tests/program/scenario.h: tests/player/pixels"]),
    ("player/pixels/a.cpp", '#include "scenario.h"\n',
     {"player/pixels": ("tests/program/scenario.h",)}, []),
    ("pc/dosbox/a.cpp", '#include "scenarios.h"\n', {}, []),
    # The tests' own support serves every layer.
    ("program/a.cpp", '#include "child_process.h"\n', {}, []),
    ("player/capture/a.cpp", '#include "child_process.h"\n', {}, []),
    ("program/a.cpp", '#include "helper.h"\n', {},
     ["includes helper.h (tests/pc/one/helper.h or tests/player/two/helper.h), which cannot "
      "be checked"]),
    ("program/a.cpp", "#include SCENARIO_HEADER\n", {}, ["cannot be checked"]),
    # A folder in no layer has its own files and what it declares.
    ("fuzz/a.cpp", '#include "fuzz_check.h"\n', {}, []),
    ("fuzz/a.cpp", '#include "player/options.h"\n', {},
     ["includes player/options.h: tests/fuzz keeps to no layer"]),
    ("fuzz/a.cpp", '#include "player/options.h"\n#include "screen_difference.h"\n',
     {"fuzz": ("player/", "tests/player/")}, []),
    # Without its slash a folder names one file.
    ("fuzz/a.cpp", '#include "player/options.h"\n', {"fuzz": ("player",)},
     ["includes player/options.h: tests/fuzz keeps to no layer",
      "fuzz: declares player in TEST_NEEDS, which nothing there needs"]),
    # A need the layer already grants, or one nothing includes, is no need.
    ("pc/emulated/a.cpp", '#include "pc/emulated/machine.h"\n',
     {"pc/emulated": ("pc/emulated/machine.h",)},
     ["pc/emulated: declares pc/emulated/machine.h in TEST_NEEDS, which nothing there needs"]),
    ("pc/emulated/a.cpp", "int x;\n", {"pc/emulated": ("player/options.h",)},
     ["pc/emulated: declares player/options.h"]),
]

# The test files the cases name, two of them of one name.
TEST_PRESENT = ["program/scenario.h", "pc/scenarios/scenarios.h", "fuzz/fuzz_check.h",
                "support/child_process.h",
                "player/terminal/screen_difference.h", "pc/one/helper.h", "player/two/helper.h"]


def write_files(root, names):
    for name in names:
        (root / name).parent.mkdir(parents=True, exist_ok=True)
        (root / name).write_text("#pragma once\n")


def make_tree(root, path, text):
    write_files(root, PRESENT)
    (root / path).parent.mkdir(parents=True, exist_ok=True)
    (root / path).write_text(text)


def make_tested_tree(root, path, text):
    """A tree of src/ and tests/ with `text` as tests/`path`."""
    write_files(root / "src", PRESENT)
    make_tree(root / "tests", path, text)
    write_files(root / "tests", TEST_PRESENT)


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

    def test_each_test_case(self):
        for path, text, declared, faults in TEST_CASES:
            with self.subTest(path=path, text=text, declared=declared), \
                    tempfile.TemporaryDirectory() as folder:
                root = pathlib.Path(folder)
                make_tested_tree(root, path, text)
                found = check_layers.check_tests(root / "src", root / "tests", declared)
                self.assertEqual(len(found), len(faults), found)
                for line, fault in zip(found, faults):
                    self.assertIn(fault, line)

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

    def test_the_command_checks_the_tests_it_is_given(self):
        # The repository's tests, with one file that includes a layer its folder did not declare.
        with tempfile.TemporaryDirectory() as folder:
            tests = pathlib.Path(folder) / "tests"
            for source, relative in check_layers.sources(REPOSITORY / "tests"):
                (tests / relative).parent.mkdir(parents=True, exist_ok=True)
                shutil.copyfile(source, tests / relative)
            command = [sys.executable, CHECKER, str(REPOSITORY / "src"), str(tests)]
            run = subprocess.run(command, capture_output=True, text=True)
            self.assertEqual((run.returncode, run.stderr), (0, ""))
            (tests / "pc/scenarios/more.cpp").write_text('#include "program/palette/dac.h"\n')
            run = subprocess.run(command, capture_output=True, text=True)
            self.assertEqual(run.returncode, 1)
            self.assertEqual(run.stderr.splitlines(), [
                "%s/pc/scenarios/more.cpp:1: includes program/palette/dac.h: tests/pc/scenarios "
                "keeps to pc/, tests/pc/ and declares no such need in TEST_NEEDS" % tests])
            run = subprocess.run(command[:-1] + [str(tests / "none")], capture_output=True,
                                 text=True)
            self.assertEqual(run.returncode, 2)
            self.assertIn("is no folder of tests", run.stderr)


if __name__ == "__main__":
    unittest.main()
