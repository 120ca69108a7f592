// Figures for the pixel output: the cost of one frame (sampling the screen, drawing it, turning it
// into RGB, comparing it with the last) and of a whole default GIF capture, with its size.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "pc/emulated/pc_keyboard.h"
#include "player/capture/capture.h"
#include "player/capture/screen_capture.h"
#include "player/pixels/psf_file.h"
#include "player/pixels/text_renderer.h"
#include "player/run/display_snapshot.h"
#include "player/run/intro_program.h"

namespace {

using namespace player;
using namespace player::pixels;
using pc::emulated::Machine;

const Font& SystemFont() {
  static const Font font = LoadTextModeFont(player::pixels::DefaultFontPath);
  return font;
}

// The machine in the middle of the glow, the picture on screen.
std::unique_ptr<Machine> MachineInTheGlow() {
  auto machine = std::make_unique<Machine>();
  machine->SetTimeLimit(machine->CycleAtSeconds(1.0));
  try {
    player::RunIntro(*machine);
  } catch (const pc::emulated::TimeLimitReached&) {
  }
  return machine;
}

void TakeSnapshotOfTheScreen(benchmark::State& state) {
  const auto machine = MachineInTheGlow();
  for (auto _ : state) benchmark::DoNotOptimize(TakeSnapshot(*machine));
}
BENCHMARK(TakeSnapshotOfTheScreen);

void RenderOneFrame(benchmark::State& state) {
  const auto machine = MachineInTheGlow();
  const DisplaySnapshot snapshot = TakeSnapshot(*machine);
  TextRenderer renderer(SystemFont());
  for (auto _ : state) benchmark::DoNotOptimize(renderer.Render(snapshot));
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(RenderOneFrame);

void ConvertOneFrameToRgb(benchmark::State& state) {
  TextRenderer renderer(SystemFont());
  const IndexedImage image = renderer.Render(TakeSnapshot(*MachineInTheGlow()));
  for (auto _ : state) benchmark::DoNotOptimize(ToRgb(image));
}
BENCHMARK(ConvertOneFrameToRgb);

void FindTheChangedRectangle(benchmark::State& state) {
  TextRenderer renderer(SystemFont());
  auto machine = MachineInTheGlow();
  const IndexedImage before = renderer.Render(TakeSnapshot(*machine));
  machine->dac().SetRegister(1, {5, 5, 10});
  const IndexedImage after = renderer.Render(TakeSnapshot(*machine));
  for (auto _ : state) benchmark::DoNotOptimize(ChangedRect(before, after));
}
BENCHMARK(FindTheChangedRectangle);

// `dosintro --capture FILE.gif` with its defaults: ESC after five seconds.
void CaptureTheDefaultGif(benchmark::State& state) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("bench_" + std::to_string(getpid()) + ".gif"))
          .string();
  GifCaptureResult result;
  for (auto _ : state) {
    RunSettings settings;
    settings.escAfterSeconds = player::DefaultCaptureEscSeconds;
    settings.echoStandardOutput = false;
    IntroRun run(settings);
    result = CaptureGif(run, SystemFont(), path, player::GifFinalHoldSeconds);
  }
  state.counters["frames"] = result.frames;
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  state.counters["emulated_s"] = result.endSeconds;
  std::filesystem::remove(path);
}
BENCHMARK(CaptureTheDefaultGif)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
