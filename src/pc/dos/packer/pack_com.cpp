// pack_com PLAIN.COM PACKED.INC: packs a .COM image for unpacker.asm, writing it as the assembler
// include that the unpacker ends with (the plain image's size, then the packed bytes).
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <vector>

#include "pc/dos/packer/packed_image.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pack_com PLAIN.COM PACKED.INC\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<std::uint8_t> plain{std::istreambuf_iterator<char>(in), {}};
  if (!in || plain.empty()) {
    std::fprintf(stderr, "pack_com: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<std::uint8_t> packed;
  try {
    packed = packer::PackImage(plain);
  } catch (const std::exception&) {
    std::fprintf(stderr, "pack_com: %s: %zu bytes, more than a .COM can unpack\n", argv[1],
                 plain.size());
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << "plain_size equ " << plain.size() << "\npacked:\n";
  for (std::size_t i = 0; i < packed.size(); ++i) {
    out << (i % 16 == 0 ? "        db " : ",") << unsigned{packed[i]};
    if (i % 16 == 15 || i + 1 == packed.size()) out << '\n';
  }
  out << "packed_end:\n";
  out.close();
  if (!out) {
    std::fprintf(stderr, "pack_com: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
