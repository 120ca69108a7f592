// The pixel renderer's picture of the snapshots the modes give.
#include <gtest/gtest.h>

#include "font_fixtures.h"
#include "player/pixels/text_renderer.h"
#include "player/run/display_snapshot.h"

namespace {

using namespace player;
using namespace player::pixels;
using pc::emulated::Machine;

TEST(SnapshotPicture, GivesEachTextModeItsOwnPictureSize) {
  const Font font = ParsePsf(pixel_tests::MakePsf1(16, pixel_tests::NumberedRow));
  const struct {
    std::uint8_t mode;
    std::uint8_t rows;  // 0: as the mode sets it
    int width, height, cellHeight;
  } cases[] = {{3, 0, 720, 400, 16}, {1, 0, 720, 400, 16}, {3, 50, 720, 400, 8},
               {3, 43, 720, 344, 8}, {7, 0, 720, 400, 16}, {0x13, 0, 720, 400, 16}};
  for (const auto& c : cases) {
    Machine machine;
    machine.SetVideoMode(c.mode);
    if (c.rows != 0) machine.SetTextRows(c.rows);
    TextRenderer renderer(font);
    const auto snapshot = TakeSnapshot(machine);
    const auto image = renderer.Render(snapshot);
    EXPECT_EQ(snapshot.characterHeight, c.cellHeight) << int{c.mode} << " " << int{c.rows};
    EXPECT_EQ(image.width, c.width) << int{c.mode} << " " << int{c.rows};
    EXPECT_EQ(image.height, c.height) << int{c.mode} << " " << int{c.rows};
  }
}

TEST(SnapshotPicture, ShowsEachDotTwiceInFortyColumns) {
  const Font font = ParsePsf(pixel_tests::MakePsf1(16, pixel_tests::NumberedRow));
  auto render = [&](std::uint8_t mode) {
    Machine machine;
    machine.SetVideoMode(mode);
    machine.memory().WriteWord(0xB800, 0, 0x1E41);
    machine.memory().WriteWord(0xB800, 2, 0x4FDB);
    return RenderText(TakeSnapshot(machine), font);
  };
  const auto wide = render(1);
  const auto narrow = render(3);
  ASSERT_EQ(wide.width, 720);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 18; ++x) {
      const std::uint8_t dot = narrow.pixels[static_cast<std::size_t>(y) * 720 + x];
      EXPECT_EQ(wide.pixels[static_cast<std::size_t>(y) * 720 + 2 * x], dot) << x << "," << y;
      EXPECT_EQ(wide.pixels[static_cast<std::size_t>(y) * 720 + 2 * x + 1], dot) << x << "," << y;
    }
  }
}

TEST(SnapshotPicture, ShowsAGraphicsModeAsBlack) {
  Machine machine;
  machine.SetVideoMode(0x13);
  machine.memory().Write(0xA000, 0, 15);
  const auto image = RenderText(TakeSnapshot(machine),
                                ParsePsf(pixel_tests::MakePsf1(16, pixel_tests::NumberedRow)));
  for (std::size_t i = 0; i < image.pixels.size(); i += 997) {
    EXPECT_EQ(image.palette[image.pixels[i]], (Rgb8{0, 0, 0}));
  }
}

}  // namespace
