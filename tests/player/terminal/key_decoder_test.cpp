#include "player/terminal/key_decoder.h"

#include <gtest/gtest.h>

namespace player::terminal {
namespace {

using Keys = std::vector<std::uint16_t>;

struct Case {
  const char* name;
  std::string bytes;
  Keys keys;
  bool splitsAnywhere = true;  // false: a terminal's string, which comes in one read
};

// What terminals send, and the key words a PC BIOS would have stored.
const Case Cases[] = {
    {"escape alone", "\x1b", {0x011B}},
    {"enter", "\r", {0x1C0D}},
    {"backspace as DEL", "\x7f", {0x0E08}},
    {"backspace as ^H", "\x08", {0x0E08}},
    {"tab", "\t", {0x0F09}},
    {"shift-tab", "\x1b[Z", {0x0F00}},
    {"ctrl-c is a plain key", "\x03", {0x2E03}},
    {"ctrl-a and ctrl-z", "\x01\x1a", {0x1E01, 0x2C1A}},
    {"letters with their scan codes", "aZ", {0x1E61, 0x2C5A}},
    {"digits and shifted digits", "1!0)", {0x0231, 0x0221, 0x0B30, 0x0B29}},
    {"punctuation",
     " ,./;'[]\\`-=",
     {0x3920, 0x332C, 0x342E, 0x352F, 0x273B, 0x2827, 0x1A5B, 0x1B5D, 0x2B5C, 0x2960, 0x0C2D,
      0x0D3D}},
    // The grey keys: E0h where the keypad's give 00h (the old BIOS read gives 00h for both).
    {"cursor keys", "\x1b[A\x1b[B\x1b[C\x1b[D", {0x48E0, 0x50E0, 0x4DE0, 0x4BE0}},
    {"cursor keys in application mode", "\x1bOA\x1bOD", {0x48E0, 0x4BE0}},
    {"home and end", "\x1b[H\x1b[F\x1b[1~\x1b[4~", {0x47E0, 0x4FE0, 0x47E0, 0x4FE0}},
    {"insert, delete, page up and down",
     "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
     {0x52E0, 0x53E0, 0x49E0, 0x51E0}},
    {"F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {0x3B00, 0x3C00, 0x3D00, 0x3E00}},
    {"F5-F12",
     "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
     {0x3F00, 0x4000, 0x4100, 0x4200, 0x4300, 0x4400, 0x8500, 0x8600}},
    {"linux console F1", "\x1b[[A", {0x3B00}},
    {"shift-F1, ctrl-F2, alt-F10", "\x1b[1;2P\x1b[1;5Q\x1b[21;3~", {0x5400, 0x5F00, 0x7100}},
    {"ctrl-left and ctrl-right", "\x1b[1;5D\x1b[1;5C", {0x73E0, 0x74E0}},
    {"ctrl-up, the enhanced keyboard's", "\x1b[1;5A", {0x8DE0}},
    {"F11 and F12 with shift, ctrl and alt",
     "\x1b[23;2~\x1b[24;5~\x1b[23;3~",
     {0x8700, 0x8A00, 0x8B00}},
    {"alt-up and alt-delete", "\x1b[1;3A\x1b[3;3~", {0x9800, 0xA300}},
    {"ctrl-enter as LF", "\n", {0x1C0A}},
    {"keypad enter in application mode", "\x1bOM", {0xE00D}},
    {"ctrl-2, ctrl-6, ctrl-- and ctrl-]",
     std::string("\0\x1e\x1f\x1d", 4),
     {0x0300, 0x071E, 0x0C1F, 0x1B1D}},
    // The BIOS stores 0000h for Ctrl-Break.
    {"ctrl-backslash is ctrl-break", "\x1c", {0x0000}},
    {"alt-letter and alt-digit",
     "\x1bx\x1b"
     "1",
     {0x2D00, 0x7800}},
    // Enhanced-only: stored with F0h, which the old BIOS read passes over.
    {"alt-backquote and alt-semicolon", "\x1b`\x1b;", {0x29F0, 0x27F0}},
    {"escape twice", "\x1b\x1b", {0x011B, 0x011B}},
    {"escape then ctrl-c", "\x1b\x03", {0x011B, 0x2E03}},
    {"UTF-8 in code page 437", "\xc3\xa9\xe2\x96\x88\xc2\xa0", {0x0082, 0x00DB, 0x00FF}},
    {"UTF-8 outside code page 437 is dropped",
     "\xe2\x82\xac"
     "a",
     {0x1E61}},
    {"broken UTF-8 is dropped",
     "\xc3(\xff"
     "b",
     {0x0A28, 0x3062}},
    {"unknown sequences are dropped",
     "\x1b[99~\x1b[1;2X\x1bOz"
     "c",
     {0x2E63}},
    {"terminal replies are no keys",
     "\x1b[?62;22c\x1bP>|XTerm(390)\x1b\\\x1b]11;rgb:0/0/0\x07"
     "d",
     {0x2064},
     false},
    {"mouse reports are no keys",
     "\x1b[<0;10;5M"
     "e",
     {0x1265}},
};

TEST(KeyDecoder, WholeInput) {
  for (const Case& c : Cases) {
    KeyDecoder decoder;
    Keys keys;
    decoder.Feed(c.bytes, 0.0, keys);
    decoder.Expire(1.0, keys);
    EXPECT_EQ(keys, c.keys) << c.name;
    EXPECT_FALSE(decoder.waiting()) << c.name;
  }
}

TEST(KeyDecoder, InputSplitAnywhereGivesTheSameKeys) {
  for (const Case& c : Cases) {
    if (!c.splitsAnywhere) continue;
    for (std::size_t split = 1; split < c.bytes.size(); ++split) {
      KeyDecoder decoder;
      Keys keys;
      decoder.Feed(std::string_view(c.bytes).substr(0, split), 0.0, keys);
      decoder.Expire(0.01, keys);  // a read later, well within the wait
      decoder.Feed(std::string_view(c.bytes).substr(split), 0.02, keys);
      decoder.Expire(1.0, keys);
      EXPECT_EQ(keys, c.keys) << c.name << ", split after " << split;
    }
  }
}

TEST(KeyDecoder, InputByteByByte) {
  for (const Case& c : Cases) {
    if (!c.splitsAnywhere) continue;
    KeyDecoder decoder;
    Keys keys;
    double now = 0;
    for (char byte : c.bytes) {
      decoder.Feed(std::string_view(&byte, 1), now, keys);
      now += 0.01;
      decoder.Expire(now, keys);
    }
    decoder.Expire(now + 1.0, keys);
    EXPECT_EQ(keys, c.keys) << c.name;
  }
}

TEST(KeyDecoder, EscapeWaitsForWhatMayFollow) {
  KeyDecoder decoder;
  Keys keys;
  decoder.Feed("\x1b", 0.0, keys);
  decoder.Expire(KeyDecoder::EscapeTimeoutSeconds / 2, keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(decoder.waiting());
  decoder.Expire(KeyDecoder::EscapeTimeoutSeconds, keys);
  EXPECT_EQ(keys, Keys{0x011B});
  EXPECT_FALSE(decoder.waiting());
}

TEST(KeyDecoder, AfterTheWaitEscapeAndWhatFollowsAreSeparateKeys) {
  KeyDecoder decoder;
  Keys keys;
  decoder.Feed("\x1b", 0.0, keys);
  decoder.Expire(0.1, keys);
  decoder.Feed("[A", 0.2, keys);
  EXPECT_EQ(keys, (Keys{0x011B, 0x1A5B, 0x1E41}));
}

TEST(KeyDecoder, AnUnfinishedSequenceIsDroppedAfterTheWait) {
  KeyDecoder decoder;
  Keys keys;
  decoder.Feed("\x1b[1;5", 0.0, keys);
  decoder.Expire(1.0, keys);
  decoder.Feed("x", 1.1, keys);
  EXPECT_EQ(keys, Keys{0x2D78});
}

struct Read {
  double at;  // host seconds
  std::string bytes;
};

struct TimedCase {
  const char* name;
  std::vector<Read> reads;
  Keys keys;
};

// A key typed with Alt is ESC and one byte, in one read of its own; a terminal's string or reply
// comes with its introducer and body in one read, and a slow link may hold back its rest.
const TimedCase TimedCases[] = {
    {"alt-shift-P, then a key soon after", {{0, "\x1bP"}, {0.02, "a"}}, {0x1900, 0x1E61}},
    {"alt-shift-X, then a key soon after", {{0, "\x1bX"}, {0.02, "a"}}, {0x2D00, 0x1E61}},
    {"alt-], then a key soon after", {{0, "\x1b]"}, {0.02, "a"}}, {0x1BF0, 0x1E61}},
    {"alt-^, then a key soon after", {{0, "\x1b^"}, {0.02, "a"}}, {0x7D00, 0x1E61}},
    {"alt-_, then a key soon after", {{0, "\x1b_"}, {0.02, "a"}}, {0x8200, 0x1E61}},
    {"alt-shift-P, then ESC", {{0, "\x1bP"}, {0.01, "\x1b"}}, {0x1900, 0x011B}},
    {"alt-], then ESC in the same read", {{0, "\x1b]\x1b"}}, {0x1BF0, 0x011B}},
    {"alt-_, then ctrl-c in the same read", {{0, "\x1b_\x03"}}, {0x8200, 0x2E03}},
    {"a string whole in one read", {{0, "\x1bP>|XTerm(390)\x1b\\"}, {0.01, "b"}}, {0x3062}},
    {"a string whose end comes late",
     {{0, "\x1bP>|XTerm(390)"}, {0.2, "\x1b\\"}, {0.3, "b"}},
     {0x3062}},
    {"a colour reply whose BEL comes late",
     {{0, "\x1b]11;rgb:0/0/"}, {0.1, "0\x07"}, {0.2, "f"}},
     {0x2166}},
    {"an attributes reply split over more than the wait",
     {{0, "\x1b[?6"}, {0.07, "4;1;2c"}, {0.1, "e"}},
     {0x1265}},
    {"a reply split three times", {{0, "\x1b[?6"}, {0.1, "4;1"}, {0.2, ";2c"}}, {}},
    {"ctrl-up split over more than the wait", {{0, "\x1b[1;5"}, {0.08, "A"}}, {0x8DE0}},
    {"ESC after a cut-off reply is the ESC key", {{0, "\x1b[?6"}, {0.07, "\x1b"}}, {0x011B}},
    {"keys long after a cut-off reply are keys", {{0, "\x1b[?6"}, {2.0, "4c"}}, {0x0534, 0x2E63}},
};

TEST(KeyDecoder, ReadsAtTheirTimes) {
  for (const TimedCase& c : TimedCases) {
    KeyDecoder decoder;
    Keys keys;
    for (const Read& read : c.reads) {
      decoder.Expire(read.at, keys);  // the player looks at the clock before each read
      decoder.Feed(read.bytes, read.at, keys);
    }
    decoder.Expire(c.reads.back().at + 10, keys);
    EXPECT_EQ(keys, c.keys) << c.name;
    EXPECT_FALSE(decoder.waiting()) << c.name;
  }
}

}  // namespace
}  // namespace player::terminal
