"""The code that runs before the processor is known (the unpacker, the boot sector, the loader and
its stand-in for DOS, the start-up's processor test and its refusal) is held to 8086
instructions by its assembler: a 386 or a 186 instruction put at each of those places must stop
the build there, where the file as it is builds.

NASM names nasm, CXX the C++ compiler of the real-mode build, SOURCE the src folder.
"""
import os
import pathlib
import shutil
import subprocess
import tempfile
import unittest

SOURCE = pathlib.Path(os.environ.get("SOURCE", pathlib.Path(__file__).resolve().parents[3] / "src"))
NASM = os.environ.get("NASM", "nasm")
CXX = os.environ.get("CXX", "g++")
# What the build gives the start-up's compile beyond the real-mode flags (clang: the system's
# assembler, which holds `.arch i8086`).
START_FLAGS = os.environ.get("START_FLAGS", "").split()
BOOT = "pc/dos/boot"

# (file, the line after which an instruction goes, the files beside it that it includes)
NASM_PLACES = [
    ("pc/dos/packer/unpacker.asm", "        org     100h\n", []),
    ("pc/dos/packer/unpacker.asm", "too_small:\n", []),
    ("pc/dos/packer/unpacker.asm", "next_bit:\n", []),
    (f"{BOOT}/boot_sector.asm", "start:\n", ["layout.inc"]),
    (f"{BOOT}/loader.asm", "start:\n", ["layout.inc", "fat12.asm", "dos_standin.asm"]),
    (f"{BOOT}/fat12.asm", "read_sector:\n", []),
    (f"{BOOT}/dos_standin.asm", "dos_function:\n", []),
]
NASM_INSTRUCTIONS = ["        xor eax, eax\n", "        pusha\n", "        shl ax, 4\n"]
# The unpacker's include files, as pack_com and the build write them.
UNPACKER_INCLUDES = {"packed.inc": "plain_size equ 1\npacked:\n        db 0\npacked_end:\n",
                     "memory.inc": "memory_size equ 0\n"}

START = "pc/dos/start.cpp"
START_PLACES = ['    "_start:\\n"\n', '    "too_old:\\n"\n']
START_INSTRUCTIONS = ['    "        xorl %eax, %eax\\n"\n', '    "        pusha\\n"\n',
                      '    "        pushw $1\\n"\n']


def with_line(text, after, line):
    at = text.index(after) + len(after)
    return text[:at] + line + text[at:]


class EightySixCode(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp(prefix="intro-8086-"))

    def tearDown(self):
        shutil.rmtree(self.folder)

    def assemble_loader_tree(self, name, text):
        """Copies the boot folder and the unpacker's includes, `name` as `text`; nasm's result."""
        for f in (SOURCE / BOOT).iterdir():
            shutil.copy(f, self.folder / f.name)
        for include, body in UNPACKER_INCLUDES.items():
            (self.folder / include).write_text(body)
        shutil.copy(SOURCE / "pc/dos/packer/unpacker.asm", self.folder / "unpacker.asm")
        (self.folder / pathlib.Path(name).name).write_text(text)
        top = "unpacker.asm" if name.endswith("unpacker.asm") else (
            "boot_sector.asm" if name.endswith("boot_sector.asm") else "loader.asm")
        # Into the test's own folder: nasm deletes its output when it fails, and /dev/null is no
        # file of ours to delete.
        return subprocess.run([NASM, "-f", "bin", "-I", f"{self.folder}/", "-o",
                               str(self.folder / "out.bin"), str(self.folder / top)],
                              capture_output=True, text=True, timeout=60)

    def test_nasm_sources_refuse_newer_instructions(self):
        for name, after, _ in NASM_PLACES:
            text = (SOURCE / name).read_text()
            with self.subTest(name=name, as_it_is=True):
                result = self.assemble_loader_tree(name, text)
                self.assertEqual(result.returncode, 0, result.stderr)
            for instruction in NASM_INSTRUCTIONS:
                with self.subTest(name=name, after=after.strip(), instruction=instruction.strip()):
                    result = self.assemble_loader_tree(name, with_line(text, after, instruction))
                    self.assertNotEqual(result.returncode, 0)
                    self.assertIn("no instruction for this cpu level", result.stderr)

    def compile_start(self, text):
        source = self.folder / "start.cpp"
        source.write_text(text)
        return subprocess.run([CXX, "-m16", "-march=i386", "-ffreestanding", *START_FLAGS, "-c",
                               "-o", str(self.folder / "start.o"), str(source)],
                              capture_output=True, text=True, timeout=60)

    def test_start_up_refuses_newer_instructions_before_the_processor_is_known(self):
        text = (SOURCE / START).read_text()
        result = self.compile_start(text)
        self.assertEqual(result.returncode, 0, result.stderr)
        for after in START_PLACES:
            for instruction in START_INSTRUCTIONS:
                with self.subTest(after=after.strip(), instruction=instruction.strip()):
                    result = self.compile_start(with_line(text, after, instruction))
                    self.assertNotEqual(result.returncode, 0)
                    self.assertRegex(result.stderr, "not supported on `i8086'|bad register name"
                                     "|invalid instruction suffix")

    def test_start_up_takes_386_instructions_once_it_is_known(self):
        text = (SOURCE / START).read_text()
        result = self.compile_start(with_line(text, '    "        cld\\n"\n', START_INSTRUCTIONS[0]))
        self.assertEqual(result.returncode, 0, result.stderr)


if __name__ == "__main__":
    unittest.main()
