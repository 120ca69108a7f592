#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "program/picture/screen_picture.h"

namespace {

// The plain image of INTRO.COM is flat: the real-mode build carries the picture the host links,
// byte for byte, if those 4006 bytes occur in it.
TEST(TitlePicture, RealModeProgramCarriesTheSameBytes) {
  std::ifstream file(INTRO_COM_PATH, std::ios::binary);
  ASSERT_TRUE(file) << "cannot read " << INTRO_COM_PATH;
  const std::vector<char> image{std::istreambuf_iterator<char>(file), {}};
  const auto* picture = reinterpret_cast<const char*>(picture::ScreenPicture.bytes);
  const auto end = picture + sizeof picture::ScreenPicture.bytes;
  const auto found = std::search(image.begin(), image.end(), picture, end);
  ASSERT_NE(found, image.end()) << "the picture in " << INTRO_COM_PATH
                                << " differs from the host's";
  EXPECT_EQ(std::search(found + 1, image.end(), picture, end), image.end())
      << "the picture occurs twice";
}

}  // namespace
