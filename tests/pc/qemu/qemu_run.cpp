#include "qemu_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace qemu_test {

using com_runs::Quoted;

std::string RunnerCommand(const std::string& script, const std::string& image) {
  return Quoted(PYTHON) + " " + Quoted(RUN_INTRO_SCRIPT) + " --qemu " + Quoted(QEMU) + " --image " +
         Quoted(image) + " " + Quoted(script);
}

QemuRun RunInQemu(const std::string& script, const std::vector<std::string>& monitorKeys,
                  const std::string& image) {
  std::string command = RunnerCommand(script, image);
  for (const std::string& key : monitorKeys) command += " --sendkey " + Quoted(key);
  QemuRun run;
  static_cast<com_runs::ComRun&>(run) =
      com_runs::RunAndRead(command, [&](const std::filesystem::path& out) {
        run.statusLine = com_runs::ReadStateFile(out / "STATUS_LINE.BIN");
      });
  return run;
}

void ExpectStatusLine(const QemuRun& run) {
  constexpr std::uint8_t Attribute = 0x07;
  const com_runs::MachineState& shown = run.statusLine;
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
