// The player on the Linux console of a real kernel: Debian's, booted in QEMU with an initramfs
// holding the player (run_console.py), on the VGA text console and on the bochs-drm framebuffer.
// The player, with no options, is held still (SIGSTOP) in the fade-in and in the glow and looked
// at after its end; QEMU's screen dump must be one frame of that phase as the emulated PC works it
// out, drawn by our renderer (the allowances of qemu_screen.h), and on the VGA the DAC read back
// in the guest must be that frame's. Every way out must give the console back: its palette, its
// cursor and its modes.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "com_run.h"
#include "pc/emulated/pc_keyboard.h"
#include "player/pixels/psf_file.h"
#include "player/pixels/text_renderer.h"
#include "player/run/display_snapshot.h"
#include "player/run/front_end.h"
#include "player/run/intro_run.h"
#include "player/terminal/key_decoder.h"
#include "qemu_screen.h"
#include "scenario.h"

namespace console_test {
namespace {

using pc::emulated::DacColour;
using player::DisplaySnapshot;
using qemu_test::Picture;

// The steps of a guest's run (run_console.py's), each added with the place of its answer.
struct Steps {
  std::vector<std::string> list;
  std::size_t Add(const std::string& step) {
    list.push_back(step);
    return list.size() - 1;
  }
  void Add(std::initializer_list<const char*> steps) {
    for (const char* step : steps) list.push_back(step);
  }
};

// What the guest's session answered, a line per step, and the screen dumps.
struct GuestRun {
  scenarios::TemporaryFolder out;
  std::vector<std::string> replies;
  Picture Dump(const std::string& name) const {
    return qemu_test::ReadPpm((out.path / (name + ".ppm")).string());
  }
};

// Boots the kernel on `console` ("vga" or "framebuffer") and runs `steps`.
std::unique_ptr<GuestRun> RunInGuest(const std::string& console, const Steps& guestSteps) {
  const std::vector<std::string>& steps = guestSteps.list;
  auto run = std::make_unique<GuestRun>();
  std::string command = scenarios::Quoted(PYTHON) + " " + scenarios::Quoted(RUN_CONSOLE_SCRIPT) +
                        " --qemu " + scenarios::Quoted(QEMU) + " --kernel " +
                        scenarios::Quoted(KERNEL) + " --initramfs " + scenarios::Quoted(INITRAMFS) +
                        " --console " + console + " --out " +
                        scenarios::Quoted(run->out.path.string());
  for (const std::string& step : steps) command += " " + scenarios::Quoted(step);
  if (std::system(command.c_str()) != 0) throw std::runtime_error("the guest's run failed");
  std::istringstream replies(scenarios::ReadAll(run->out.path / "replies.txt"));
  for (std::string line; std::getline(replies, line);) run->replies.push_back(line);
  if (run->replies.size() != steps.size()) throw std::runtime_error("replies missing");
  return run;
}

// The guest's "vga" answer: the DAC's first 16 registers and the CRTC's cursor.
struct VgaState {
  std::array<DacColour, 16> dac{};
  int cursorStart = 0, cursorEnd = 0, cursorAt = 0;
  // As the CRTC shows it in a 16-line cell: bit 5 of the start hides it, and so does a start
  // below the cell or the end.
  bool cursorShown() const {
    return (cursorStart & 0x20) == 0 && cursorStart < 16 && cursorStart <= cursorEnd;
  }
};

VgaState ParseVga(const std::string& reply) {
  std::istringstream in(reply);
  std::string ok, dac, cursor, at;
  VgaState state;
  in >> ok >> dac;
  for (DacColour& colour : state.dac) {
    int red = 0, green = 0, blue = 0;
    char comma = 0;
    in >> red >> comma >> green >> comma >> blue;
    colour = {static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
              static_cast<std::uint8_t>(blue)};
  }
  char comma = 0;
  in >> cursor >> state.cursorStart >> comma >> state.cursorEnd >> at >> state.cursorAt;
  if (!in || ok != "ok" || dac != "dac" || cursor != "cursor") {
    throw std::runtime_error("not a vga answer: " + reply);
  }
  return state;
}

// The closing message's fade-in is the same whenever ESC comes; the fade-out before it is not.
enum class Phase { FadeIn, Glow, FadeOut, Closing };

struct Frame {
  DisplaySnapshot screen;
  Phase phase;
};

// Every frame the player draws of a run with ESC at `escAfter`, with the phase it is in, and the
// screen the run leaves, as the emulated PC alone works them out.
struct EmulatedRun {
  std::vector<Frame> frames;
  DisplaySnapshot end;
};

// Records the frames the player draws after the first pause, each with its phase.
class FrameRecorder : public player::FrontEnd {
 public:
  FrameRecorder(double escAfter, EmulatedRun& result) : escAfter_(escAfter), result_(result) {}

  void SwitchedOn(const DisplaySnapshot&, pc::emulated::Machine&) override {}

  void Show(const DisplaySnapshot& screen, pc::emulated::Machine& machine) override {
    const std::uint64_t pauses = machine.pauseCount();
    if (pauses == 0) return;
    if (!result_.frames.empty() && result_.frames.back().screen == screen) return;
    const Phase phase = pauses <= scenario::FadeInPauses ? Phase::FadeIn
                        : machine.seconds() < escAfter_  ? Phase::Glow
                                                         : Phase::FadeOut;
    result_.frames.push_back({screen, phase});
  }

  void Ended(const DisplaySnapshot& screen, pc::emulated::Machine&) override { result_.end = screen; }

 private:
  double escAfter_;
  EmulatedRun& result_;
};

EmulatedRun Emulate(double escAfter) {
  player::IntroRun run({.escAfterSeconds = escAfter, .echoStandardOutput = false, .stopAtSeconds = {}});
  EmulatedRun result;
  FrameRecorder recorder(escAfter, result);
  player::RunWith(run, recorder);
  for (Frame& frame : result.frames) {
    if (frame.phase == Phase::FadeOut && frame.screen.cells == result.end.cells) {
      frame.phase = Phase::Closing;
    }
  }
  return result;
}

std::string ColoursText(const std::array<DacColour, 16>& colours) {
  std::string text;
  for (const DacColour& c : colours) {
    text +=
        " " + std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue);
  }
  return text;
}

class ConsoleTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    renderer =
        new player::pixels::TextRenderer(player::pixels::LoadTextModeFont(player::DefaultFontPath));
    // Long enough for every hold below: the glow is held about 1.3 s into the run.
    emulated = new EmulatedRun(Emulate(4.0));
  }
  static void TearDownTestSuite() {
    delete renderer;
    delete emulated;
  }

  static std::string Differences(const Picture& dump, const DisplaySnapshot& screen,
                                 const qemu_test::Allowances& allowances) {
    return qemu_test::Differences(dump, screen, renderer->Render(screen), allowances);
  }

  // The frame of `phase` that `dump` shows (and whose colours the DAC holds, when read back);
  // fails the test when none does.
  static void ExpectAFrameOf(Phase phase, const Picture& dump,
                             const qemu_test::Allowances& allowances, const VgaState* vga) {
    std::string closest;
    for (const Frame& frame : emulated->frames) {
      if (frame.phase != phase) continue;
      if (vga != nullptr && vga->dac != frame.screen.colours) continue;
      const std::string difference = Differences(dump, frame.screen, allowances);
      if (difference.empty()) return;
      if (closest.empty()) closest = difference;
    }
    ADD_FAILURE() << (closest.empty() ? "no frame of the phase has the DAC's colours" +
                                            (vga ? ColoursText(vga->dac) : std::string())
                                      : "no frame of the phase is the picture; the first with "
                                        "the DAC's colours: " +
                                            closest);
  }

  static player::pixels::TextRenderer* renderer;
  static EmulatedRun* emulated;
};

player::pixels::TextRenderer* ConsoleTest::renderer = nullptr;
EmulatedRun* ConsoleTest::emulated = nullptr;

// Where a held run's answers and dumps are.
struct HeldRun {
  Steps steps;
  std::size_t booted = 0, fadeIn = 0, glow = 0, closing = 0, ended = 0, end = 0;
};

// One run with no options: held in the fade-in, in the glow and, after ESC, in the closing
// message's fade-in; then its end. `vga` reads the VGA back at each; `typedEsc` types ESC at a
// moment of the guest's clock, where otherwise it comes from QEMU's keyboard.
HeldRun HeldRunSteps(bool vga, bool typedEsc) {
  HeldRun run;
  const auto look = [&](const char* name) {
    const std::size_t at = run.steps.Add(std::string("dump ") + name);
    return vga ? run.steps.Add("vga") : at;
  };
  run.booted = run.steps.Add("vga");
  run.steps.Add({"start linux", "sleep 0.2", "hold"});
  run.fadeIn = look("fadein");
  run.steps.Add({"continue", "sleep 1", "hold"});
  run.glow = look("glow");
  run.steps.Add("continue");
  if (typedEsc) {
    run.steps.Add({"type 1b", "sleep 0.6", "hold"});
    run.closing = look("closing");
    run.steps.Add("continue");
  } else {
    run.steps.Add("key esc");
  }
  run.ended = run.steps.Add("wait");
  run.end = look("end");
  return run;
}

const std::string Ended = "ok exited 0 modes kept";

// Characters whose glyphs differ between the kernel's own font, which the framebuffer console
// draws with, and console-data's, of those the screens here show: the hyphen, m, v, w and the
// small square.
const std::set<std::uint8_t> KernelFontGlyphs = {0x2D, 0x6D, 0x76, 0x77, 0xFE};

TEST_F(ConsoleTest, OnTheVgaTextConsoleEachHeldFrameIsTheRenderersAndTheDacTheEmulatedOne) {
  const HeldRun held = HeldRunSteps(true, true);
  const auto run = RunInGuest("vga", held.steps);
  const VgaState booted = ParseVga(run->replies[held.booted]);
  ASSERT_TRUE(booted.cursorShown());

  const qemu_test::Allowances allowances{.consoleCursor = true};
  const VgaState fadeIn = ParseVga(run->replies[held.fadeIn]);
  ExpectAFrameOf(Phase::FadeIn, run->Dump("fadein"), allowances, &fadeIn);
  EXPECT_FALSE(fadeIn.cursorShown());
  const VgaState glow = ParseVga(run->replies[held.glow]);
  ExpectAFrameOf(Phase::Glow, run->Dump("glow"), allowances, &glow);
  const VgaState closing = ParseVga(run->replies[held.closing]);
  ExpectAFrameOf(Phase::Closing, run->Dump("closing"), allowances, &closing);

  // The palette reset shows the last screen in the console's own colours at once.
  EXPECT_EQ(run->replies[held.ended], Ended);
  const VgaState end = ParseVga(run->replies[held.end]);
  EXPECT_EQ(ColoursText(end.dac), ColoursText(booted.dac)) << "the console's palette, reset";
  DisplaySnapshot inTheConsolesColours = emulated->end;
  inTheConsolesColours.colours = booted.dac;
  EXPECT_EQ(Differences(run->Dump("end"), inTheConsolesColours, allowances), "");
  EXPECT_TRUE(end.cursorShown());
  EXPECT_EQ(end.cursorAt, emulated->end.cursorRow * 80 + emulated->end.cursorColumn);
  EXPECT_EQ(std::pair(end.cursorStart, end.cursorEnd),
            std::pair(booted.cursorStart, booted.cursorEnd))
      << "the console's own cursor shape";
}

// The framebuffer draws the cells itself: 8 dots wide in the kernel's own font, in the 8-bit
// colours the player sent, a new palette entry only in what is drawn after it, so the last screen
// keeps its colours after the reset. ESC from QEMU's keyboard.
TEST_F(ConsoleTest, OnTheFramebufferConsoleEachHeldFrameIsTheRenderers) {
  const HeldRun held = HeldRunSteps(false, false);
  const auto run = RunInGuest("framebuffer", held.steps);
  const qemu_test::Allowances allowances{.glyphsOfTheirOwn = KernelFontGlyphs,
                                         .eightDotCells = true,
                                         .eightBitColours = true,
                                         .consoleCursor = true};
  ExpectAFrameOf(Phase::FadeIn, run->Dump("fadein"), allowances, nullptr);
  ExpectAFrameOf(Phase::Glow, run->Dump("glow"), allowances, nullptr);
  EXPECT_EQ(run->replies[held.ended], Ended);
  EXPECT_EQ(Differences(run->Dump("end"), emulated->end, allowances), "");
}

// SIGINT and SIGTERM are Ctrl-Break (status 255), SIGHUP a hang-up; the first run's TERM names no
// console, which the player finds out by asking the terminal.
TEST_F(ConsoleTest, EveryWayOutGivesTheConsolesPaletteCursorAndModesBack) {
  Steps steps;
  const std::size_t booted = steps.Add("vga");
  steps.Add({"start vt220", "sleep 1", "hold"});
  const std::size_t glowing = steps.Add("vga");
  steps.Add("continue");
  const struct {
    const char* term;
    int signal;
    const char* end;
  } ways[] = {{"vt220", 2, "ok exited 255 modes kept"},
              {"linux", 15, "ok exited 255 modes kept"},
              {"linux", 1, "ok killed 1 modes kept"}};
  std::vector<std::size_t> ended;
  for (const auto& way : ways) {
    if (way.signal != 2) {
      steps.Add("start " + std::string(way.term));
      steps.Add("sleep 1");
    }
    steps.Add("signal " + std::to_string(way.signal));
    ended.push_back(steps.Add("wait"));
    steps.Add("vga");
  }
  const auto run = RunInGuest("vga", steps);

  const VgaState before = ParseVga(run->replies[booted]);
  const VgaState glow = ParseVga(run->replies[glowing]);
  bool aGlowFrame = false;
  for (const Frame& frame : emulated->frames) {
    aGlowFrame = aGlowFrame || (frame.phase == Phase::Glow && frame.screen.colours == glow.dac);
  }
  EXPECT_TRUE(aGlowFrame) << "TERM=vt220 on a virtual console: the DAC holds"
                          << ColoursText(glow.dac);
  for (std::size_t i = 0; i < std::size(ways); ++i) {
    SCOPED_TRACE(std::string("signal ") + std::to_string(ways[i].signal));
    EXPECT_EQ(run->replies[ended[i]], ways[i].end);
    const VgaState after = ParseVga(run->replies[ended[i] + 1]);
    EXPECT_EQ(ColoursText(after.dac), ColoursText(before.dac));
    EXPECT_EQ(std::pair(after.cursorStart, after.cursorEnd),
              std::pair(before.cursorStart, before.cursorEnd))
        << "the console's cursor, shown in its own shape";
  }
}

// Keys typed on QEMU's keyboard reach tty1 as the console's keymap makes them (the kernel's own);
// read raw there, the key decoder must give each the PC keyboard's word. Left out are the keys
// that keymap sends as other keys: Shift+Tab as Tab, Shift+F1 and F2 as F11 and F12, Ctrl+Up as
// Up, the keypad's Enter and / as the main keys'.
TEST(ConsoleKeys, EachKeyOfTheConsoleIsItsPcKey) {
  using pc::emulated::KeyWord;
  using pc::emulated::PcKey;
  const struct {
    const char* qemuKey;
    std::optional<std::uint16_t> word;
  } keys[] = {
      {"f1", KeyWord(PcKey::F1)},
      {"f2", KeyWord(PcKey::F2)},
      {"f3", KeyWord(PcKey::F3)},
      {"f4", KeyWord(PcKey::F4)},
      {"f5", KeyWord(PcKey::F5)},
      {"f6", KeyWord(PcKey::F6)},
      {"f7", KeyWord(PcKey::F7)},
      {"f8", KeyWord(PcKey::F8)},
      {"f9", KeyWord(PcKey::F9)},
      {"f10", KeyWord(PcKey::F10)},
      {"f11", KeyWord(PcKey::F11)},
      {"f12", KeyWord(PcKey::F12)},
      {"up", KeyWord(PcKey::Up)},
      {"down", KeyWord(PcKey::Down)},
      {"left", KeyWord(PcKey::Left)},
      {"right", KeyWord(PcKey::Right)},
      {"home", KeyWord(PcKey::Home)},
      {"end", KeyWord(PcKey::End)},
      {"insert", KeyWord(PcKey::Insert)},
      {"delete", KeyWord(PcKey::Delete)},
      {"pgup", KeyWord(PcKey::PageUp)},
      {"pgdn", KeyWord(PcKey::PageDown)},
      {"tab", KeyWord(PcKey::Tab)},
      {"ret", KeyWord(PcKey::Enter)},
      {"backspace", KeyWord(PcKey::Backspace)},
      {"a", KeyWord(PcKey::A)},
      {"shift-a", KeyWord(PcKey::A, {.shift = true})},
      {"ctrl-a", KeyWord(PcKey::A, {.ctrl = true})},
      {"alt-a", KeyWord(PcKey::A, {.alt = true})},
      {"spc", KeyWord(PcKey::Space)},
      {"esc", KeyWord(PcKey::Escape)},  // alone, for a control character follows
      {"ret", KeyWord(PcKey::Enter)},   // the last, whose bytes (ESC CR) the guest waits for
  };
  Steps steps;
  steps.Add("raw");
  std::vector<std::uint16_t> expected;
  for (const auto& key : keys) {
    steps.Add(std::string("key ") + key.qemuKey);
    steps.Add("sleep 0.15");  // QEMU holds each key down for 0.1 s
    expected.push_back(*key.word);
  }
  const std::size_t read = steps.Add("read 1b0d");
  const auto run = RunInGuest("vga", steps);

  const std::string& reply = run->replies[read];
  ASSERT_EQ(reply.rfind("ok read ", 0), 0u) << reply;
  std::string bytes;
  for (std::size_t i = 8; i + 1 < reply.size(); i += 2) {
    bytes.push_back(static_cast<char>(std::stoi(reply.substr(i, 2), nullptr, 16)));
  }
  player::terminal::KeyDecoder decoder;
  std::vector<std::uint16_t> decoded;
  decoder.Feed(bytes, 0, decoded);
  decoder.Expire(1, decoded);
  EXPECT_EQ(decoded, expected) << "the console sent " << reply.substr(8);
}

}  // namespace
}  // namespace console_test
