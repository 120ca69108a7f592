// The state record: what a machine's display and keyboard hold, as READBACK.COM writes it to a
// file in DOSBox and the loader's test mode writes it to QEMU's debug port, and as
// machine_state.cpp reads it. The one layout: offsets and sizes in bytes, words little-endian.
// The test mode takes them from the nasm include that records_for_nasm prints.
#pragma once

#include <cstdint>

namespace state_record {

// "RB2" 0, then the record's length, these six bytes included.
constexpr char Magic[4] = {'R', 'B', '2', 0};
constexpr std::uint16_t LengthAt = 4;
constexpr std::uint16_t BiosDataAt = 6;  // 0040:0000 onwards
constexpr std::uint16_t BiosDataBytes = 256;
constexpr std::uint16_t CursorAt = BiosDataAt + BiosDataBytes;  // int 10h 03h: CX, then DX
constexpr std::uint16_t ModeAt = CursorAt + 4;                  // int 10h 0Fh: AX, then BX
constexpr std::uint16_t BreakVectorAt = ModeAt + 4;             // int 1Bh: offset, then segment
constexpr std::uint16_t DacAt = BreakVectorAt + 4;  // 256 registers as ports 3C7h/3C9h give them
constexpr std::uint16_t DacBytes = 768;
constexpr std::uint16_t TextAt = DacAt + DacBytes;  // B800:0000 onwards
constexpr std::uint16_t TextBytes = 0x4000;
constexpr std::uint16_t CrtcAt = TextAt + TextBytes;  // CRTC registers 0Ah and 0Bh
constexpr std::uint16_t Bytes = CrtcAt + 2;

}  // namespace state_record
