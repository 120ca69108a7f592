#include "player/web/canvas_picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "player/front_end.h"
#include "player/intro_run.h"
#include "player/pixels/psf_file.h"

namespace {

using player::DisplaySnapshot;
using player::ShownCell;
using player::pixels::Rect;
using player::web::CanvasPicture;

player::pixels::Font PageFont() {
  return player::pixels::LoadPsfFile(player::pixels::DefaultFontPath);
}

// The canvas's bytes for `snapshot` drawn afresh by the pixel renderer.
std::vector<std::uint8_t> FullPicture(const DisplaySnapshot& snapshot) {
  player::pixels::TextRenderer renderer(PageFont());
  const std::vector<std::uint8_t> rgb = ToRgb(renderer.Render(snapshot));
  std::vector<std::uint8_t> rgba;
  for (std::size_t i = 0; i < rgb.size(); i += 3) {
    rgba.insert(rgba.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 0xFF});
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
  for (std::size_t i = 0; i < after.size() / 4; ++i) {
    const int x = static_cast<int>(i % width);
    const int y = static_cast<int>(i / width);
    const bool inside = x >= changed.left && x < changed.left + changed.width && y >= changed.top &&
                        y < changed.top + changed.height;
    if (!inside && std::memcmp(&before[i * 4], &after[i * 4], 4) != 0) {
      return std::to_string(x) + "," + std::to_string(y);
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
