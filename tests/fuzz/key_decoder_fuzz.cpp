// The key decoder over any bytes split anywhere (but where no terminal splits): the keys do not
// depend on where the input was split, nor on pauses between the pieces shorter than the escape
// timeout; and after pauses of any length nothing is left waiting once the timeout has passed.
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

// Whether `piece`, the start of `rest` (the end of `input`), ends in ESC and a string's
// introducer: P, ], X, ^ or _.
bool EndsInStringIntroducer(std::string_view input, std::string_view rest, std::string_view piece) {
  const std::size_t end = input.size() - rest.size() + piece.size();
  return end >= 2 && input[end - 2] == '\x1b' &&
         std::string_view("P]X^_").find(input[end - 1]) != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  // The first bytes say where to split, the rest is what the terminal sent.
  const std::size_t cuts = provider.ConsumeIntegralInRange<std::size_t>(0, 16);
  std::vector<std::size_t> lengths;
  std::vector<double> gaps;  // each shorter than the timeout, as a slow link brings bytes
  for (std::size_t i = 0; i < cuts; ++i) {
    lengths.push_back(provider.ConsumeIntegralInRange<std::size_t>(0, 8));
    gaps.push_back(provider.ConsumeIntegralInRange(0, 49) / 1000.0);
  }
  const std::string input = provider.ConsumeRemainingBytesAsString();
  const auto whole = DecodeWhole(input);

  // The same bytes in pieces, read at once one after the other, and then read with a pause
  // before each, the decoder asked to expire what waits just before the next arrives.
  for (const bool paused : {false, true}) {
    KeyDecoder decoder;
    std::vector<std::uint16_t> keys;
    std::string_view rest = input;
    double now = 0;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
      std::string_view piece = rest.substr(0, lengths[i]);
      // ESC and a string's introducer at the end of a read are an Alt key, for a terminal sends
      // a string's start in one write: a cut there is one no terminal makes.
      if (piece.size() < rest.size() && EndsInStringIntroducer(input, rest, piece)) {
        piece = rest.substr(0, piece.size() + 1);
      }
      rest.remove_prefix(piece.size());
      decoder.Feed(piece, now, keys);
      decoder.Expire(now, keys);
      if (paused && !piece.empty()) {  // no read, no time
        now += gaps[i];
        decoder.Expire(now, keys);  // too soon: must change nothing
      }
    }
    decoder.Feed(rest, now, keys);
    decoder.Expire(now + Later, keys);
    fuzz::Check(!decoder.waiting(), "bytes still waiting after the timeout, fed in pieces");
    fuzz::Check(keys == whole, paused ? "the keys depend on pauses shorter than the timeout"
                                      : "the keys depend on where the input was split");
  }

  // Pauses of any length, up to two seconds: sequences cut off by the wait, their rest coming
  // later or never. The keys are others, but nothing is left waiting.
  KeyDecoder decoder;
  std::vector<std::uint16_t> keys;
  std::string_view rest = input;
  double now = 0;
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    const std::string_view piece = rest.substr(0, lengths[i]);
    rest.remove_prefix(piece.size());
    decoder.Feed(piece, now, keys);
    now += gaps[i] * 40;
    decoder.Expire(now, keys);
  }
  decoder.Feed(rest, now, keys);
  decoder.Expire(now + Later, keys);
  fuzz::Check(!decoder.waiting(), "bytes still waiting after the timeout, after long pauses");
  return 0;
}
