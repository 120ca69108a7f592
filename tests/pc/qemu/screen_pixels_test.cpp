// QEMU's own picture of the screen, its machine held still, against our pixel renderer's picture
// of the emulated PC at the same moment, with the allowances of qemu_screen.h.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "com_run.h"
#include "machine_state.h"
#include "player/display_snapshot.h"
#include "player/intro_program.h"
#include "player/pixels/psf_file.h"
#include "player/pixels/text_renderer.h"
#include "qemu_run.h"
#include "qemu_screen.h"
#include "scenario.h"
#include "scenarios.h"

namespace qemu_test {
namespace {

using pc::emulated::Machine;
using player::DisplaySnapshot;

struct Dump {
  Picture screen;
  com_runs::MachineState frozen;  // the state QEMU held still in
};

Dump DumpScreen(const std::string& script) {
  const com_runs::TemporaryFolder out;
  const std::string ppm = (out.path / "screen.ppm").string();
  const std::string command = RunnerCommand(script) + " --screendump " + com_runs::Quoted(ppm) +
                              " --out " + com_runs::Quoted(out.path.string());
  if (std::system(command.c_str()) != 0) throw std::runtime_error("no screen dump: " + command);
  return {ReadPpm(ppm), com_runs::ReadStateFile(out.path / "FROZEN.BIN")};
}

class ScreenPixels : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    renderer = new player::pixels::TextRenderer(
        player::pixels::LoadTextModeFont(player::pixels::DefaultFontPath));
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
    const Dump dump = DumpScreen(std::string(c.setup) + " F2000");
    auto machine = com_runs::PreparedMachine(c, c.start);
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

// Booted as on any PC (no script): ESC, the status line under the closing message, a key, and
// the intro again.
TEST_F(ScreenPixels, APlainBootEndsWithTheStatusLineAndAKeyStartsAgain) {
  const com_runs::TemporaryFolder out;
  const std::string command =
      RunnerCommand("") + " --plain-boot " + com_runs::Quoted(out.path.string());
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  const com_runs::Case& c = com_runs::CaseNamed("EscTypedAhead");
  auto ended = com_runs::PreparedMachine(c, c.start);
  EXPECT_EQ(player::RunIntro(*ended), 0);
  // As the BIOS's teletype writes it: at the cursor, in the attribute the cells have.
  const std::string line = "exit status 0, press a key to start again";
  const std::uint16_t rowStart = 2 * 80 * ended->cursorRow();
  for (std::size_t i = 0; i < line.size(); ++i) {
    ended->memory().Write(0xB800, static_cast<std::uint16_t>(rowStart + 2 * i),
                          static_cast<std::uint8_t>(line[i]));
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
