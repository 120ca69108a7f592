"""The bytes that run before the processor is known, in the built files, disassembled as 8086 code:
INTRO.COM's unpacker, the plain image's start-up up to its processor test and its refusal, and
INTRO.IMG's boot sector and loader (with its stand-in for DOS). Each instruction there must be an
8086's: no operand- or address-size prefix (66h, 67h), no FS or GS (64h, 65h), no 0Fh opcode,
none of the 186's forms (pusha, popa, bound, push or imul with an immediate, ins, outs, shifts by
an immediate count, enter, leave). The assembler's hold on the source can be escaped by an
`.arch` of another processor; what the machine runs cannot.

Where code and data lie comes from nasm's listing of the same sources and include files (checked
byte for byte against the built file) and, for the start-up, from the linked image's symbols.

Environment: NASM, OBJDUMP, NM, SOURCE (the src folder), PLAIN_COM and PLAIN_ELF (the plain
image and its linked file), PACKED_COM and PACK_INCLUDES (INTRO.COM and the folder of its
packed.inc and memory.inc), BOOT_SECTOR, LOADER and IMAGE (INTRO.IMG).
"""
import os
import pathlib
import re
import subprocess
import tempfile
import unittest

ENV = os.environ
BOOT = "pc/dos/boot"

# First opcode bytes (after any 8086 prefix) that an 8086 does not have.
NOT_8086 = {
    0x0F: "0Fh opcode", 0x60: "pusha", 0x61: "popa", 0x62: "bound", 0x64: "FS prefix",
    0x65: "GS prefix", 0x66: "operand-size prefix", 0x67: "address-size prefix",
    0x68: "push imm16", 0x69: "imul imm16", 0x6A: "push imm8", 0x6B: "imul imm8",
    0x6C: "insb", 0x6D: "insw", 0x6E: "outsb", 0x6F: "outsw", 0xC0: "shift by imm8",
    0xC1: "shift by imm8", 0xC8: "enter", 0xC9: "leave",
}
PREFIXES_8086 = {0x26, 0x2E, 0x36, 0x3E, 0xF0, 0xF2, 0xF3}


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, timeout=60, check=True,
                          **kwargs).stdout


def disassemble(data, origin):
    """(address, bytes, text) of each instruction of `data`, loaded at `origin`, as objdump
    decodes it for an 8086."""
    with tempfile.NamedTemporaryFile(suffix=".bin") as f:
        f.write(data)
        f.flush()
        text = run([ENV.get("OBJDUMP", "objdump"), "-D", "-b", "binary", "-m", "i8086",
                    f"--adjust-vma={origin:#x}", f.name])
    instructions = []
    for line in text.splitlines():
        m = re.match(r"^\s*([0-9a-f]+):\t((?:[0-9a-f]{2} )+)\s*\t?(.*)$", line)
        if m:
            instructions.append((int(m.group(1), 16), bytes.fromhex(m.group(2)), m.group(3)))
        elif re.match(r"^\s*[0-9a-f]+:\t(?:[0-9a-f]{2} )+\s*$", line) and instructions:
            # A long instruction's bytes go on over a second line.
            more = bytes.fromhex(line.split("\t")[1])
            address, body, what = instructions[-1]
            instructions[-1] = (address, body + more, what)
    return instructions


def refusals(instructions):
    """'address: bytes  text (why)' for each instruction that is not an 8086's."""
    found = []
    for address, body, text in instructions:
        at = 0
        while at < len(body) - 1 and body[at] in PREFIXES_8086:
            at += 1
        why = NOT_8086.get(body[at])
        if why:
            found.append(f"{address:04x}: {body.hex(' ')}  {text.strip()} ({why})")
    return found


def listing_ranges(source, includes, folder):
    """nasm's output and, from its listing, the (start, end) offsets of instructions, data lines
    (db, dw, dd, times, incbin, resb) left out."""
    out = folder / "out.bin"
    listing = folder / "out.lst"
    run([ENV.get("NASM", "nasm"), "-f", "bin", *[f"-I{i}/" for i in includes], "-l",
         str(listing), "-o", str(out), str(source)])
    ranges = []
    data = False
    for line in listing.read_text(errors="replace").splitlines():
        m = re.match(r"^\s*\d+ ([0-9A-F]{8}) ([0-9A-F()\[\]]+)(-?)\s+(?:<\d+>\s*)?(.*)$", line)
        if not m:
            continue
        offset, hexes, statement = int(m.group(1), 16), m.group(2), m.group(4)
        statement = re.sub(r"^\S+:\s*", "", statement.split(";")[0]).strip()
        # A line without a statement goes on with the bytes of the one before.
        if statement:
            data = re.match(r"(times|d[bwdq]|res[bwdq]|incbin)\b", statement, re.I) is not None
        if data:
            continue
        size = len(re.sub(r"[()\[\]]", "", hexes)) // 2
        if ranges and ranges[-1][1] == offset:
            ranges[-1] = (ranges[-1][0], offset + size)
        else:
            ranges.append((offset, offset + size))
    return out.read_bytes(), ranges


class BuiltCodeIs8086(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp(prefix="intro-built-8086-"))

    def tearDown(self):
        for f in self.folder.iterdir():
            f.unlink()
        self.folder.rmdir()

    def check_listed_code(self, built, at, source, includes, origin):
        """Every instruction of `source`'s listing, found at `at` in `built`, is an 8086's."""
        assembled, ranges = listing_ranges(source, includes, self.folder)
        self.assertTrue(ranges, f"no instructions listed for {source}")
        wrong = []
        for start, end in ranges:
            piece = built[at + start:at + end]
            self.assertEqual(piece, assembled[start:end],
                             f"{source}: the built bytes at {start:#x} are not the listing's")
            wrong += refusals(disassemble(piece, origin + start))
        self.assertEqual(wrong, [], f"not 8086 code in {source}")
        return ranges

    def test_unpacker(self):
        packed = pathlib.Path(ENV["PACKED_COM"]).read_bytes()
        source = pathlib.Path(ENV["SOURCE"]) / "pc/dos/packer/unpacker.asm"
        ranges = self.check_listed_code(packed, 0, source, [ENV["PACK_INCLUDES"]], 0x100)
        self.assertEqual(ranges[0][0], 0, "the unpacker's first byte is an instruction")

    def test_start_up_up_to_the_processor_test(self):
        symbols = {}
        for line in run([ENV.get("NM", "nm"), ENV["PLAIN_ELF"]]).splitlines():
            parts = line.split()
            if len(parts) == 3:
                symbols[parts[2]] = int(parts[0], 16)
        plain = pathlib.Path(ENV["PLAIN_COM"]).read_bytes()
        start, too_old, line = symbols["_start"], symbols["too_old"], symbols["too_old_line"]
        self.assertEqual(start, 0x100, "the start-up is at 100h")
        # From the entry up to the test's second jump to the refusal: what runs on any processor.
        upto = []
        jumps = 0
        for instruction in disassemble(plain[:too_old - 0x100], 0x100):
            upto.append(instruction)
            target = re.search(r"\bj\w+\s+(?:0x)?([0-9a-f]+)\b", instruction[2])
            if target and int(target.group(1), 16) == too_old:
                jumps += 1
                if jumps == 2:
                    break
        self.assertEqual(jumps, 2, "two jumps to the refusal: the FLAGS tests of an 8086 and a 286")
        refusal = disassemble(plain[too_old - 0x100:line - 0x100], too_old)
        self.assertEqual(refusals(upto) + refusals(refusal), [])

    def test_boot_sector_and_loader(self):
        image = pathlib.Path(ENV["IMAGE"]).read_bytes()
        boot = pathlib.Path(ENV["SOURCE"]) / BOOT
        sector = pathlib.Path(ENV["BOOT_SECTOR"]).read_bytes()
        loader = pathlib.Path(ENV["LOADER"]).read_bytes()
        self.assertEqual(image[512:512 + len(loader)], loader, "the loader follows the boot sector")
        # mformat writes the geometry into the boot sector's BPB, which is data.
        self.check_listed_code(image, 0, boot / "boot_sector.asm", [boot], 0x7C00)
        self.check_listed_code(sector, 0, boot / "boot_sector.asm", [boot], 0x7C00)
        self.check_listed_code(image, 512, boot / "loader.asm", [boot], 0)


class RefusalRule(unittest.TestCase):
    """The rule above on instructions whose encodings are known."""

    def test_newer_instructions_are_refused_and_8086_ones_pass(self):
        cases = [
            ("31c0", False), ("50", False), ("d1e0", False), ("d3e0", False), ("f3a4", False),
            ("cd21", False), ("2e8b07", False), ("6631c0", True), ("60", True), ("61", True),
            ("c1e004", True), ("6a01", True), ("680100", True), ("0fa2", True), ("c9", True),
            ("c8000000", True), ("6bc003", True), ("6c", True), ("f36f", True), ("678b07", True),
            ("62c0", True),
        ]
        for code, refused in cases:
            with self.subTest(code=code):
                self.assertEqual(bool(refusals(disassemble(bytes.fromhex(code), 0))), refused)


if __name__ == "__main__":
    unittest.main()
