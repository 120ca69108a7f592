#include "player/run/intro_run.h"

#include <unistd.h>

#include "pc/emulated/pc_keyboard.h"
#include "player/run/intro_program.h"

namespace player {

[[gnu::weak]] void AlterMachineInTestBuild(pc::emulated::Machine&) {}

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
  AlterMachineInTestBuild(machine_);
}

std::uint8_t IntroRun::Run() {
  return RunIntro(machine_);
}

}  // namespace player
