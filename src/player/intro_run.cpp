#include "player/intro_run.h"

#include <unistd.h>

#include <utility>

#include "pc/emulated/pc_keyboard.h"
#include "player/intro_program.h"

namespace player {

namespace {

std::function<void(pc::emulated::Machine&)>& Fitting() {
  static std::function<void(pc::emulated::Machine&)> fitting;
  return fitting;
}

}  // namespace

RunSettings SettingsFrom(const Options& options) {
  RunSettings settings;
  settings.speed = options.speed;
  settings.escAfterSeconds = options.escAfterSeconds;
  return settings;
}

IntroRun::IntroRun(const RunSettings& settings)
    : machine_(pc::emulated::FiguresAtSpeed(settings.speed)) {
  if (settings.echoStandardOutput) {
    machine_.SetStandardOutputSink(
        [](char c) { [[maybe_unused]] const ssize_t ignored = write(STDOUT_FILENO, &c, 1); });
  }
  if (settings.escAfterSeconds) {
    machine_.ScheduleKey(machine_.CycleAtSeconds(*settings.escAfterSeconds),
                         pc::emulated::EscapeWord);
  }
  if (settings.stopAtSeconds)
    machine_.SetTimeLimit(machine_.CycleAtSeconds(*settings.stopAtSeconds));
  if (Fitting()) Fitting()(machine_);
}

std::uint8_t IntroRun::Run() {
  return RunIntro(machine_);
}

void FitEveryMachine(std::function<void(pc::emulated::Machine&)> fitting) {
  Fitting() = std::move(fitting);
}

}  // namespace player
