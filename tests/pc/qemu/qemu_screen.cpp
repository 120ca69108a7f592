/*
 * Reads a binary PPM and compares it, dot by dot, with our indexed picture of the same text
 * screen. Both comparisons first map a dot to its character cell, because the snapshot's cell
 * decides which mismatches are let through. What remains goes into a text that stays empty when
 * nothing differs: the first dot's position, then each character code once, in hex. One comparison
 * weighs colours, the other only black against not black.
 */
#include "qemu_screen.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qemu_test {

using player::DisplaySnapshot;
using player::pixels::IndexedImage;

Picture ReadPpm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  Picture p;
  int maximum = 0;
  in >> magic >> p.width >> p.height >> maximum;
  // Exactly one whitespace byte stands between the header and the pixels. Extraction stops in
  // front of it, and skipping more could swallow pixel bytes that look like whitespace.
  in.get();
  // A file that did not open leaves the magic empty and ends here as well, before its size is
  // used.
  if (magic != "P6" || maximum != 255) throw std::runtime_error(path + ": not a P6 picture");
  p.rgb.resize(static_cast<std::size_t>(p.width) * p.height * 3);
  in.read(reinterpret_cast<char*>(p.rgb.data()), static_cast<std::streamsize>(p.rgb.size()));
  if (!in) throw std::runtime_error(path + ": cut short");
  return p;
}

const std::set<std::uint8_t> SeaVgaBiosGlyphs = {0x2D, 0x30, 0xB0, 0xB1, 0xB2};

std::string Differences(const Picture& qemu, const DisplaySnapshot& snapshot,
                        const IndexedImage& ours, const Allowances& allowances) {
  std::ostringstream out;
  const int scale = snapshot.columns == 40 ? 2 : 1;  // dots shown twice
  const int ourCell = ours.width / snapshot.columns;
  const int qemuCell = qemu.width / snapshot.columns;
  // SeaVGABIOS gives the 40-column modes 8-dot characters; a VGA's are 9 dots wide.
  const bool eightDots =
      (snapshot.columns == 40 || allowances.eightDotCells) && qemuCell == 8 * scale;
  // The loops below index both pictures from one position, so sizes that do not fit end the
  // comparison here instead of reading past a picture.
  if (qemu.height != ours.height || qemu.width % snapshot.columns != 0 ||
      (qemuCell != ourCell && !eightDots)) {
    out << "QEMU's picture is " << qemu.width << "x" << qemu.height << ", ours " << ours.width
        << "x" << ours.height;
    return out.str();
  }
  const int cellHeight = snapshot.characterHeight;
  std::set<int> characters;
  for (int y = 0; y < qemu.height; ++y) {
    for (int qx = 0; qx < qemu.width; ++qx) {
      const int row = y / cellHeight, column = qx / qemuCell, line = y % cellHeight;
      // With 16-dot cells and scale 2, qx 37 is column 2, dot 2, sub 1; in our 18-dot cells that
      // is x = 36 + 4 + 1 = 41.
      int dot = qx % qemuCell / scale;
      const int sub = qx % qemuCell % scale;
      const player::ShownCell& cell = snapshot.At(row, column);
      const std::uint8_t character = cell.character;
      if (dot == 8 && character >= 0xB0 && character <= 0xBF) dot = 7;  // QEMU repeats it
      const int x = column * ourCell + dot * scale + sub;
      const bool cursorCell =
          snapshot.cursorVisible && row == snapshot.cursorRow && column == snapshot.cursorColumn;
      if (cursorCell && allowances.consoleCursor) continue;
      const bool cursorLine =
          cursorCell && line >= snapshot.cursorStart && line <= snapshot.cursorEnd;
      const std::uint8_t* q = &qemu.rgb[(static_cast<std::size_t>(y) * qemu.width + qx) * 3];
      auto same = [&](const pc::emulated::DacColour& c) {
        if (allowances.eightBitColours)
          return player::WidenDacColour(c) == player::Rgb8{q[0], q[1], q[2]};
        // Dropping the two low bits gives back the DAC value whichever way it was widened: 162 >>
        // 2 is 40.
        return q[0] >> 2 == c.red && q[1] >> 2 == c.green && q[2] >> 2 == c.blue;
      };
      const std::uint8_t index = ours.pixels[static_cast<std::size_t>(y) * ours.width + x];
      if (same(snapshot.colours[index])) continue;
      // Only the dot's shape is forgiven: a colour that is neither of the cell's two still counts
      // as a difference.
      if ((cursorLine || allowances.glyphsOfTheirOwn.count(character) != 0) &&
          (same(snapshot.colours[cell.foreground]) || same(snapshot.colours[cell.background]))) {
        continue;
      }
      if (characters.empty()) {
        out << "first at (" << qx << ", " << y << ") of QEMU's, in row " << row << " column "
            << column << ": QEMU " << int{q[0]} << "," << int{q[1]} << "," << int{q[2]}
            << "; in the cells of characters";
      }
      if (characters.insert(character).second) out << " " << std::hex << int{character} << std::dec;
    }
  }
  return out.str();
}

std::string LitDifferences(const Picture& qemu, const DisplaySnapshot& snapshot,
                           const IndexedImage& ours) {
  // No 8-dot cells are allowed for here, so one x and y serve both pictures.
  if (qemu.width != ours.width || qemu.height != ours.height) return "pictures of other sizes";
  const int cellWidth = ours.width / snapshot.columns;
  std::set<int> characters;
  std::ostringstream out;
  for (int y = 0; y < ours.height; ++y) {
    for (int x = 0; x < ours.width; ++x) {
      const std::uint8_t character =
          snapshot.At(y / snapshot.characterHeight, x / cellWidth).character;
      if (SeaVgaBiosGlyphs.count(character) != 0) continue;
      const std::uint8_t* q = &qemu.rgb[(static_cast<std::size_t>(y) * qemu.width + x) * 3];
      // The shift makes 1 to 3 count as black, as they would be 0 in six bits.
      const bool qemuLit = (q[0] | q[1] | q[2]) >> 2 != 0;
      const auto& c = snapshot.colours[ours.pixels[static_cast<std::size_t>(y) * ours.width + x]];
      if (qemuLit == ((c.red | c.green | c.blue) != 0)) continue;
      if (characters.empty()) out << "first at (" << x << ", " << y << "); characters";
      if (characters.insert(character).second) out << " " << std::hex << int{character} << std::dec;
    }
  }
  return out.str();
}

}  // namespace qemu_test
