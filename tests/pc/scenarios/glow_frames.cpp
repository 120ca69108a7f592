#include "glow_frames.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "pc/emulated/attribute_controller.h"
#include "player/run/intro_program.h"
#include "scenario.h"

namespace scenarios {

namespace {

using pc::emulated::Machine;

struct GlowColours {
  std::uint8_t blue;  // of colour 1
  std::uint8_t red;   // of colour 8
  friend bool operator==(const GlowColours&, const GlowColours&) = default;
};

// Enough frames to see a period of up to half as many repeat in full.
constexpr std::size_t RecordedFrames = 4000;

// The two colours as each of the first RecordedFrames glow frames shows them.
std::vector<GlowColours> RecordGlow() {
  Machine machine;
  scenario::Start start;
  start.timeLimitSeconds = 600;
  scenario::Prepare(machine, start);
  machine.SetTracing(false);
  std::vector<GlowColours> shown;
  machine.SetPauseObserver([&shown](Machine& m, std::uint64_t pause) {
    if (pause < scenario::GlowPause(1) || shown.size() == RecordedFrames) return;
    shown.push_back({m.dac().Register(pc::emulated::ColourRegister(1)).blue,
                     m.dac().Register(pc::emulated::ColourRegister(8)).red});
    if (shown.size() == RecordedFrames) m.TypeKey(scenario::Esc);
  });
  player::RunIntro(machine);
  if (shown.size() != RecordedFrames) {
    throw std::runtime_error("the glow ended after " + std::to_string(shown.size()) + " frames");
  }
  return shown;
}

// The frames of the shortest period that the whole recording repeats.
std::vector<GlowColours> OnePeriod(const std::vector<GlowColours>& shown) {
  for (std::size_t period = 1; period <= shown.size() / 2; ++period) {
    bool repeats = true;
    for (std::size_t k = 0; repeats && k + period < shown.size(); ++k) {
      repeats = shown[k] == shown[k + period];
    }
    if (repeats) return {shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(period)};
  }
  throw std::runtime_error("the glow did not repeat within " + std::to_string(shown.size()) +
                           " frames");
}

}  // namespace

int GlowFrameShowing(std::uint8_t blue, std::uint8_t red) {
  static const std::vector<GlowColours> period = OnePeriod(RecordGlow());
  for (std::size_t frame = 0; frame < period.size(); ++frame) {
    if (period[frame] == GlowColours{blue, red}) return static_cast<int>(frame) + 1;
  }
  return 0;
}

}  // namespace scenarios
