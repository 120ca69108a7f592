// QEMU's own picture of the screen (its monitor's screendump, the machine held still) against our
// pixel renderer's picture of the emulated PC at the same moment. QEMU's VGA differs from a real
// one in a few known ways, and the comparison allows exactly those:
//   - colours are compared as the DAC's 6-bit values (QEMU widens them its own way);
//   - QEMU repeats the eighth dot into the ninth column of B0h-BFh cells as well, where a VGA
//     does it only for C0h-DFh;
//   - in 40 columns SeaVGABIOS sets 8-dot characters (640 dots across), a VGA BIOS 9-dot ones
//     (720): the ninth column is not compared there;
//   - glyphs in which SeaVGABIOS's font differs from console-data's, which we draw with: there
//     each dot must still be the cell's foreground or background colour;
//   - the cursor blinks on QEMU's clock: its lines may show it or not.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "com_run.h"
#include "machine_state.h"
#include "player/display_snapshot.h"
#include "player/intro_program.h"
#include "player/pixels/capture.h"
#include "player/pixels/screen_capture.h"
#include "player/pixels/text_renderer.h"
#include "qemu_run.h"
#include "scenario.h"
#include "scenarios.h"

namespace qemu_test {
namespace {

using pc::emulated::Machine;
using player::DisplaySnapshot;
using player::pixels::IndexedImage;

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
};

Picture ReadPpm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  Picture p;
  int maximum = 0;
  in >> magic >> p.width >> p.height >> maximum;
  in.get();
  if (magic != "P6" || maximum != 255) throw std::runtime_error(path + ": not a P6 picture");
  p.rgb.resize(static_cast<std::size_t>(p.width) * p.height * 3);
  in.read(reinterpret_cast<char*>(p.rgb.data()), static_cast<std::streamsize>(p.rgb.size()));
  if (!in) throw std::runtime_error(path + ": cut short");
  return p;
}

struct Dump {
  Picture screen;
  com_runs::MachineState frozen;  // the state QEMU held still in
};

Dump DumpScreen(const std::string& description) {
  const com_runs::TemporaryFolder out;
  const com_runs::StartFile start = QemuStart(description);
  const std::string ppm = (out.path / "screen.ppm").string();
  const std::string command =
      RunnerCommand() + " --start " + com_runs::Quoted(start.path().string()) + " --screendump " +
      com_runs::Quoted(ppm) + " --out " + com_runs::Quoted(out.path.string());
  if (std::system(command.c_str()) != 0) throw std::runtime_error("no screen dump: " + command);
  return {ReadPpm(ppm), com_runs::ReadStateFile(out.path / "FROZEN.BIN")};
}

// Characters whose glyphs differ between SeaVGABIOS's font and console-data's, of those the
// screens here show: the hyphen, the zero and the three shades (other dot patterns).
const std::set<std::uint8_t> GlyphsOfTheirOwn = {0x2D, 0x30, 0xB0, 0xB1, 0xB2};

// "" when the pictures agree but for the allowed differences; else where they first differ and
// the characters of every cell that does.
std::string Differences(const Picture& qemu, const DisplaySnapshot& snapshot,
                        const IndexedImage& ours) {
  std::ostringstream out;
  const int scale = snapshot.columns == 40 ? 2 : 1;  // dots shown twice
  const int ourCell = ours.width / snapshot.columns;
  const int qemuCell = qemu.width / snapshot.columns;
  // SeaVGABIOS gives the 40-column modes 8-dot characters; a VGA's are 9 dots wide.
  const bool eightDots = snapshot.columns == 40 && qemuCell == 8 * scale;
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
      int dot = qx % qemuCell / scale;
      const int sub = qx % qemuCell % scale;
      const player::ShownCell& cell = snapshot.At(row, column);
      const std::uint8_t character = cell.character;
      if (dot == 8 && character >= 0xB0 && character <= 0xBF) dot = 7;  // QEMU repeats it
      const int x = column * ourCell + dot * scale + sub;
      const bool cursorLine = snapshot.cursorVisible && row == snapshot.cursorRow &&
                              column == snapshot.cursorColumn && line >= snapshot.cursorStart &&
                              line <= snapshot.cursorEnd;
      const std::uint8_t* q = &qemu.rgb[(static_cast<std::size_t>(y) * qemu.width + qx) * 3];
      auto same = [&](const pc::emulated::DacColour& c) {
        return q[0] >> 2 == c.red && q[1] >> 2 == c.green && q[2] >> 2 == c.blue;
      };
      const std::uint8_t index = ours.pixels[static_cast<std::size_t>(y) * ours.width + x];
      if (same(snapshot.colours[index])) continue;
      if ((cursorLine || GlyphsOfTheirOwn.count(character) != 0) &&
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

// Where the two pictures differ in whether a dot is lit (not black), but in the glyphs of their
// own: for a screen whose colours depend on the moment.
std::string LitDifferences(const Picture& qemu, const DisplaySnapshot& snapshot,
                           const IndexedImage& ours) {
  if (qemu.width != ours.width || qemu.height != ours.height) return "pictures of other sizes";
  const int cellWidth = ours.width / snapshot.columns;
  std::set<int> characters;
  std::ostringstream out;
  for (int y = 0; y < ours.height; ++y) {
    for (int x = 0; x < ours.width; ++x) {
      const std::uint8_t character =
          snapshot.At(y / snapshot.characterHeight, x / cellWidth).character;
      if (GlyphsOfTheirOwn.count(character) != 0) continue;
      const std::uint8_t* q = &qemu.rgb[(static_cast<std::size_t>(y) * qemu.width + x) * 3];
      const bool qemuLit = (q[0] | q[1] | q[2]) >> 2 != 0;
      const auto& c = snapshot.colours[ours.pixels[static_cast<std::size_t>(y) * ours.width + x]];
      if (qemuLit == ((c.red | c.green | c.blue) != 0)) continue;
      if (characters.empty()) out << "first at (" << x << ", " << y << "); characters";
      if (characters.insert(character).second) out << " " << std::hex << int{character} << std::dec;
    }
  }
  return out.str();
}

class ScreenPixels : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    renderer =
        new player::pixels::TextRenderer(player::pixels::LoadTextModeFont(player::DefaultFontPath));
  }
  static void TearDownTestSuite() {
    delete renderer;
    renderer = nullptr;
  }
  static player::pixels::TextRenderer* renderer;
};

player::pixels::TextRenderer* ScreenPixels::renderer = nullptr;

// In 80 and in 40 columns, where the VGA shows each dot twice.
TEST_F(ScreenPixels, TheClosingScreenIsQemusPicture) {
  for (const char* caseName : {"EscTypedAhead", "FortyColumnMode"}) {
    SCOPED_TRACE(caseName);
    const com_runs::Case& c = com_runs::CaseNamed(caseName);
    const Dump dump = DumpScreen(std::string(c.description) + " F2000");
    auto machine = com_runs::PreparedMachine(com_runs::StartOnTheEmulatedPc(c.description));
    player::RunIntro(*machine);
    const DisplaySnapshot snapshot = player::TakeSnapshot(*machine);
    EXPECT_TRUE(snapshot.cursorVisible);
    EXPECT_EQ(Differences(dump.screen, snapshot, renderer->Render(snapshot)), "");
  }
}

// The glow held still at three ticks; the emulated PC is taken at the frame QEMU's colours show.
TEST_F(ScreenPixels, GlowFramesAreQemusPictures) {
  for (int tick : {19, 23, 31}) {
    SCOPED_TRACE("held at tick " + std::to_string(tick));
    const Dump dump = DumpScreen("M3 A07 F" + std::to_string(tick));
    const int frame =
        com_runs::GlowFrameShowing(dump.frozen.TextColour(1).blue, dump.frozen.TextColour(8).red);
    ASSERT_GT(frame, 0) << "QEMU held still outside the glow";
    Machine machine;
    scenario::Prepare(machine, {});
    std::optional<DisplaySnapshot> shown;
    machine.SetPauseObserver([&](Machine& m, std::uint64_t pause) {
      if (pause != scenario::GlowPause(static_cast<std::uint64_t>(frame))) return;
      shown = player::TakeSnapshot(m);
      m.TypeKey(scenario::Esc);
    });
    player::RunIntro(machine);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(Differences(dump.screen, *shown, renderer->Render(*shown)), "");
  }
}

// The shipped image, booted as any PC boots it: ESC, the status line under the closing message, a
// key, and the intro again.
TEST_F(ScreenPixels, APlainBootEndsWithTheStatusLineAndAKeyStartsAgain) {
  const com_runs::TemporaryFolder out;
  const std::string command =
      RunnerCommand(SHIPPED_IMG) + " --plain-boot " + com_runs::Quoted(out.path.string());
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  const com_runs::Case& c = com_runs::CaseNamed("EscTypedAhead");
  auto ended = com_runs::PreparedMachine(com_runs::StartOnTheEmulatedPc(c.description));
  EXPECT_EQ(player::RunIntro(*ended), 0);
  // At the start of the cursor's line, cleared in grey on black.
  const std::string line = "exit status 0, press a key to start again";
  const std::uint16_t rowStart = 2 * 80 * ended->cursorRow();
  for (std::size_t i = 0; i < 80; ++i) {
    const auto cell = static_cast<std::uint16_t>(rowStart + 2 * i);
    ended->memory().Write(0xB800, cell, i < line.size() ? static_cast<std::uint8_t>(line[i]) : ' ');
    ended->memory().Write(0xB800, static_cast<std::uint16_t>(cell + 1), 0x07);
  }
  ended->SetCursorPosition(static_cast<std::uint8_t>(ended->cursorRow() + 1), 0);
  const DisplaySnapshot endedScreen = player::TakeSnapshot(*ended);
  EXPECT_EQ(Differences(ReadPpm((out.path / "ended.ppm").string()), endedScreen,
                        renderer->Render(endedScreen)),
            "");

  Machine again;
  scenario::Prepare(again, {});
  std::optional<DisplaySnapshot> glowing;
  again.SetPauseObserver([&](Machine& m, std::uint64_t pause) {
    if (pause != scenario::GlowPause(1)) return;
    glowing = player::TakeSnapshot(m);
    m.TypeKey(scenario::Esc);
  });
  player::RunIntro(again);
  ASSERT_TRUE(glowing.has_value());
  EXPECT_EQ(LitDifferences(ReadPpm((out.path / "again.ppm").string()), *glowing,
                           renderer->Render(*glowing)),
            "");
}

}  // namespace
}  // namespace qemu_test
