// QEMU's own picture of the screen, its machine held still, against our pixel renderer's picture
// of the emulated PC at the same moment, with the allowances of qemu_screen.h.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "com_run.h"
#include "glow_frames.h"
#include "machine_state.h"
#include "player/pixels/psf_file.h"
#include "player/pixels/text_renderer.h"
#include "player/run/display_snapshot.h"
#include "player/run/intro_program.h"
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
  scenarios::MachineState frozen;  // the state QEMU held still in
};

Dump DumpScreen(const std::string& description) {
  const scenarios::TemporaryFolder out;
  const scenarios::StartFile start = QemuStart(description);
  const std::string ppm = (out.path / "screen.ppm").string();
  const std::string command =
      RunnerCommand() + " --start " + scenarios::Quoted(start.path().string()) + " --screendump " +
      scenarios::Quoted(ppm) + " --out " + scenarios::Quoted(out.path.string());
  if (std::system(command.c_str()) != 0) throw std::runtime_error("no screen dump: " + command);
  return {ReadPpm(ppm), scenarios::ReadStateFile(out.path / "FROZEN.BIN")};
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
    const scenarios::Case& c = scenarios::CaseNamed(caseName);
    const Dump dump = DumpScreen(std::string(c.description) + " F2000");
    auto machine = scenarios::PreparedMachine(scenarios::StartOnTheEmulatedPc(c.description));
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
        scenarios::GlowFrameShowing(dump.frozen.TextColour(1).blue, dump.frozen.TextColour(8).red);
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
  const scenarios::TemporaryFolder out;
  const std::string command =
      RunnerCommand(SHIPPED_IMG) + " --plain-boot " + scenarios::Quoted(out.path.string());
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  const scenarios::Case& c = scenarios::CaseNamed("EscTypedAhead");
  auto ended = scenarios::PreparedMachine(scenarios::StartOnTheEmulatedPc(c.description));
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
