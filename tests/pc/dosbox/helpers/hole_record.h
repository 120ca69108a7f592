// The file HOLE.COM writes, in the one layout that it and the test reading it share.
#pragma once

#include <cstdint>

namespace helper {

constexpr int ChangesKept = 16;

struct HoleRecord {
  char magic[4];               // "HL1" 0
  std::uint16_t hole;          // the segment DOS gave the hole's block
  std::uint16_t paragraphs;    // its size
  std::uint16_t child;         // the segment the program's first DOS call came from
  std::uint16_t execError;     // 0, or DOS's error from EXEC
  std::uint16_t childStatus;   // int 21h 4Dh: AL the status, AH how it ended
  std::uint16_t chainIntact;   // 1: the blocks from DOS's first reach a 'Z', past the next block
  std::uint16_t changedBytes;  // after the hole, in the hole's segment (at most FFFFh)
  std::uint16_t changedAt[ChangesKept];  // the first of them, as offsets in the hole's segment
  std::uint8_t changedTo[ChangesKept];
};

static_assert(sizeof(HoleRecord) == 18 + 3 * ChangesKept);

}  // namespace helper
