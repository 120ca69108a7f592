#include "pc/dos/packer/packed_image.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <stdexcept>
#include <utility>

namespace packer {

namespace {

// Bits of the Elias gamma code of v >= 1, as the unpacker reads it.
int GammaBits(std::uint32_t v) {
  return 2 * std::bit_width(v) - 1;
}

constexpr int LiteralBits = 1 + 8;
constexpr std::size_t MaxImage = 0xFF00;
// States kept per position: the cheapest few ways of getting there, which differ in the last
// offset and in whether a literal came last. More finds nothing shorter in a program image.
constexpr std::size_t StatesKept = 8;

struct Match {
  std::uint32_t length;
  std::uint32_t offset;
};

// For each position, the nearest offset of every match length of 2 or more, as (length, offset)
// with each length the longest that offset reaches: an offset serves every shorter length too.
std::vector<std::vector<Match>> FindMatches(std::span<const std::uint8_t> data) {
  std::vector<std::vector<Match>> matches(data.size());
  for (std::size_t i = 1; i < data.size(); ++i) {
    std::uint32_t longest = 1;
    for (std::size_t j = i; j-- > 0 && i + longest < data.size();) {
      // Only a match longer than the longest so far counts: test its last byte first.
      if (data[j + longest] != data[i + longest]) continue;
      std::uint32_t length = 0;
      while (i + length < data.size() && data[j + length] == data[i + length]) ++length;
      if (length > longest) {
        matches[i].push_back({length, static_cast<std::uint32_t>(i - j)});
        longest = length;
      }
    }
  }
  return matches;
}

// Every length up to this is tried; of a longer match, only its whole length. Long matches are
// runs and repeated blocks, where taking less gains nothing worth the time.
constexpr std::uint32_t LengthsTried = 64;

enum class Token : std::uint8_t { Literal, NewOffset, RepeatOffset };

struct State {
  std::uint64_t bits;
  std::uint32_t lastOffset;  // 0: no match yet
  bool literalLast;
  std::uint32_t from;       // position before the token
  std::uint32_t fromState;  // index into the states of that position
  Token token;
  std::uint32_t length;
};

class BitStream {
 public:
  void Bit(bool bit) {
    if (used_ == 8) {
      bitByte_ = bytes_.size();
      bytes_.push_back(0);
      used_ = 0;
    }
    if (bit) bytes_[bitByte_] |= static_cast<std::uint8_t>(0x80 >> used_);
    ++used_;
  }
  void Gamma(std::uint32_t v) {
    for (int shift = std::bit_width(v) - 2; shift >= 0; --shift) {
      Bit(true);
      Bit(((v >> shift) & 1) != 0);
    }
    Bit(false);
  }
  void Byte(std::uint8_t byte) { bytes_.push_back(byte); }
  std::vector<std::uint8_t> Bytes() && { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t bitByte_ = 0;
  int used_ = 8;
};

// A new offset's high byte goes in the gamma code after the flag, one higher after a literal,
// where 1 stands for the last offset again.
std::uint32_t OffsetCode(std::uint32_t highByte, bool literalLast) {
  return highByte + 1 + (literalLast ? 1 : 0);
}

}  // namespace

std::vector<std::uint8_t> PackImage(std::span<const std::uint8_t> plain) {
  if (plain.empty() || plain.size() > MaxImage) throw std::invalid_argument("image size");
  const std::size_t n = plain.size();
  const auto matches = FindMatches(plain);

  // Cheapest ways to each position, going forward; position 1 is reached by the first byte,
  // which is stored as it is.
  std::vector<std::vector<State>> states(n + 1);
  states[1].push_back({8, 0, true, 0, 0, Token::Literal, 1});
  auto offer = [&](std::size_t to, const State& state) {
    for (State& s : states[to]) {
      if (s.lastOffset == state.lastOffset && s.literalLast == state.literalLast) {
        if (state.bits < s.bits) s = state;
        return;
      }
    }
    states[to].push_back(state);
  };
  for (std::size_t i = 1; i < n; ++i) {
    auto& here = states[i];
    std::sort(here.begin(), here.end(),
              [](const State& a, const State& b) { return a.bits < b.bits; });
    if (here.size() > StatesKept) here.resize(StatesKept);
    for (std::uint32_t k = 0; k < here.size(); ++k) {
      const State s = here[k];
      const auto from = static_cast<std::uint32_t>(i);
      offer(i + 1, {s.bits + LiteralBits, s.lastOffset, true, from, k, Token::Literal, 1});
      std::uint32_t shortest = 2;
      for (const Match& m : matches[i]) {
        const std::uint64_t head =
            1 + GammaBits(OffsetCode((m.offset - 1) >> 8, s.literalLast)) + 8;
        for (std::uint32_t length = shortest; length <= m.length; ++length) {
          if (length > LengthsTried && length < m.length) length = m.length;
          offer(i + length, {s.bits + head + GammaBits(length - 1), m.offset, false, from, k,
                             Token::NewOffset, length});
        }
        shortest = m.length + 1;
      }
      if (s.literalLast && s.lastOffset != 0 && s.lastOffset <= i) {
        const std::uint32_t o = s.lastOffset;
        std::uint32_t reach = 0;
        while (i + reach < n && plain[i + reach - o] == plain[i + reach]) ++reach;
        for (std::uint32_t length = 1; length <= reach; ++length) {
          if (length > LengthsTried && length < reach) length = reach;
          offer(i + length, {s.bits + 1 + GammaBits(1) + GammaBits(length), o, false, from, k,
                             Token::RepeatOffset, length});
        }
      }
    }
  }

  // The cheapest way to the end, counting the end mark after it, then its tokens in order.
  auto endBits = [](const State& s) {
    return s.bits + 1 + GammaBits(OffsetCode(0xFF, s.literalLast)) + 8;
  };
  const auto& last = states[n];
  const auto best = std::min_element(last.begin(), last.end(), [&](const State& a, const State& b) {
    return endBits(a) < endBits(b);
  });
  std::vector<const State*> path;
  for (const State* s = &*best; s->from != 0; s = &states[s->from][s->fromState]) path.push_back(s);
  std::reverse(path.begin(), path.end());

  BitStream out;
  out.Byte(plain[0]);
  bool literalLast = true;
  std::size_t at = 1;
  for (const State* s : path) {
    switch (s->token) {
      case Token::Literal:
        out.Bit(false);
        out.Byte(plain[at]);
        break;
      case Token::NewOffset:
        out.Bit(true);
        out.Gamma(OffsetCode((s->lastOffset - 1) >> 8, literalLast));
        out.Byte(static_cast<std::uint8_t>(s->lastOffset - 1));
        out.Gamma(s->length - 1);
        break;
      case Token::RepeatOffset:
        out.Bit(true);
        out.Gamma(1);
        out.Gamma(s->length);
        break;
    }
    literalLast = s->token == Token::Literal;
    at += s->length;
  }
  out.Bit(true);
  out.Gamma(OffsetCode(0xFF, literalLast));
  out.Byte(0xFF);
  return std::move(out).Bytes();
}

}  // namespace packer
