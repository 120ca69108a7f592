// QEMU's own picture of the screen (its monitor's screendump) against our pixel renderer's
// picture of the emulated PC at the same moment. QEMU's VGA differs from a real one in a few known
// ways, and the comparison allows exactly those:
//   - colours are compared as the DAC's 6-bit values (QEMU widens them its own way);
//   - QEMU repeats the eighth dot into the ninth column of B0h-BFh cells as well, where a VGA
//     does it only for C0h-DFh;
//   - in 40 columns SeaVGABIOS sets 8-dot characters (640 dots across), a VGA BIOS 9-dot ones
//     (720): the ninth column is not compared there;
//   - glyphs in which the font shown differs from console-data's, which we draw with: there
//     each dot must still be the cell's foreground or background colour;
//   - the cursor blinks on QEMU's clock: its lines may show it or not.
// A framebuffer console, which draws the picture itself, needs others, each asked for by name.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "player/pixels/text_image.h"
#include "player/run/display_snapshot.h"

namespace qemu_test {

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
};

// A P6 picture as QEMU's screendump writes it; throws std::runtime_error.
Picture ReadPpm(const std::string& path);

// Characters whose glyphs differ between SeaVGABIOS's font and console-data's, of those the
// screens here show: the hyphen, the zero and the three shades (other dot patterns).
extern const std::set<std::uint8_t> SeaVgaBiosGlyphs;

struct Allowances {
  std::set<std::uint8_t> glyphsOfTheirOwn = SeaVgaBiosGlyphs;
  // Cells 8 dots wide across the whole screen (a framebuffer console's): no ninth column.
  bool eightDotCells = false;
  // The colours are the 8-bit values we widen to (a framebuffer draws them as sent), not 6-bit.
  bool eightBitColours = false;
  // The console's own cursor, of its own shape and colour: its cell is not compared.
  bool consoleCursor = false;
};

// "" when the pictures agree but for the allowed differences; else where they first differ and
// the characters of every cell that does.
std::string Differences(const Picture& qemu, const player::DisplaySnapshot& snapshot,
                        const player::pixels::IndexedImage& ours,
                        const Allowances& allowances = {});

// Where the two pictures differ in whether a dot is lit (not black), but in the glyphs of their
// own: for a screen whose colours depend on the moment.
std::string LitDifferences(const Picture& qemu, const player::DisplaySnapshot& snapshot,
                           const player::pixels::IndexedImage& ours);

}  // namespace qemu_test
