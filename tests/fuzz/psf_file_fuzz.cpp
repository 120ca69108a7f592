// The PSF reader from files: plain or gzip-compressed, the font read from the file is the one read
// from its bytes in memory, and a compressed file cut short anywhere is refused.
#include <fuzzer/FuzzedDataProvider.h>
#include <zlib.h>

#include <fstream>
#include <optional>

#include "fuzz_check.h"
#include "player/pixels/psf_file.h"
#include "temporary_folder.h"

using namespace player::pixels;

namespace {

const std::string& FontPath() {
  static const std::string path = fuzz::TemporaryFolder() + "/font.psf";
  return path;
}

std::optional<Font> FromMemory(const std::string& bytes) {
  try {
    return ParsePsf({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  } catch (const FontError&) {
    return std::nullopt;
  }
}

std::optional<Font> FromFile(const std::string& contents) {
  std::ofstream(FontPath(), std::ios::binary | std::ios::trunc)
      .write(contents.data(), static_cast<std::streamsize>(contents.size()));
  try {
    return LoadPsfFile(FontPath());
  } catch (const FontError& error) {
    fuzz::Check(std::string(error.what()).find(FontPath()) != std::string::npos,
                "an error that does not name the file");
    return std::nullopt;
  }
}

bool Same(const std::optional<Font>& a, const std::optional<Font>& b) {
  if (!a || !b) return !a && !b;
  return a->width == b->width && a->height == b->height && a->glyphCount == b->glyphCount &&
         a->bitmaps == b->bitmaps && a->unicode == b->unicode;
}

std::string Gzip(const std::string& bytes, int level) {
  z_stream stream{};
  // 16 more window bits: a gzip header and trailer around the deflate data.
  fuzz::Check(deflateInit2(&stream, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) == Z_OK,
              "deflateInit2");
  std::string out(deflateBound(&stream, bytes.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  fuzz::Check(deflate(&stream, Z_FINISH) == Z_STREAM_END, "deflate");
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const bool compress = provider.ConsumeBool();
  const int level = provider.ConsumeIntegralInRange(0, 9);
  const auto cut = provider.ConsumeIntegral<std::uint16_t>();  // bytes taken off the end
  const std::string bytes = provider.ConsumeRemainingBytesAsString();
  if (!compress) {
    // Bytes that happen to be gzip are read as what they unpack to.
    if (bytes.size() < 2 || bytes[0] != '\x1f' || bytes[1] != '\x8b') {
      fuzz::Check(Same(FromFile(bytes), FromMemory(bytes)), "a plain file read otherwise");
    } else {
      FromFile(bytes);
    }
    return 0;
  }
  const std::string packed = Gzip(bytes, level);
  fuzz::Check(Same(FromFile(packed), FromMemory(bytes)), "a gzip file read otherwise");
  if (cut % packed.size() != 0) {
    const std::string shorter = packed.substr(0, packed.size() - cut % packed.size());
    fuzz::Check(!FromFile(shorter), "a gzip file cut short is taken");
  }
  return 0;
}
