// Packed programs run in DOSBox and stopped at their first DOS call: the unpacker has left the
// plain image at 100h, byte for byte.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "dosbox_run.h"
#include "param_name.h"

namespace dosbox_test {
namespace {

std::vector<std::uint8_t> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct PackedProgram {
  const char* name;
  const char* packed;
  const char* plain;
};

void PrintTo(const PackedProgram& p, std::ostream* out) {
  *out << p.packed;
}

const PackedProgram PackedPrograms[] = {
    {"IntroCom", INTRO_COM, PLAIN_INTRO_COM},
    {"MadeUpImage", FIXTURE_COM, PLAIN_FIXTURE_COM},
};

class PackedProgramInDosbox : public testing::TestWithParam<PackedProgram> {};

TEST_P(PackedProgramInDosbox, UnpacksToThePlainImage) {
  const std::vector<std::uint8_t> plain = ReadFile(GetParam().plain);
  ASSERT_FALSE(plain.empty()) << "cannot read " << GetParam().plain;
  const Snapshot snapshot = SnapshotInDosbox(GetParam().packed);
  ASSERT_GE(snapshot.image.size(), plain.size());
  std::size_t first = 0;
  while (first < plain.size() && snapshot.image[first] == plain[first]) ++first;
  EXPECT_EQ(first, plain.size()) << "the first byte that differs is at " << std::hex
                                 << 0x100 + first;
}

INSTANTIATE_TEST_SUITE_P(Programs, PackedProgramInDosbox, testing::ValuesIn(PackedPrograms),
                         scenarios::ParamName());

}  // namespace
}  // namespace dosbox_test
