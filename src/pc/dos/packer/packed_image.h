// The packed form of a .COM image that unpacker.asm turns back into the image; the format is
// described there.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace packer {

// The shortest stream this parser finds for `plain` (one byte at least, FF00h at most: the room
// a .COM has).
std::vector<std::uint8_t> PackImage(std::span<const std::uint8_t> plain);

}  // namespace packer
