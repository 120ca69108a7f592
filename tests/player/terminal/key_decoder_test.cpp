#include "player/terminal/key_decoder.h"

#include <gtest/gtest.h>

namespace player::terminal {
namespace {

using Keys = std::vector<std::uint16_t>;

struct Case {
  const char* name;
  std::string bytes;
  Keys keys;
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
    {"cursor keys", "\x1b[A\x1b[B\x1b[C\x1b[D", {0x4800, 0x5000, 0x4D00, 0x4B00}},
    {"cursor keys in application mode", "\x1bOA\x1bOD", {0x4800, 0x4B00}},
    {"home and end", "\x1b[H\x1b[F\x1b[1~\x1b[4~", {0x4700, 0x4F00, 0x4700, 0x4F00}},
    {"insert, delete, page up and down",
     "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
     {0x5200, 0x5300, 0x4900, 0x5100}},
    {"F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {0x3B00, 0x3C00, 0x3D00, 0x3E00}},
    {"F5-F12",
     "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
     {0x3F00, 0x4000, 0x4100, 0x4200, 0x4300, 0x4400, 0x8500, 0x8600}},
    {"linux console F1", "\x1b[[A", {0x3B00}},
    {"shift-F1, ctrl-F2, alt-F10", "\x1b[1;2P\x1b[1;5Q\x1b[21;3~", {0x5400, 0x5F00, 0x7100}},
    {"ctrl-left and ctrl-right", "\x1b[1;5D\x1b[1;5C", {0x7300, 0x7400}},
    {"alt-letter and alt-digit",
     "\x1bx\x1b"
     "1",
     {0x2D00, 0x7800}},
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
     {0x2064}},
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

}  // namespace
}  // namespace player::terminal
