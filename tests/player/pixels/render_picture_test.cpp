// tools/render_picture.py draws the picture from the program's source, before a build; what it
// draws must be what the program shows when its fade-in has ended.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "missing_part.h"
#include "pc/emulated/machine.h"
#include "player/pixels/psf_file.h"
#include "player/pixels/text_renderer.h"
#include "player/run/display_snapshot.h"
#include "png_reader.h"
#include "program/palette/fades.h"
#include "program/picture/show_picture.h"
#include "scenario.h"
#include "temp_folder.h"

namespace {

using namespace player::pixels;

class RenderPictureTool : public pixel_tests::TempFolderTest {
 protected:
  // Runs the tool on `art` (a header holding TitleArt and TitleAttributes; empty: the program's)
  // and compares its PNG with `shown`, giving the first difference and how many there are.
  std::string Differences(const IndexedImage& shown, const std::string& art = "") {
    std::string command = std::string("timeout 60 ") + PYTHON + " " + RENDER_PICTURE + " --png " +
                          File("tool.png") + " 2>&1";
    if (!art.empty()) command += " --art " + art;
    const int raw = std::system(command.c_str());
    if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0) return "the tool failed: " + command;
    int width = 0, height = 0;
    const auto drawn = pixel_tests::ReadPng(File("tool.png"), width, height);
    if (width != shown.width || height != shown.height) return "the tool's PNG is another size";
    int wrong = 0;
    std::string first;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const player::Rgb8 want = shown.At(x, y);
        const std::uint8_t* got = &drawn[(static_cast<std::size_t>(y) * width + x) * 3];
        if (got[0] == want.red && got[1] == want.green && got[2] == want.blue) continue;
        if (wrong++ == 0) {
          first = "at " + std::to_string(x) + "," + std::to_string(y) + ": " +
                  std::to_string(got[0]) + "," + std::to_string(got[1]) + "," +
                  std::to_string(got[2]) + " instead of " + std::to_string(want.red) + "," +
                  std::to_string(want.green) + "," + std::to_string(want.blue);
        }
      }
    }
    return wrong == 0 ? "" : std::to_string(wrong) + " pixels differ, the first " + first;
  }

  IndexedImage Render(const pc::emulated::Machine& machine) {
    TextRenderer renderer(LoadTextModeFont(player::pixels::DefaultFontPath));
    return renderer.Render(player::TakeSnapshot(machine));
  }

  void SetUp() override {
    pixel_tests::TempFolderTest::SetUp();
    if (!std::filesystem::exists(player::pixels::DefaultFontPath))
      INTRO_MISSING_PART() << "no system font";
  }
};

TEST_F(RenderPictureTool, DrawsWhatTheProgramShowsAtTheEndOfTheFadeIn) {
  pc::emulated::Machine machine;
  scenario::RunSteps(machine, [] { picture::ShowPicture(); });
  EXPECT_EQ(Differences(Render(machine)), "");
}

// The title picture shows colours 4 and 15 only on blanks; a drawing of half blocks in every
// attribute letter shows each letter's both colours.
TEST_F(RenderPictureTool, TakesEveryColourFromTheProgram) {
  const struct {
    char letter;
    std::uint8_t attribute;  // as title_art.h names them
  } letters[] = {{'b', 0x01}, {'g', 0x08}, {'w', 0x0F}, {'t', 0x18}, {'r', 0x04}};
  pc::emulated::Machine machine;
  std::string glyphs, attributes;
  for (int row = 0; row < 25; ++row) {
    glyphs += "|";
    attributes += "|";
    for (int column = 0; column < 80; ++column) {
      const auto& letter = letters[(row + column) % 5];
      glyphs += "\u2584";  // lower half block, 0DCh
      attributes += letter.letter;
      const auto offset = static_cast<std::uint16_t>(2 * (row * 80 + column));
      machine.memory().Write(0xB800, offset, 0xDC);
      machine.memory().Write(0xB800, static_cast<std::uint16_t>(offset + 1), letter.attribute);
    }
    glyphs += "|\n";
    attributes += "|\n";
  }
  std::ofstream(File("art.h")) << "TitleArt[] = u8R\"(\n"
                               << glyphs << ")\";\nTitleAttributes[] = R\"(\n"
                               << attributes << ")\";\n";
  machine.SetCursorShape(0x2607);
  scenario::RunSteps(machine, [] { palette::FadeIn(); });
  EXPECT_EQ(Differences(Render(machine), File("art.h")), "");
}

}  // namespace
