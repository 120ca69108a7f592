// A scenario's start as the DOS machines carry it out: SETUP.COM in DOSBox reads these entries
// from a file, the loader's test mode in QEMU from fw_cfg, in order, up to an End entry. The host
// writes them from the scenario's description (start_script.h), so that only it parses text.
// Words little-endian; the test mode takes the codes from the nasm include that
// records_for_nasm prints.
#pragma once

#include <cstdint>

namespace start_record {

enum Command : std::uint16_t {
  End = 0,
  Mode = 'M',       // value: the video mode (interrupt 10h function 00h)
  Rows = 'R',       // value: 43 or 50 text rows (8x8 font; 43 with 350 scan lines)
  Cursor = 'C',     // value: the cursor position, row in the high byte
  Attribute = 'A',  // value: the attribute of the cell under the cursor
  Key = 'K',        // value: a key word, stored now (interrupt 16h function 05h) or at the tick
  CtrlBreak = 'B',  // now or at the tick
  Limit = 'L',      // QEMU: the tick at which the run is given up (1000 unless given)
  Freeze = 'F',     // QEMU: the tick at which the machine holds still for a screen dump
};

struct Entry {
  std::uint16_t command;
  std::uint16_t tick;  // timer ticks after the program's start; 0: before it
  std::uint16_t value;
  friend bool operator==(const Entry&, const Entry&) = default;
};

constexpr std::uint16_t EntryBytes = 6;
constexpr int MaxEntries = 32;  // the End entry included
constexpr char FwCfgName[] = "opt/intro/start";

static_assert(sizeof(Entry) == EntryBytes);

}  // namespace start_record
