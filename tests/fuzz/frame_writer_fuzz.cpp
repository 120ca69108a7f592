// The frame writer over any run of screens, drawn into a model terminal of any size and resized
// on the way: after every frame the terminal shows the screen (as far as it reaches), and after
// the last one in 24-bit colour with the palette given back.
#include <fuzzer/FuzzedDataProvider.h>

#include <memory>

#include "fuzz_check.h"
#include "model_terminal.h"
#include "player/terminal/frame_writer.h"
#include "screen_difference.h"

using namespace player;
using namespace player::terminal;

namespace {

DisplaySnapshot BlankScreen(int columns, int rows) {
  DisplaySnapshot screen;
  screen.columns = columns;
  screen.rows = rows;
  screen.cells.assign(static_cast<std::size_t>(columns) * rows, ShownCell{' ', 7, 0});
  return screen;
}

DisplaySnapshot ScreenOfSomeMode(FuzzedDataProvider& provider) {
  constexpr struct { int columns, rows; } Modes[] = {{80, 25}, {40, 25}, {80, 43}, {80, 50}};
  const auto& mode = Modes[provider.ConsumeIntegralInRange(0, 3)];
  return BlankScreen(mode.columns, mode.rows);
}

std::uint8_t Dac(FuzzedDataProvider& provider) {
  return provider.ConsumeIntegral<std::uint8_t>() & 63;
}

void Apply(ModelTerminal& terminal, const std::string& bytes, const std::string& when) {
  if (const auto error = terminal.Apply(bytes)) fuzz::Fail(when + ": " + *error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const DrawingMode mode =
      provider.PickValueInArray({DrawingMode::Palette, DrawingMode::TrueColour,
                                 DrawingMode::Colours256, DrawingMode::Console});
  const bool console = mode == DrawingMode::Console;
  const int columns = provider.ConsumeIntegralInRange(20, 132);
  const int rows = provider.ConsumeIntegralInRange(10, 60);
  auto terminal = std::make_unique<ModelTerminal>(columns, rows, console);
  FrameWriter writer(mode, columns, rows);
  DisplaySnapshot screen = ScreenOfSomeMode(provider);
  for (auto& colour : screen.colours) colour = {Dac(provider), Dac(provider), Dac(provider)};

  const int frames = provider.ConsumeIntegralInRange(1, 24);
  for (int frame = 0; frame < frames; ++frame) {
    const int changes = provider.ConsumeIntegralInRange(0, 64);
    for (int i = 0; i < changes; ++i) {
      switch (provider.ConsumeIntegralInRange(0, 15)) {
        case 0:
          screen.colours[provider.ConsumeIntegralInRange(0, 15)] = {Dac(provider), Dac(provider),
                                                                    Dac(provider)};
          break;
        case 1:
          screen.cursorVisible = provider.ConsumeBool();
          screen.cursorRow = provider.ConsumeIntegralInRange(0, screen.rows - 1);
          screen.cursorColumn = provider.ConsumeIntegralInRange(0, screen.columns - 1);
          break;
        case 2:
          if (provider.ConsumeIntegralInRange(0, 7) == 0) screen = ScreenOfSomeMode(provider);
          break;
        case 3:
          // Used by someone else: all must be drawn again.
          if (provider.ConsumeIntegralInRange(0, 7) == 0) {
            writer.Invalidate();
            Apply(*terminal, "\x1b[2J\x1b[1;1H\x1b[0m", "another's output");
          }
          break;
        case 4:
          // Resized, as the player answers SIGWINCH: what the terminal shows is not known.
          if (provider.ConsumeIntegralInRange(0, 7) == 0) {
            const int newColumns = provider.ConsumeIntegralInRange(20, 132);
            const int newRows = provider.ConsumeIntegralInRange(10, 60);
            terminal = std::make_unique<ModelTerminal>(newColumns, newRows, console);
            writer.SetTerminalSize(newColumns, newRows);
            writer.Invalidate();
          }
          break;
        default: {
          const auto cell =
              provider.ConsumeIntegralInRange<std::size_t>(0, screen.cells.size() - 1);
          const auto attribute = provider.ConsumeIntegral<std::uint8_t>();
          screen.cells[cell] = {provider.ConsumeIntegral<std::uint8_t>(),
                                static_cast<std::uint8_t>(attribute & 15),
                                static_cast<std::uint8_t>(attribute >> 4)};
        }
      }
    }
    std::string out;
    writer.Draw(screen, out);
    const std::string when = "frame " + std::to_string(frame);
    Apply(*terminal, out, when);
    if (const auto difference = ScreenDifference(*terminal, screen, mode)) {
      fuzz::Fail(when + ": " + *difference);
    }
    // Drawn again unchanged, the screen costs nothing.
    out.clear();
    writer.Draw(screen, out);
    fuzz::Check(out.empty(), when + ": an unchanged screen sent again");
  }
  std::string last;
  writer.Finish(screen, last);
  Apply(*terminal, last, "the last frame");
  const DrawingMode finalMode = mode == DrawingMode::Palette ? DrawingMode::TrueColour : mode;
  if (const auto difference = ScreenDifference(*terminal, screen, finalMode)) {
    fuzz::Fail("after the last frame: " + *difference);
  }
  for (const std::string& entry : terminal->palette()) {
    fuzz::Check(entry.empty(), "a palette entry left redefined");
  }
  return 0;
}
