// The key decoder over any bytes split anywhere: the keys do not depend on where the input was
// split, and nothing is left waiting once the escape timeout has passed.
#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz_check.h"
#include "player/terminal/key_decoder.h"

using player::terminal::KeyDecoder;

namespace {

constexpr double Later = 2 * KeyDecoder::EscapeTimeoutSeconds;

std::vector<std::uint16_t> DecodeWhole(std::string_view bytes) {
  KeyDecoder decoder;
  std::vector<std::uint16_t> keys;
  decoder.Feed(bytes, 0, keys);
  decoder.Expire(Later, keys);
  fuzz::Check(!decoder.waiting(), "bytes still waiting after the timeout");
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  // The first bytes say where to split, the rest is what the terminal sent.
  const std::size_t cuts = provider.ConsumeIntegralInRange<std::size_t>(0, 16);
  std::vector<std::size_t> lengths;
  for (std::size_t i = 0; i < cuts; ++i) {
    lengths.push_back(provider.ConsumeIntegralInRange<std::size_t>(0, 8));
  }
  const std::string input = provider.ConsumeRemainingBytesAsString();
  const auto whole = DecodeWhole(input);

  // The same bytes in pieces, each read at once after the last.
  KeyDecoder decoder;
  std::vector<std::uint16_t> keys;
  std::string_view rest = input;
  for (const std::size_t length : lengths) {
    const std::string_view piece = rest.substr(0, length);
    rest.remove_prefix(piece.size());
    decoder.Feed(piece, 0, keys);
    decoder.Expire(0, keys);  // too soon: must change nothing
  }
  decoder.Feed(rest, 0, keys);
  decoder.Expire(Later, keys);
  fuzz::Check(!decoder.waiting(), "bytes still waiting after the timeout, fed in pieces");
  fuzz::Check(keys == whole, "the keys depend on where the input was split");
  return 0;
}
