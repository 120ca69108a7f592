// The window on a virtual X server: what it shows, compared with the renderer's own picture, and
// whole runs that end by ESC or by closing the window.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "child_process.h"
#include "missing_part.h"
#include "player/pixels/psf_file.h"
#include "player/pixels/text_renderer.h"
#include "player/run/display_snapshot.h"
#include "player/run/intro_run.h"
#include "player/window/pixel_window.h"
#include "player/window/window_player.h"
#include "x11_window_id.h"
#include "x_server.h"

namespace {

// Set, every machine the window plays on fails at its pause 30.
bool FaultyMachines = false;

}  // namespace

// In place of the player's own, which does nothing.
void player::AlterMachineInTestBuild(pc::emulated::Machine& machine) {
  if (!FaultyMachines) return;
  machine.SetPauseObserver([](pc::emulated::Machine&, std::uint64_t pause) {
    if (pause == 30) throw std::logic_error("failed at pause 30");
  });
}

namespace {

using namespace player;
using namespace player::pixels;
using player::window::PixelWindow;
using window_tests::XServer;

constexpr int ScreenWidth = 1600;
constexpr int ScreenHeight = 900;

class WindowOnXvfb : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new XServer(ScreenWidth, ScreenHeight);
    if (server_->running()) setenv("DISPLAY", server_->display().c_str(), 1);
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    if (!server_->running()) INTRO_MISSING_PART() << "no window tests: " << server_->failure();
    if (!std::filesystem::exists(player::pixels::DefaultFontPath)) {
      INTRO_MISSING_PART() << "no window tests: " << player::pixels::DefaultFontPath
                           << " is missing";
    }
  }

  static XServer* server_;
};

XServer* WindowOnXvfb::server_ = nullptr;

void PutCell(pc::emulated::Machine& machine, int row, int column, std::uint8_t character,
             std::uint8_t attribute) {
  const auto offset = static_cast<std::uint16_t>(2 * (row * 80 + column));
  machine.memory().Write(0xB800, offset, character);
  machine.memory().Write(0xB800, static_cast<std::uint16_t>(offset + 1), attribute);
}

// Pixels of the screenshot that differ from `image` scaled up `scale` times; -1 for a bad shot.
int CountWrongPixels(const window_tests::Screenshot& shot, const IndexedImage& image, int scale) {
  if (!shot.failure.empty() || shot.width != scale * image.width ||
      shot.height != scale * image.height) {
    return -1;
  }
  int wrong = 0;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const Rgb8 want = image.At(x / scale, y / scale);
      const std::uint8_t* got = &shot.rgb[(static_cast<std::size_t>(y) * shot.width + x) * 3];
      if (got[0] != want.red || got[1] != want.green || got[2] != want.blue) ++wrong;
    }
  }
  return wrong;
}

std::string FirstWrongPixel(const window_tests::Screenshot& shot, const IndexedImage& image,
                            int scale) {
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const Rgb8 want = image.At(x / scale, y / scale);
      const std::uint8_t* got = &shot.rgb[(static_cast<std::size_t>(y) * shot.width + x) * 3];
      if (got[0] != want.red || got[1] != want.green || got[2] != want.blue) {
        return "first at " + std::to_string(x) + "," + std::to_string(y) + ": " +
               std::to_string(got[0]) + "," + std::to_string(got[1]) + "," +
               std::to_string(got[2]) + " instead of " + std::to_string(want.red) + "," +
               std::to_string(want.green) + "," + std::to_string(want.blue);
      }
    }
  }
  return "";
}

TEST_F(WindowOnXvfb, ShowsTheRenderersPictureScaledDotForDot) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  pc::emulated::Machine machine;
  machine.SetVideoMode(3);
  const std::uint8_t cells[][2] = {{0xB0, 0x01}, {0xB1, 0x08}, {0xB2, 0x1E}, {0xDB, 0x01},
                                   {0xDC, 0x4F}, {0xDF, 0x08}, {0xC4, 0x0A}, {'A', 0x1E}};
  for (int i = 0; i < 8; ++i) PutCell(machine, 3, 10 + i, cells[i][0], cells[i][1]);
  machine.dac().SetRegister(1, {5, 5, 40});
  machine.SetCursorPosition(3, 17);
  machine.SetCursorShape(0x0506);
  TextRenderer renderer(LoadTextModeFont(player::pixels::DefaultFontPath));
  const IndexedImage image = renderer.Render(TakeSnapshot(machine));

  window_tests::Screenshot shot;
  int wrong = -1;
  {
    PixelWindow window("window test", image.width, image.height);
    EXPECT_EQ(window.scale(), 2);  // 1600x900 holds 720x400 twice over, not three times
    const unsigned long id = window_tests::X11WindowOf(window.window());
    ASSERT_NE(id, 0u) << SDL_GetError();
    if (!window_tests::OnPath("xwd"))
      INTRO_MISSING_PART() << "xwd is not installed (Debian x11-apps)";
    // Until the server has mapped the window, what it holds is not yet ours.
    for (int attempt = 0; attempt < 20 && wrong != 0; ++attempt) {
      window.Show(image);
      SDL_PumpEvents();
      SDL_Delay(50);
      shot = window_tests::TakeScreenshot(server_->display(), id);
      wrong = CountWrongPixels(shot, image, 2);
    }
  }
  SDL_Quit();
  ASSERT_TRUE(shot.failure.empty()) << shot.failure;
  ASSERT_EQ(shot.width, 2 * image.width);
  ASSERT_EQ(shot.height, 2 * image.height);
  EXPECT_EQ(wrong, 0) << FirstWrongPixel(shot, image, 2);
}

TEST_F(WindowOnXvfb, PlaysAScriptedRunToItsEnd) {
  player::Options options;
  options.window = true;
  options.escAfterSeconds = 0.6;
  options.speed = 2;
  EXPECT_EQ(player::PlayInWindow(options), 0);
}

// SDL keeps its event queue through the player's own SDL_Init, so a quit pushed before the run is
// the first event the player reads, at its first refresh: the window closed as the run begins.
TEST_F(WindowOnXvfb, ClosingTheWindowEndsTheRunAsACtrlBreak) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1) << SDL_GetError();
  player::Options options;
  options.window = true;  // no ESC: only the close can end this run
  EXPECT_EQ(player::PlayInWindow(options), 255);
}

// A failure of the emulated PC in the glow: SDL given back on the way out, and the player built
// with such a PC (tests/player/faulty_pc) ends with one line and status 70.
TEST_F(WindowOnXvfb, AFailureOfTheEmulatedPcGivesSdlBackAndEndsWithStatusSeventy) {
  FaultyMachines = true;
  player::Options options;
  options.window = true;
  EXPECT_THROW(player::PlayInWindow(options), std::logic_error);
  FaultyMachines = false;
  EXPECT_EQ(SDL_WasInit(0), 0u) << "SDL is given back";

#ifdef INTRO_WITH_FAULTY_PC  // built whenever the intro is

  // Named for this process: the same tests of other checkouts may run beside these.
  const std::string errors =
      ::testing::TempDir() + "window_failure_stderr_" + std::to_string(getpid()) + ".txt";
  const std::string command = "timeout 60 " +
                              test_support::BuiltProgramShellCommand(INTRO_WITH_FAULTY_PC) +
                              " --window </dev/null 2>" + errors;
  const int raw = std::system(command.c_str());
  std::ifstream in(errors);
  const std::string message(std::istreambuf_iterator<char>(in), {});
  std::filesystem::remove(errors);
  ASSERT_TRUE(WIFEXITED(raw)) << raw;
  EXPECT_EQ(WEXITSTATUS(raw), 70);
  EXPECT_EQ(message, "dosintro: internal failure: the emulated PC's pause 30 failed\n");
#endif
}

}  // namespace
