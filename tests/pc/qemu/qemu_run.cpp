#include "qemu_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace qemu_test {

using scenarios::Quoted;

namespace {

// With -icount shift=9 every instruction takes 512 ns of virtual time: the fade-in ends at tick
// 18, glow frames take a little over a tick, the fade-out runs from about tick 26 to 44 after an
// ESC at 25, and the last fade-in from 44 to 62.
constexpr scenarios::PhaseTicks QemuTicks = {
    .glow = 25, .fadeOutKey = 30, .fadeOut = 34, .lastFadeIn = 52};

}  // namespace

std::string RunnerCommand(const std::string& image) {
  return Quoted(PYTHON) + " " + Quoted(RUN_INTRO_SCRIPT) + " --qemu " + Quoted(QEMU) + " --image " +
         Quoted(image);
}

scenarios::StartFile QemuStart(const std::string& description) {
  return scenarios::StartFile(description, QemuTicks);
}

QemuRun RunInQemu(const std::string& description, const std::vector<std::string>& monitorKeys,
                  const std::string& image) {
  const scenarios::StartFile start = QemuStart(description);
  std::string command = RunnerCommand(image) + " --start " + Quoted(start.path().string());
  for (const std::string& key : monitorKeys) command += " --sendkey " + Quoted(key);
  QemuRun run;
  static_cast<scenarios::ComRun&>(run) =
      scenarios::RunAndRead(command, [&](const std::filesystem::path& out) {
        run.statusLine = scenarios::ReadStateFile(out / "STATUS_LINE.BIN");
      });
  return run;
}

void ExpectRefusedAsTooOld(const QemuRun& run) {
  const std::string line = "INTRO needs a 386 or better.";
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.standardOutput, line + "\r\n");
  const int columns = run.before.columns;
  std::string shown;
  for (std::size_t i = 0; i < line.size(); ++i) {
    shown += static_cast<char>(run.after.colourText.at(2 * (10 * columns + 20 + i)));
  }
  EXPECT_EQ(shown, line);
  EXPECT_EQ(run.after.cursorRow, 11);
  EXPECT_EQ(run.after.cursorColumn, 0);
  EXPECT_EQ(run.after.queuedKeys, run.before.queuedKeys);
  EXPECT_EQ(run.after.breakVector, run.before.breakVector);
  EXPECT_EQ(run.after.dac, run.before.dac);
  ExpectStatusLine(run);
}

void ExpectStatusLine(const QemuRun& run) {
  constexpr std::uint8_t Attribute = 0x07;
  const scenarios::MachineState& shown = run.statusLine;
  const std::string text =
      "exit status " + std::to_string(run.status) + ", press a key to start again";
  const int columns = shown.columns;
  const int rows = shown.rows;
  const int lines = (static_cast<int>(text.size()) + columns - 1) / columns;
  // On the cursor's line if it is at a line's start, else on the next; the teletype scrolls the
  // screen where that or the line itself would pass the last row.
  int row = std::min(run.after.cursorRow + (run.after.cursorColumn != 0 ? 1 : 0), rows - 1);
  row -= std::max(0, row + lines - (rows - 1));
  std::ostringstream wrong;
  for (int i = 0; i < lines * columns; ++i) {
    const std::size_t cell = 2u * static_cast<std::size_t>(row * columns + i);
    const char expected =
        i < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(i)] : ' ';
    const std::uint8_t character = shown.colourText.at(cell);
    const std::uint8_t attribute = shown.colourText.at(cell + 1);
    if (character != static_cast<std::uint8_t>(expected) || attribute != Attribute) {
      wrong << " row " << row + i / columns << " column " << i % columns << ": " << std::hex
            << int{character} << '/' << int{attribute} << std::dec << ';';
    }
  }
  EXPECT_EQ(wrong.str(), "") << "the status line \"" << text << "\" in attribute 07h";
  EXPECT_EQ(shown.cursorRow, row + lines);
  EXPECT_EQ(shown.cursorColumn, 0);
}

}  // namespace qemu_test
