// The capture as the command line gives it: `intro --capture ...`, run as a process.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "font_fixtures.h"
#include "player/pixels/capture.h"
#include "temp_folder.h"

namespace {

struct Ran {
  int status = -1;
  std::string errors;
};

class CaptureCommand : public pixel_tests::TempFolderTest {
 protected:
  Ran Run(const std::string& arguments, const std::string& program = INTRO_BINARY) {
    const std::string errors = File("stderr.txt");
    const std::string command = program + " " + arguments + " </dev/null >/dev/null 2>" + errors;
    const int raw = std::system(command.c_str());
    Ran ran;
    ran.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(errors);
    ran.errors.assign(std::istreambuf_iterator<char>(in), {});
    std::filesystem::remove(errors);
    return ran;
  }
};

// Reads a PNG as RGB; empty when it cannot.
std::vector<std::uint8_t> ReadPng(const std::string& path, int& width, int& height) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return pixels;
}

bool OneLine(const std::string& text) {
  return !text.empty() && text.find('\n') == text.size() - 1;
}

TEST_F(CaptureCommand, WritesThePngOfTheClosingMessageAfterTheRun) {
  const Ran ran = Run("--capture " + File("end.png") + " --esc-after 1 --at 60");
  ASSERT_EQ(ran.status, 0) << ran.errors;
  EXPECT_EQ(FileCount(), 1);
  int width = 0, height = 0;
  const auto pixels = ReadPng(File("end.png"), width, height);
  ASSERT_EQ(width, 720);
  ASSERT_EQ(height, 400);
  // Row 3 holds "beyond cool - kwy'95" in text colour 1 at rest; row 5 is blank.
  auto blueDots = [&](int row) {
    int count = 0;
    for (int y = row * 16; y < row * 16 + 16; ++y) {
      for (int x = 0; x < 720; ++x) {
        const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * 720 + x) * 3];
        if (p[0] == 20 && p[1] == 20 && p[2] == 162) ++count;
      }
    }
    return count;
  };
  EXPECT_GT(blueDots(3), 100);
  EXPECT_EQ(blueDots(5), 0);
}

TEST_F(CaptureCommand, ShowsTheGlowAtTheMomentAsked) {
  ASSERT_EQ(Run("--capture " + File("glow.png") + " --at 1.0").status, 0);
  ASSERT_EQ(Run("--capture " + File("end.png")).status, 0);
  int width = 0, height = 0;
  const auto glow = ReadPng(File("glow.png"), width, height);
  const auto end = ReadPng(File("end.png"), width, height);
  ASSERT_FALSE(glow.empty());
  EXPECT_NE(glow, end);
}

TEST_F(CaptureCommand, RefusesAnUnwritablePathWithOneLineAndNoFile) {
  for (const char* name : {"missing-folder/run.gif", "missing-folder/shot.png"}) {
    const Ran ran = Run("--capture " + File(name));
    EXPECT_EQ(ran.status, 1) << name;
    EXPECT_TRUE(OneLine(ran.errors)) << ran.errors;
    EXPECT_NE(ran.errors.find("cannot write"), std::string::npos) << ran.errors;
  }
  std::filesystem::create_directory(File("folder.png"));
  const Ran directory = Run("--capture " + File("folder.png"));
  EXPECT_EQ(directory.status, 1);
  EXPECT_TRUE(OneLine(directory.errors)) << directory.errors;
  EXPECT_EQ(FileCount(), 1);
}

TEST_F(CaptureCommand, RefusesAMissingOrBrokenFontWithOneLine) {
  std::ofstream(File("broken.psf")) << "\x36\x04\x00\x10 too short";
  ASSERT_TRUE(pixel_tests::WriteGzip(File("narrow.psf.gz"),
                                     pixel_tests::MakePsf2(6, 16, 256, pixel_tests::NumberedRow)));
  for (const char* font : {"missing.psf.gz", "broken.psf", "narrow.psf.gz"}) {
    const Ran ran = Run("--capture " + File("out.gif") + " --font " + File(font));
    EXPECT_EQ(ran.status, 1) << font;
    EXPECT_TRUE(OneLine(ran.errors)) << ran.errors;
    EXPECT_NE(ran.errors.find(File(font)), std::string::npos) << ran.errors;
  }
  EXPECT_FALSE(std::filesystem::exists(File("out.gif")));
}

TEST_F(CaptureCommand, RefusesAMomentForAGif) {
  const Ran ran = Run("--capture " + File("run.gif") + " --at 2");
  EXPECT_EQ(ran.status, 2);
  EXPECT_TRUE(OneLine(ran.errors)) << ran.errors;
  EXPECT_EQ(FileCount(), 0);
}

TEST_F(CaptureCommand, TakesAnotherFontWhenAsked) {
  ASSERT_TRUE(pixel_tests::WriteGzip(File("mine.psf.gz"),
                                     pixel_tests::MakePsf1(16, pixel_tests::NumberedRow)));
  ASSERT_EQ(Run("--capture " + File("mine.png") + " --font " + File("mine.psf.gz")).status, 0);
  if (!std::filesystem::exists(player::DefaultFontPath)) GTEST_SKIP() << "no system font";
  ASSERT_EQ(Run("--capture " + File("system.png")).status, 0);
  int width = 0, height = 0;
  EXPECT_NE(ReadPng(File("mine.png"), width, height), ReadPng(File("system.png"), width, height));
}

// The player built with an emulated PC that fails in the glow (tests/player/faulty_pc).
TEST_F(CaptureCommand, AFailureOfTheEmulatedPcIsOneLineStatusSeventyAndNoFile) {
  for (const char* name : {"run.gif", "shot.png"}) {
    SCOPED_TRACE(name);
    const Ran ran = Run("--capture " + File(name), INTRO_WITH_FAULTY_PC);
    EXPECT_EQ(ran.status, 70);
    EXPECT_EQ(ran.errors, "intro: internal failure: the emulated PC's pause 30 failed\n");
    EXPECT_EQ(FileCount(), 0) << "neither the file nor its temporary is left";
  }
}

}  // namespace
