// The packed INTRO.COM, run in DOSBox and stopped at its first DOS call: its unpacker has left the
// plain image at 100h, byte for byte.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "dosbox_run.h"

namespace dosbox_test {
namespace {

std::vector<std::uint8_t> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(PackedIntroCom, UnpacksToThePlainImage) {
  const std::vector<std::uint8_t> plain = ReadFile(PLAIN_INTRO_COM);
  ASSERT_FALSE(plain.empty()) << "cannot read " << PLAIN_INTRO_COM;
  const Snapshot snapshot = SnapshotInDosbox(INTRO_COM);
  ASSERT_GE(snapshot.image.size(), plain.size());
  const std::vector<std::uint8_t> unpacked(snapshot.image.begin(),
                                           snapshot.image.begin() + plain.size());
  std::size_t first = 0;
  while (first < plain.size() && unpacked[first] == plain[first]) ++first;
  EXPECT_EQ(first, plain.size()) << "the first byte that differs is at " << std::hex
                                 << 0x100 + first;
}

}  // namespace
}  // namespace dosbox_test
