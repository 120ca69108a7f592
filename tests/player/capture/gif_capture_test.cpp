#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "font_fixtures.h"
#include "gif_reader.h"
#include "player/capture/capture.h"
#include "player/capture/screen_capture.h"
#include "player/pixels/gif_animation.h"
#include "player/pixels/text_renderer.h"
#include "player/run/display_snapshot.h"
#include "player/run/front_end.h"
#include "temp_folder.h"

namespace {

using namespace player;
using namespace player::pixels;
using pc::emulated::Machine;
using pixel_tests::Colours;
using pixel_tests::GifMovie;
using pixel_tests::ReadGif;

constexpr double EscSeconds = 1.5;
constexpr double HoldSeconds = 3.0;

// The renderer's rules are tested elsewhere: glyphs that all differ will do, with a blank that
// is blank and a full block that is full.
std::uint8_t TestRow(int glyph, int row) {
  return glyph == ' ' ? 0x00 : glyph == 0xDB ? 0xFF : pixel_tests::NumberedRow(glyph, row);
}

Font TestFont() {
  return ParsePsf(pixel_tests::MakePsf1(16, TestRow));
}

constexpr std::uint64_t FadeInPauses = 21;
constexpr std::uint64_t FadeOutPauses = 20;

RunSettings Scripted() {
  RunSettings settings;
  settings.escAfterSeconds = EscSeconds;
  settings.echoStandardOutput = false;
  return settings;
}

// The screen a monitor shows at `seconds` of the same scripted run: the last refresh's sample.
DisplaySnapshot ScreenOfRunAt(double seconds) {
  struct Monitor : FrontEnd {
    void Show(const DisplaySnapshot& screen, Machine&) override { shown = screen; }
    DisplaySnapshot shown;
  } monitor;
  RunSettings settings = Scripted();
  settings.stopAtSeconds = seconds;
  IntroRun run(settings);
  RunWith(run, monitor);
  return monitor.shown;
}

class GifCapture : public pixel_tests::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    run_ = std::make_unique<IntroRun>(Scripted());
    result_ = CaptureGif(*run_, TestFont(), File("run.gif"), HoldSeconds);
    movie_ = ReadGif(File("run.gif"));
    // Each glow frame lasts a few refreshes, so each must have a GIF frame of its own.
    glowFrames_ = static_cast<int>(run_->machine().pauseCount() - FadeInPauses - FadeOutPauses -
                                   FadeInPauses);
  }

  std::unique_ptr<IntroRun> run_;
  GifCaptureResult result_;
  GifMovie movie_;
  int glowFrames_ = 0;
};

TEST_F(GifCapture, HoldsEveryChangeWithDelaysAddingUpToTheRun) {
  EXPECT_EQ(result_.status, 0);
  EXPECT_EQ(FileCount(), 1);  // no temporary file left beside it
  EXPECT_EQ(movie_.width, 720);
  EXPECT_EQ(movie_.height, 400);
  EXPECT_TRUE(movie_.loops);
  ASSERT_EQ(static_cast<int>(movie_.frames.size()), result_.frames);
  EXPECT_GT(glowFrames_, 20);
  EXPECT_GT(result_.frames, glowFrames_);
  EXPECT_EQ(movie_.TotalCentiseconds(),
            std::lround(result_.endSeconds * 100) + std::lround(HoldSeconds * 100));
  for (std::size_t i = 0; i + 1 < movie_.frames.size(); ++i) {
    EXPECT_GE(movie_.frames[i].delayCentiseconds, GifAnimation::MinDelayCentiseconds) << i;
  }
}

TEST_F(GifCapture, WritesOnlyTheChangedRectangleAfterTheFirstFrame) {
  ASSERT_GT(movie_.frames.size(), 2u);
  EXPECT_EQ(movie_.frames[0].rect, (Rect{0, 0, 720, 400}));
  for (std::size_t i = 1; i < movie_.frames.size(); ++i) {
    EXPECT_TRUE(movie_.frames[i].localColours) << i;
  }
  // The closing message fades in over its first 70 columns and 4 rows, and the cursor lands
  // below it: the frames of that fade cover no more.
  for (std::size_t i = movie_.frames.size() - 5; i < movie_.frames.size(); ++i) {
    const Rect& rect = movie_.frames[i].rect;
    EXPECT_LE(rect.left + rect.width, 70 * 9) << i;
    EXPECT_LE(rect.top + rect.height, 5 * 16) << i;
  }
}

TEST_F(GifCapture, EndsOnTheClosingMessageInBlue) {
  ASSERT_FALSE(movie_.frames.empty());
  TextRenderer renderer(TestFont());
  const auto expected = Colours(renderer.Render(TakeSnapshot(run_->machine())));
  EXPECT_TRUE(movie_.frames.back().picture == expected);
  EXPECT_EQ(movie_.frames.back().delayCentiseconds >= std::lround(HoldSeconds * 100), true);

  const auto snapshot = TakeSnapshot(run_->machine());
  std::string row3;
  for (int column = 0; column < 20; ++column)
    row3 += static_cast<char>(snapshot.At(3, column).character);
  ASSERT_EQ(row3, "beyond cool - kwy'95");
  // Text colour 1 at rest, (5, 5, 40), on the 8-bit scale; somewhere in the row's glyphs.
  int blue = 0;
  for (int y = 3 * 16; y < 4 * 16; ++y) {
    for (int x = 0; x < 20 * 9; ++x) {
      if (movie_.frames.back().picture[y * 720 + x] == Rgb8{20, 20, 162}) ++blue;
    }
  }
  EXPECT_GT(blue, 20 * 4);
}

TEST_F(GifCapture, ShowsTheLogoInTheGlowsColourOfTheMoment) {
  // A moment in the glow when the screen is steady for a while on either side, so the GIF's
  // rounding to hundredths cannot put it on another sample.
  double moment = 0;
  DisplaySnapshot shown;
  for (double t = 0.8; t < 1.3; t += 0.011) {
    shown = ScreenOfRunAt(t);
    if (ScreenOfRunAt(t - 0.012) == shown && ScreenOfRunAt(t + 0.012) == shown) {
      moment = t;
      break;
    }
  }
  ASSERT_GT(moment, 0) << "no steady moment in the glow";
  // A full block in text colour 1 that the picture placed somewhere in its logo.
  int row = -1, column = -1;
  for (int i = 0; i < 80 * 19 && row < 0; ++i) {
    const ShownCell& cell = shown.cells[i];
    if (cell.character == 0xDB && cell.foreground == 1) {
      row = i / 80;
      column = i % 80;
    }
  }
  ASSERT_GE(row, 0) << "no blue full block in the logo";
  const auto& frame = movie_.At(std::lround(moment * 100));
  const auto& dac = shown.colours[1];
  const Rgb8 glow{WidenDacValue(dac.red), WidenDacValue(dac.green), WidenDacValue(dac.blue)};
  EXPECT_NE(dac.blue, 40) << "the moment should be one of the glow's, away from rest";
  EXPECT_EQ(frame.picture[(row * 16 + 8) * 720 + column * 9 + 4], glow);
  TextRenderer renderer(TestFont());
  EXPECT_TRUE(frame.picture == Colours(renderer.Render(shown)));
}

class GifOutput : public pixel_tests::TempFolderTest {};

IndexedImage Plain(std::uint8_t colour, int width = 18, int height = 16) {
  IndexedImage image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<std::size_t>(width) * height, colour);
  for (int i = 0; i < 16; ++i) image.palette[i] = {static_cast<std::uint8_t>(i * 16), 0, 0};
  return image;
}

TEST_F(GifOutput, CarriesTheRoundingSoSeventyHertzFramesAddUpToTheSecond) {
  GifAnimation animation(File("a.gif"));
  for (int k = 0; k < 70; k += 3)
    animation.AddFrame(Plain(static_cast<std::uint8_t>(k % 2)), k / 70.0);
  animation.Finish(1.0, 0);
  const GifMovie movie = ReadGif(File("a.gif"));
  EXPECT_EQ(movie.TotalCentiseconds(), 100);
  EXPECT_EQ(static_cast<int>(movie.frames.size()), 24);
  // 3/70 s is 4.29 hundredths: mostly 4, a 5 now and then to catch up.
  for (std::size_t i = 0; i + 1 < movie.frames.size(); ++i) {
    EXPECT_TRUE(movie.frames[i].delayCentiseconds == 4 || movie.frames[i].delayCentiseconds == 5);
  }
}

TEST_F(GifOutput, FoldsAScreenShownForLessThanTwoHundredthsIntoTheNext) {
  GifAnimation animation(File("a.gif"));
  animation.AddFrame(Plain(0), 0);
  animation.AddFrame(Plain(1), 0.10);
  animation.AddFrame(Plain(2), 0.11);  // 1/100 s after the one before: that one is never written
  animation.AddFrame(Plain(3), 0.20);
  animation.Finish(0.5, 0);
  const GifMovie movie = ReadGif(File("a.gif"));
  ASSERT_EQ(movie.frames.size(), 3u);
  EXPECT_EQ(movie.frames[0].delayCentiseconds, 10);
  EXPECT_EQ(movie.frames[1].delayCentiseconds, 10);
  EXPECT_EQ(movie.frames[1].picture[0], (Rgb8{32, 0, 0}));
  EXPECT_EQ(movie.frames[2].delayCentiseconds, 30);
}

TEST_F(GifOutput, ShowsTheFirstFrameInItsOwnColoursWhenTheVeryFirstIsFolded) {
  // The run starts on the adapter's default colours and the fade-in's first level replaces
  // them within the same hundredth: the frame written first is the second screen.
  IndexedImage defaults = Plain(1);
  IndexedImage nearBlack = Plain(1);
  nearBlack.palette[1] = {0, 0, 8};
  GifAnimation animation(File("a.gif"));
  animation.AddFrame(defaults, 0);
  animation.AddFrame(nearBlack, 0.001);
  animation.Finish(0.5, 0);
  const GifMovie movie = ReadGif(File("a.gif"));
  ASSERT_EQ(movie.frames.size(), 1u);
  EXPECT_TRUE(movie.frames[0].picture == Colours(nearBlack));
}

TEST_F(GifOutput, LeavesUnchangedPixelsInTheRectangleTransparent) {
  GifAnimation animation(File("a.gif"));
  IndexedImage before = Plain(0);
  IndexedImage after = before;
  after.pixels[3 * 18 + 2] = 5;  // two changed pixels with an unchanged run between them
  after.pixels[9 * 18 + 12] = 5;
  animation.AddFrame(before, 0);
  animation.AddFrame(after, 0.5);
  animation.Finish(1, 0);
  const GifMovie movie = ReadGif(File("a.gif"));
  ASSERT_EQ(movie.frames.size(), 2u);
  EXPECT_EQ(movie.frames[1].rect, (Rect{2, 3, 11, 7}));
  EXPECT_TRUE(movie.frames[1].transparent);
  EXPECT_TRUE(movie.frames[1].picture == Colours(after));
}

TEST_F(GifOutput, RefusesAnUnwritablePathAndLeavesNothingBehind) {
  std::ofstream(File("plain-file")) << "x";
  const std::string paths[] = {File("no-such-folder/a.gif"), File("plain-file/a.gif"),
                               folder_.string()};
  for (const auto& path : paths) {
    try {
      GifAnimation animation(path);
      ADD_FAILURE() << path << ": accepted";
    } catch (const host::OutputError& error) {
      EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    }
  }
  EXPECT_EQ(FileCount(), 1);
}

TEST_F(GifOutput, LeavesNoFileWhenTheCaptureIsAbandoned) {
  {
    GifAnimation animation(File("a.gif"));
    animation.AddFrame(Plain(0), 0);
    animation.AddFrame(Plain(1), 0.5);
  }
  EXPECT_EQ(FileCount(), 0);
}

}  // namespace
