#include "player/terminal/terminal_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace player::terminal {
namespace {

struct Read {
  double at;
  std::string bytes;
};

struct Case {
  const char* name;
  std::vector<Read> reads;
  double expireAt;
  std::vector<std::uint16_t> keys;  // the PC's key words (scan code, character)
  int attributesReplies;
  int statusReplies;
};

// Replies and keys as a terminal sends them over a link that splits them anywhere.
TEST(TerminalInput, HandsRepliesAndKeysToTheirConsumers) {
  const Case cases[] = {
      {"an attributes reply split in two, a key behind it",
       {{0, "\x1b[?62;"}, {0.5, "22cx"}},
       0.6,
       {0x2D78},
       1,
       0},
      {"a status reply and a key", {{0, "\x1b[0na"}}, 0.1, {0x1E61}, 0, 1},
      {"a key, two replies in one read, a key",
       {{0, "a\x1b[?1;2c\x1b[0nx"}},
       0.1,
       {0x1E61, 0x2D78},
       1,
       1},
      {"the status reply split after its ESC [ 0", {{0, "\x1b[0"}, {0.2, "n"}}, 0.3, {}, 0, 1},
      // Past the one wait for the rest, the start is no reply, and its rest types nothing.
      {"a reply's rest a second and more late", {{0, "\x1b[?6"}, {1.2, "2c"}}, 1.3, {}, 0, 0},
      {"ESC alone is the ESC key once nothing follows", {{0, "\x1b"}}, 0.1, {0x011B}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalInput input;
    int attributes = 0, status = 0;
    for (const Read& read : c.reads) {
      input.Expire(read.at);
      input.Take(read.bytes, read.at);
      attributes += input.replies().TakeAttributesReplies();
      status += input.replies().TakeStatusReplies();
    }
    input.Expire(c.expireAt);
    EXPECT_EQ(input.TakeKeys(), c.keys);
    EXPECT_EQ(attributes, c.attributesReplies);
    EXPECT_EQ(status, c.statusReplies);
  }
}

}  // namespace
}  // namespace player::terminal
