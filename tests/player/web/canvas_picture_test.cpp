#include "player/web/canvas_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "player/pixels/psf_file.h"
#include "player/run/front_end.h"
#include "player/run/intro_run.h"

namespace {

using player::DisplaySnapshot;
using player::ShownCell;
using player::pixels::Rect;
using player::web::CanvasPicture;

const player::pixels::Font& PageFont() {
  static const player::pixels::Font font =
      player::pixels::LoadPsfFile(player::pixels::DefaultFontPath);
  return font;
}

// The canvas's bytes for `snapshot` drawn afresh by the pixel renderer.
std::vector<std::uint8_t> FullPicture(const DisplaySnapshot& snapshot) {
  static player::pixels::TextRenderer renderer(PageFont());
  const std::vector<std::uint8_t> rgb = ToRgb(renderer.Render(snapshot));
  std::vector<std::uint8_t> rgba(rgb.size() / 3 * 4, 0xFF);
  for (std::size_t i = 0, o = 0; i < rgb.size(); i += 3, o += 4) {
    rgba[o] = rgb[i];
    rgba[o + 1] = rgb[i + 1];
    rgba[o + 2] = rgb[i + 2];
  }
  return rgba;
}

std::vector<std::uint8_t> Bytes(const CanvasPicture& picture) {
  const std::size_t size = static_cast<std::size_t>(picture.width()) * picture.height() * 4;
  return {picture.rgba(), picture.rgba() + size};
}

// The first pixel outside `changed` whose bytes differ, as "x,y", or "" when none does.
std::string ChangedOutside(const std::vector<std::uint8_t>& before,
                           const std::vector<std::uint8_t>& after, int width, const Rect& changed) {
  const int height = static_cast<int>(after.size() / 4) / width;
  for (int y = 0; y < height; ++y) {
    const bool crossed = y >= changed.top && y < changed.top + changed.height;
    // The row's stretches outside the rectangle, in pixels.
    const int stretches[2][2] = {{0, crossed ? changed.left : width},
                                 {crossed ? changed.left + changed.width : width, width}};
    for (const auto& [from, to] : stretches) {
      const std::size_t begin = (static_cast<std::size_t>(y) * width + from) * 4;
      const std::size_t end = (static_cast<std::size_t>(y) * width + to) * 4;
      const auto differ =
          std::mismatch(before.begin() + begin, before.begin() + end, after.begin() + begin);
      if (differ.first != before.begin() + end) {
        const auto at = static_cast<int>((differ.first - before.begin()) / 4);
        return std::to_string(at % width) + "," + std::to_string(at / width);
      }
    }
  }
  return "";
}

// Every refresh of a whole run, ESC included: after each update the picture is the renderer's,
// and nothing changed outside the rectangle handed on.
TEST(CanvasPicture, IsTheRenderersPictureAtEveryRefreshAndChangesOnlyWithinItsRectangle) {
  // Every screen a front end is shown, the switched-on one and the last one too.
  struct Recorder : player::FrontEnd {
    std::vector<DisplaySnapshot> screens;
    void Show(const DisplaySnapshot& screen, pc::emulated::Machine&) override {
      screens.push_back(screen);
    }
  } recorder;
  player::RunSettings settings;
  settings.escAfterSeconds = 1.5;
  settings.echoStandardOutput = false;
  player::IntroRun run(settings);
  ASSERT_EQ(player::RunWith(run, recorder), 0);
  const std::vector<DisplaySnapshot>& refreshes = recorder.screens;
  ASSERT_GT(refreshes.size(), 100u);

  CanvasPicture picture(PageFont());
  std::vector<std::uint8_t> before;
  int recoloured = 0;
  for (std::size_t n = 0; n < refreshes.size(); ++n) {
    const Rect changed = picture.Update(refreshes[n]);
    const std::vector<std::uint8_t> after = Bytes(picture);
    const std::vector<std::uint8_t> wanted = FullPicture(refreshes[n]);
    ASSERT_TRUE(after == wanted) << "refresh " << n << " differs from the renderer's picture";
    if (n == 0) {
      EXPECT_EQ(changed, (Rect{0, 0, picture.width(), picture.height()}));
    } else {
      ASSERT_EQ(ChangedOutside(before, after, picture.width(), changed), "")
          << "refresh " << n << ": a pixel changed outside the rectangle";
      EXPECT_EQ(changed.empty(), before == after) << "refresh " << n;
      if (!changed.empty() && refreshes[n].cells == refreshes[n - 1].cells) ++recoloured;
    }
    before = after;
  }
  // The fades and the glow change colours only.
  EXPECT_GT(recoloured, 50);
}

constexpr std::uint8_t FullBlock = 0xDB;  // every dot of the cell, the ninth column too

DisplaySnapshot SmallScreen() {
  DisplaySnapshot screen;
  screen.columns = 4;
  screen.rows = 2;
  screen.cells.assign(8, ShownCell{' ', 7, 0, false});
  screen.cells[1] = ShownCell{FullBlock, 7, 0, false};
  screen.cells[6] = ShownCell{' ', 7, 3, false};
  for (std::uint8_t i = 0; i < 16; ++i) {
    screen.colours[i] = {i, static_cast<std::uint8_t>(2 * i), static_cast<std::uint8_t>(3 * i)};
  }
  screen.cursorStart = 14;
  screen.cursorEnd = 15;
  return screen;
}

TEST(CanvasPicture, HandsOnTheRectangleOfEachKindOfChange) {
  struct Case {
    const char* what;
    void (*change)(DisplaySnapshot&);
    Rect changed;
  };
  const Case cases[] = {
      {"nothing", [](DisplaySnapshot&) {}, {}},
      {"a colour one cell shows",
       [](DisplaySnapshot& s) {
         s.colours[3] = {1, 2, 3};
       },
       {18, 16, 9, 16}},
      {"a colour nothing shows",
       [](DisplaySnapshot& s) {
         s.colours[5] = {9, 9, 9};
       },
       {}},
      {"the colour of the text and the background around it",
       [](DisplaySnapshot& s) {
         s.colours[7] = {1, 1, 1};
         s.colours[3] = {2, 2, 2};
       },
       {9, 0, 18, 32}},
      {"a character", [](DisplaySnapshot& s) { s.cells[5].character = FullBlock; }, {9, 16, 9, 16}},
      {"the cursor shown", [](DisplaySnapshot& s) { s.cursorVisible = true; }, {0, 14, 9, 2}},
      {"a row more",
       [](DisplaySnapshot& s) {
         s.rows = 3;
         s.cells.resize(12, ShownCell{' ', 7, 0, false});
       },
       {0, 0, 36, 48}},
  };
  for (const Case& c : cases) {
    CanvasPicture picture(PageFont());
    DisplaySnapshot screen = SmallScreen();
    picture.Update(screen);
    c.change(screen);
    EXPECT_EQ(picture.Update(screen), c.changed) << c.what;
    EXPECT_TRUE(Bytes(picture) == FullPicture(screen)) << c.what;
  }
}

}  // namespace
