// Prints what the terminal player costs: bytes sent per glow frame and per fade level in each
// drawing mode against a plain full redraw (every cell with its own 24-bit colour sequence), and
// host processor time per emulated second of glow for emulating, sampling and drawing; then what
// the frame writer counted over the whole run.
//
//   terminal_figures [GLOW_SECONDS]
#include <time.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "mode_name.h"
#include "output_census.h"
#include "pc/emulated/pc_keyboard.h"
#include "player/run/front_end.h"
#include "player/terminal/colour_codes.h"
#include "player/terminal/cp437.h"
#include "player/terminal/screen_updater.h"

using namespace player;
using namespace player::terminal;
using pc::emulated::Machine;

namespace {

constexpr std::uint64_t FadeInLevels = 21;
constexpr std::uint64_t FadeOutLevels = 20;

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// Every cell with its own colour sequence, a cursor move per row: what a player that keeps
// nothing would send.
std::size_t PlainFullRedraw(const DisplaySnapshot& screen) {
  std::string out = "\x1b[?2026h";
  for (int r = 0; r < screen.rows; ++r) {
    out += "\x1b[";
    AppendNumber(out, static_cast<unsigned>(r + 1));
    out += "H";
    for (int c = 0; c < screen.columns; ++c) {
      const ShownCell& cell = screen.At(r, c);
      out += "\x1b[";
      AppendForeground(
          out, DrawingMode::TrueColour,
          CodeOf(DrawingMode::TrueColour, 0, WidenDacColour(screen.colours[cell.foreground])));
      out += ';';
      AppendBackground(
          out, DrawingMode::TrueColour,
          CodeOf(DrawingMode::TrueColour, 0, WidenDacColour(screen.colours[cell.background])));
      out += 'm';
      out += Cp437Utf8(cell.character);
    }
  }
  out += "\x1b[?2026l";
  return out.size();
}

// The whole run's output, as a terminal reads it.
struct RunCounts {
  std::uint64_t frames = 0;  // that sent anything
  std::uint64_t bytes = 0;
  OutputCensus census;
  void Add(const std::string& out) {
    if (out.empty()) return;
    ++frames;
    bytes += out.size();
    const OutputCensus more = Census(out);
    census.glyphs += more.glyphs;
    census.colourSequences += more.colourSequences;
    census.paletteSequences += more.paletteSequences;
  }
};

struct Figures {
  std::uint64_t glowFrames = 0;
  double glowBytesPerFrame = 0;
  std::uint64_t glowBytesMostInAFrame = 0;
  double fadeInBytesPerLevel = 0;
  double fadeOutBytesPerLevel = 0;
  std::size_t plainRedraw = 0;
  double cpuPerEmulatedGlowSecond = 0;
  RunCounts run;
};

// The terminal player's drawing with no terminal and no waiting: the bytes of each frame, by the
// pause of the program's frame they show.
class ByteCounter : public FrontEnd {
 public:
  explicit ByteCounter(DrawingMode mode) : updater_(mode) {}

  // A refresh can land in the next frame's DAC writes before its pause: that frame's bytes.
  void AtPause(Machine& m) {
    cpuAtPause.push_back(CpuSeconds());
    secondsAtPause.push_back(m.seconds());
    dacAtPause_ = m.dac().Registers();
  }

  // The switched-on screen is drawn before the program's first frame.
  void SwitchedOn(const DisplaySnapshot& screen, Machine& m) override {
    dacAtPause_ = m.dac().Registers();
    Show(screen, m);
  }

  void Show(const DisplaySnapshot& screen, Machine& m) override {
    out_.clear();
    updater_.Refresh(screen, out_);
    counts.Add(out_);
    const bool nextFrameBegun = m.dac().Registers() != dacAtPause_;
    bytesByPause[m.pauseCount() + (nextFrameBegun ? 1 : 0)] += out_.size();
    if (plain == 0 && m.pauseCount() > FadeInLevels + 10) plain = PlainFullRedraw(screen);
  }

  void Ended(const DisplaySnapshot& screen, Machine& m) override {
    out_.clear();
    updater_.Finish(screen, out_);
    counts.Add(out_);
    bytesByPause[m.pauseCount()] += out_.size();
  }

  std::map<std::uint64_t, std::uint64_t> bytesByPause;
  std::size_t plain = 0;
  std::vector<double> cpuAtPause{0}, secondsAtPause{0};  // indexed by pause number
  RunCounts counts;

 private:
  ScreenUpdater updater_;
  std::string out_;
  std::array<pc::emulated::DacColour, 256> dacAtPause_{};
};

Figures Measure(DrawingMode mode, double glowSeconds) {
  const double glowStart = 0.39;  // where the fade-in ends at the default speed
  RunSettings settings;
  settings.escAfterSeconds = glowStart + glowSeconds;
  settings.echoStandardOutput = false;
  IntroRun run(settings);
  Machine& machine = run.machine();
  ByteCounter counter(mode);
  machine.SetPauseObserver([&](Machine& m, std::uint64_t) { counter.AtPause(m); });
  RunWith(run, counter);
  const auto& bytesByPause = counter.bytesByPause;
  const auto& cpuAtPause = counter.cpuAtPause;
  const auto& secondsAtPause = counter.secondsAtPause;

  Figures f;
  const std::uint64_t pauses = machine.pauseCount();
  f.glowFrames = pauses - FadeInLevels - FadeOutLevels - FadeInLevels;
  const std::uint64_t glowFirst = FadeInLevels + 1, glowLast = FadeInLevels + f.glowFrames;
  std::uint64_t glow = 0, fadeIn = 0, fadeOut = 0;
  for (const auto& [pause, bytes] : bytesByPause) {
    if (pause >= 1 && pause <= FadeInLevels) fadeIn += bytes;
    // The first glow frame still carries the fade's last level; the last one ESC's.
    if (pause > glowFirst && pause < glowLast) {
      glow += bytes;
      f.glowBytesMostInAFrame = std::max(f.glowBytesMostInAFrame, bytes);
    }
    if (pause > glowLast && pause <= glowLast + FadeOutLevels) fadeOut += bytes;
  }
  f.glowBytesPerFrame = static_cast<double>(glow) / static_cast<double>(f.glowFrames - 2);
  f.fadeInBytesPerLevel = static_cast<double>(fadeIn) / FadeInLevels;
  f.fadeOutBytesPerLevel = static_cast<double>(fadeOut) / FadeOutLevels;
  f.plainRedraw = counter.plain;
  f.run = counter.counts;
  // From the first glow frame to the first level of the fade-out.
  f.cpuPerEmulatedGlowSecond = (cpuAtPause[glowLast + 1] - cpuAtPause[glowFirst]) /
                               (secondsAtPause[glowLast + 1] - secondsAtPause[glowFirst]);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const double glowSeconds = argc > 1 ? std::atof(argv[1]) : 60;
  std::printf("glow of %.0f emulated seconds, default processor (33 MHz)\n", glowSeconds);
  std::printf("%-10s %9s %9s %10s %10s %12s %9s %12s\n", "mode", "glow B/f", "glow max",
              "fade-in B", "fade-out B", "plain redraw", "glow/plain", "CPU/emul s");
  std::vector<std::pair<DrawingMode, RunCounts>> runs;
  for (const DrawingMode mode : {DrawingMode::Palette, DrawingMode::TrueColour,
                                 DrawingMode::Colours256, DrawingMode::Console}) {
    const Figures f = Measure(mode, glowSeconds);
    std::printf("%-10s %9.1f %9llu %10.1f %10.1f %12zu %8.1f%% %10.2f ms\n", ModeName(mode),
                f.glowBytesPerFrame, static_cast<unsigned long long>(f.glowBytesMostInAFrame),
                f.fadeInBytesPerLevel, f.fadeOutBytesPerLevel, f.plainRedraw,
                100.0 * f.glowBytesPerFrame / static_cast<double>(f.plainRedraw),
                1000.0 * f.cpuPerEmulatedGlowSecond);
    runs.emplace_back(mode, f.run);
  }
  std::printf("\nthe whole run's output, as a terminal reads it\n");
  std::printf("%-10s %8s %10s %11s %12s %13s\n", "mode", "frames", "bytes", "glyphs", "colour seqs",
              "palette seqs");
  for (const auto& [mode, s] : runs) {
    std::printf("%-10s %8llu %10llu %11zu %12zu %13zu\n", ModeName(mode),
                static_cast<unsigned long long>(s.frames), static_cast<unsigned long long>(s.bytes),
                s.census.glyphs, s.census.colourSequences, s.census.paletteSequences);
  }
  return 0;
}
