// The frame link over simulated links on a virtual clock: the intro's glow (a new screen every
// 40.9 ms, looked at 70 times a second) sent as the player sends it, then ESC. Each row of the
// table is a link and the goals it must meet.
#include "player/terminal/frame_link.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "simulated_link.h"

namespace player::terminal {
namespace {

constexpr double ScreenChangeSeconds = 0.0409;  // the glow: 30000 x 45 pause steps
constexpr double RefreshSeconds = 1 / 70.0;
constexpr double TickSeconds = 0.001;
constexpr double GlowSeconds = 30;
constexpr double SettleSeconds = 5;  // left out of the figures: the link is being found out
// What ESC to exit waits for at most, as the player does: the last reply.
constexpr double LastReplySeconds = 2.0;
constexpr double LastFrameCatchUpSeconds = 0.5;
// After ESC, the fade-out: its frames are about twice the glow's.
constexpr double FadeOutSeconds = 0.8;

struct Figures {
  double framesPerSecond = 0;  // distinct frames on the screen, over the glow after settling
  double pace = 0;             // emulated seconds a wall second, as the screen shows them
  double longestGap = 0;       // between frames on the screen, after the first
  int mostInHalfSecond = 0;    // frames that reached the screen within any 0.5 s
  double escToExit = 0;
  std::size_t repliesAfterExit = 0;
  bool lastFrameWhole = false;
};

// A frame of `bytes`, ending in its mark; escapes every 20 bytes, as colour sequences come.
std::string Frame(int number, std::size_t bytes) {
  std::string frame = "\x1b[?2026h";
  while (frame.size() + 20 < bytes) frame += "\x1b[38;2;1;2;3mxxxxxxx";
  frame += "@" + std::to_string(number) + ";\x1b[?2026l";
  return frame;
}

// The 256-colour glow's frames are 1109 bytes on average, some as large as 4513.
std::size_t FrameSize(std::size_t frameBytes, int frame) {
  return frameBytes == 1109 && frame % 8 == 0 ? 4513 : frameBytes;
}

Figures Play(const LinkShape& shape, std::size_t frameBytes, std::size_t lastFrameBytes) {
  double now = 0;
  SimulatedLink line(shape, now);
  FrameLink link(line);
  auto takeReplies = [&] {
    for (const auto reply : line.TakeReplies()) {
      if (reply == SimulatedLink::Reply::Attributes) {
        link.Answered(1, now);
      } else {
        link.StatusAnswered();
      }
    }
  };
  // The start-up questions (the palette's 16 and the version's, some 300 bytes) with the
  // attributes request behind them, then the first frame at once.
  line.WriteSome(std::string(300, '?') + "\x1b[c");
  link.RequestSent(now, 303);
  link.Send(Frame(0, frameBytes), now, false);
  int sent = 0;
  double nextRefresh = RefreshSeconds;
  const double end = SettleSeconds + GlowSeconds;
  // ESC at `end`; then the fade-out, whose frames are larger.
  while (now < end + FadeOutSeconds) {
    now += TickSeconds;
    takeReplies();
    link.Push(now);
    if (now < nextRefresh) continue;
    nextRefresh += RefreshSeconds;
    const int screen = static_cast<int>(now / ScreenChangeSeconds);
    if (screen != sent && link.Ready(now)) {
      const std::size_t bytes = now < end ? FrameSize(frameBytes, screen) : 2 * frameBytes;
      link.Send(Frame(screen, bytes), now);
      sent = screen;
    }
  }
  // The last frame, whole, after dropping what is far behind.
  const double esc = end;
  const int last = static_cast<int>(now / ScreenChangeSeconds) + 1;
  if (link.Behind(now, LastFrameCatchUpSeconds)) link.Abandon();
  link.SendLast("\x18\x1b[?2026l" + Frame(last, lastFrameBytes), now);
  while ((!link.Idle() || link.AwaitingLastReply()) && now < esc + LastReplySeconds) {
    now += TickSeconds;
    takeReplies();
    link.Push(now);
  }
  Figures figures;
  figures.escToExit = now - esc;
  // The modes go back: what comes now reaches the shell.
  const double exited = now;
  while (now < exited + 60) {
    now += 0.01;
    figures.repliesAfterExit += line.TakeReplies().size();
  }

  const auto& shown = line.shown();
  figures.lastFrameWhole = !shown.empty() && shown.back().frame == last;
  double sumW = 0, sumE = 0, count = 0;
  std::vector<std::pair<double, double>> glow;
  for (const auto& frame : shown) {
    if (frame.at < SettleSeconds || frame.frame * ScreenChangeSeconds > end ||
        frame.frame == last) {
      continue;
    }
    glow.push_back({frame.at, frame.frame * ScreenChangeSeconds});
    sumW += frame.at;
    sumE += frame.frame * ScreenChangeSeconds;
    ++count;
  }
  if (count >= 2) {
    const double meanW = sumW / count, meanE = sumE / count;
    double spread = 0, product = 0;
    for (const auto& [w, e] : glow) {
      spread += (w - meanW) * (w - meanW);
      product += (w - meanW) * (e - meanE);
    }
    figures.pace = product / spread;
    figures.framesPerSecond = count / GlowSeconds;
  }
  for (std::size_t i = 1; i < shown.size(); ++i) {
    if (shown[i].frame == last) continue;
    figures.longestGap = std::max(figures.longestGap, shown[i].at - shown[i - 1].at);
    std::size_t j = i;
    while (j < shown.size() && shown[j].at < shown[i].at + 0.5) ++j;
    figures.mostInHalfSecond = std::max(figures.mostInHalfSecond, static_cast<int>(j - i));
  }
  return figures;
}

constexpr std::size_t PaletteFrame = 54;  // the glow's frames as the writer draws them
constexpr std::size_t TrueColourFrame = 4927;
constexpr std::size_t Colours256Frame = 1109;
constexpr std::size_t LastFrame = 6000;
constexpr double GlowFramesPerSecond = 1 / ScreenChangeSeconds;
// More than this in half a second is frames held back and let go together.
constexpr int Burst = 16;

struct Row {
  const char* name;
  LinkShape shape;
  std::size_t frameBytes;
  double leastFramesPerSecond;  // 0: the share of what the rate carries below
  double leastShareOfRate;
  double paceWithin;  // of 1.00
  double escWithin;   // seconds, the intro's own end with it
  double longestGap;  // seconds
};

LinkShape Distant(double oneWay, double bytesPerSecond = 0) {
  LinkShape shape;
  shape.oneWaySeconds = oneWay;
  shape.bytesPerSecond = bytesPerSecond;
  shape.lineBuffer = std::size_t{1} << 22;  // a pipe that takes everything, as ssh does
  return shape;
}

LinkShape Baud(double baud) {
  LinkShape shape;
  shape.bytesPerSecond = baud / 10;
  shape.lineBuffer = 65536;  // as much as a pseudo-terminal holds
  return shape;
}

LinkShape Local() {
  LinkShape shape;
  shape.oneWaySeconds = 0.0005;
  return shape;
}

template <typename Change>
LinkShape With(LinkShape shape, Change change) {
  change(shape);
  return shape;
}

constexpr double Any = 1e9;

TEST(FrameLink, MeetsEachLinksGoals) {
  const Row rows[] = {
      // No rate limit, far away: every frame of the glow, at its pace.
      {"25 ms each way, palette", Distant(0.025), PaletteFrame, 23, 0, 0.02, 1.05, 0.5},
      {"25 ms each way, 24-bit", Distant(0.025), TrueColourFrame, 23, 0, 0.02, 1.05, 0.5},
      {"100 ms each way, palette", Distant(0.1), PaletteFrame, 23, 0, 0.02, 1.2, 0.5},
      {"100 ms each way, 24-bit", Distant(0.1), TrueColourFrame, 23, 0, 0.02, 1.2, 0.5},
      {"250 ms each way, palette", Distant(0.25), PaletteFrame, 23, 0, 0.02, 1.5, 0.6},
      {"250 ms each way, 24-bit", Distant(0.25), TrueColourFrame, 23, 0, 0.02, 1.5, 0.6},
      // A narrow pipe far away: the palette's every frame, the others' as many as it carries.
      {"64 kbit/s, 150 ms, palette", Distant(0.15, 8000), PaletteFrame, 23, 0, 0.02, 1.3, 0.5},
      {"64 kbit/s, 150 ms, 24-bit", Distant(0.15, 8000), TrueColourFrame, 0, 0.9, 0.02, 1.3, 1.0},
      {"64 kbit/s, 150 ms, 256", Distant(0.15, 8000), Colours256Frame, 0, 0.9, 0.02, 1.3, 1.0},
      // Serial lines: the pace kept, and ESC soon, however few frames get through.
      {"9600 baud, palette", Baud(9600), PaletteFrame, 0, 0, 0.05, 1.5, 0.5},
      {"9600 baud, 24-bit", Baud(9600), TrueColourFrame, 0, 0, 0.05, 1.5, Any},
      {"9600 baud, 256", Baud(9600), Colours256Frame, 0, 0, 0.05, 1.5, Any},
      {"9600 baud into a queue, 256", Distant(0, 960), Colours256Frame, 0, 0, 0.05, 1.5, Any},
      {"9600 baud into a queue, 24-bit", Distant(0, 960), TrueColourFrame, 0, 0, 0.05, 1.5, Any},
      // A terminal (or the machine it runs on) busy now and then: replies held back, while the
      // bytes given up on are still on the line.
      {"9600 baud, palette, a reply in twenty 0.8 s late",
       With(Baud(9600),
            [](LinkShape& s) {
              s.late = [](int n) { return n % 20 == 7 ? 0.8 : 0.0; };
              s.lateHoldsBack = true;
            }),
       PaletteFrame, 0, 0, 0.05, 1.5, 2.5},
      {"9600 baud, 256, a reply in twenty 0.8 s late",
       With(Baud(9600),
            [](LinkShape& s) {
              s.late = [](int n) { return n % 20 == 7 ? 0.8 : 0.0; };
              s.lateHoldsBack = true;
            }),
       Colours256Frame, 0, 0, 0.05, 1.5, Any},
      {"2400 baud, 24-bit", Baud(2400), TrueColourFrame, 0, 0, Any, 2.0, Any},
      {"2400 baud, 256", Baud(2400), Colours256Frame, 0, 0, Any, 2.0, Any},
      // Replies lost, late or twice: one wait at most, no burst after it. A lost last reply
      // costs its whole wait.
      {"the 6th reply lost",
       With(Local(), [](LinkShape& s) { s.lost = [](int n) { return n == 6; }; }), PaletteFrame, 0,
       0, 0.05, 3, 2.5},
      {"the 1st frame's reply lost",
       With(Local(), [](LinkShape& s) { s.lost = [](int n) { return n == 1; }; }), PaletteFrame, 23,
       0, 0.02, 3, 2.5},
      {"one reply in ten lost",
       With(Local(), [](LinkShape& s) { s.lost = [](int n) { return n % 10 == 9; }; }),
       PaletteFrame, 0, 0, 0.05, 3, 2.5},
      {"one reply in ten lost, 100 ms each way",
       With(Distant(0.1), [](LinkShape& s) { s.lost = [](int n) { return n % 10 == 9; }; }),
       PaletteFrame, 0, 0, 0.05, 3, 2.5},
      {"the 1st frame's reply 6 s late",
       With(Local(), [](LinkShape& s) { s.late = [](int n) { return n == 1 ? 6.0 : 0.0; }; }),
       PaletteFrame, 0, 0, 0.05, 3, 2.5},
      {"the 1st frame's reply 6 s late, 24-bit",
       With(Local(), [](LinkShape& s) { s.late = [](int n) { return n == 1 ? 6.0 : 0.0; }; }),
       TrueColourFrame, 0, 0, 0.05, 3, 2.5},
      {"a reply 6 s late, 24-bit, 100 ms each way",
       With(Distant(0.1),
            [](LinkShape& s) { s.late = [](int n) { return n == 100 ? 6.0 : 0.0; }; }),
       TrueColourFrame, 0, 0, 0.05, 3, 2.5},
      {"every 7th reply sent twice",
       With(Local(), [](LinkShape& s) { s.duplicated = [](int n) { return n % 7 == 3; }; }),
       PaletteFrame, 23, 0, 0.02, 1.0, 0.5},
      // Nothing can show while the terminal does not read; after it, no flood.
      {"the terminal stops reading for 3 s",
       With(Local(),
            [](LinkShape& s) {
              s.stopsReadingAt = 12;
              s.stopsReadingFor = 3;
            }),
       TrueColourFrame, 0, 0, 0.05, 1.0, 3.2},
  };

  for (const Row& row : rows) {
    const Figures figures = Play(row.shape, row.frameBytes, LastFrame);
    SCOPED_TRACE(row.name);
    if (row.leastFramesPerSecond > 0) {
      EXPECT_GE(figures.framesPerSecond, row.leastFramesPerSecond);
    }
    if (row.leastShareOfRate > 0) {
      // The frames' mean size, and the request behind each.
      double mean = 0;
      for (int frame = 0; frame < 8; ++frame) mean += FrameSize(row.frameBytes, frame) / 8.0;
      const double carried = std::min(GlowFramesPerSecond, row.shape.bytesPerSecond / (mean + 3));
      EXPECT_GE(figures.framesPerSecond, row.leastShareOfRate * carried);
    }
    if (row.paceWithin < Any) {
      EXPECT_NEAR(figures.pace, 1.0, row.paceWithin);
    }
    EXPECT_LT(figures.escToExit, row.escWithin);
    EXPECT_LE(figures.longestGap, row.longestGap);
    EXPECT_LE(figures.mostInHalfSecond, Burst);
    EXPECT_EQ(figures.repliesAfterExit, 0u);
    EXPECT_TRUE(figures.lastFrameWhole);
    std::printf("%-40s %6.1f frames/s  pace %.3f  gap %.2f s  ESC %.2f s  most/0.5 s %d\n",
                row.name, figures.framesPerSecond, figures.pace, figures.longestGap,
                figures.escToExit, figures.mostInHalfSecond);
  }
}

}  // namespace
}  // namespace player::terminal

namespace player::terminal {
namespace {

// How long the run has after a break, as the player gives it.
constexpr double SignalEndSeconds = 0.4;

// A break: the status request goes with the next frame, and nothing sent after it asks for a
// reply (the last frame comes too late for one of its own), so the last reply the terminal sends
// is in a round trip later, while the program winds down.
TEST(FrameLink, ClosingAsksOnceAndNothingAfter) {
  double now = 0;
  SimulatedLink line(Distant(0.1), now);
  FrameLink link(line);
  int afterStatus = 0;
  auto pump = [&](double until, int& statusAt) {
    for (; now < until; now += TickSeconds) {
      for (const auto reply : line.TakeReplies()) {
        if (reply == SimulatedLink::Reply::Attributes) {
          if (statusAt >= 0) ++afterStatus;
          link.Answered(1, now);
        } else {
          link.StatusAnswered();
          statusAt = static_cast<int>(now * 1000);
        }
      }
      link.Push(now);
      if (static_cast<int>(now * 1000) % 41 == 0 && link.Ready(now)) {
        link.Send(Frame(static_cast<int>(now * 1000), PaletteFrame), now);
      }
    }
  };
  int statusAt = -1;
  pump(5, statusAt);
  link.Closing(now);
  EXPECT_TRUE(link.AwaitingLastReply());
  pump(5.3, statusAt);
  // No time is left for another round trip before the modes go back.
  link.SendLast(Frame(99999, LastFrame), now, 5 + SignalEndSeconds);
  pump(8, statusAt);
  EXPECT_FALSE(link.AwaitingLastReply());
  EXPECT_EQ(afterStatus, 0);
  // The round trip and what was in flight (palette frames: little).
  EXPECT_GE(statusAt, 5200);
  EXPECT_LE(statusAt, 5260);
  EXPECT_EQ(line.RepliesOnTheWay(), 0u);
}

}  // namespace
}  // namespace player::terminal

namespace player::terminal {
namespace {

// What the frame link wrote, write by write, on its way to a simulated link.
class RecordingLine : public TerminalLine {
 public:
  explicit RecordingLine(SimulatedLink& line) : line_(line) {}
  std::size_t WriteSome(std::string_view bytes) override {
    const std::size_t written = line_.WriteSome(bytes);
    if (written > 0) writes.emplace_back(bytes.substr(0, written));
    return written;
  }
  int OutputQueued() const override { return line_.OutputQueued(); }
  void DiscardOutput() override { line_.DiscardOutput(); }
  std::vector<std::string> writes;

 private:
  SimulatedLink& line_;
};

// A break in the glow, then the program's last frame (its "^C") soon after: where the terminal
// answers within the run's 0.4 s, the end waits until the last frame is on the screen, though the
// reply to the close's request may come before that frame goes; no reply is left for the shell;
// and no request goes alone, which a terminal may answer with an empty frame of its own (foot then
// draws nothing more until something else changes its screen).
TEST(FrameLink, BreakEndsOnceTheLastFrameIsTaken) {
  struct Case {
    const char* name;
    LinkShape shape;
    double lastAfter;       // the last frame, seconds after the break
    bool framesAfterBreak;  // the screen goes on changing until then
    bool shownAtExit;
    bool mayAskAlone;  // where a reply behind the next bytes might not be in time
  };
  const Case cases[] = {
      {"at hand", Local(), 0.024, true, true, false},
      {"at hand, the screen still", Local(), 0.024, false, true, false},
      {"at hand, the last frame late, the screen still", Local(), 0.3, false, true, false},
      {"10 ms each way", Distant(0.01), 0.05, true, true, false},
      {"20 ms each way", Distant(0.02), 0.03, true, true, false},
      // Twice the round trip is the run's time: the close's request goes at once.
      {"100 ms each way", Distant(0.1), 0.03, true, true, true},
      // No round trip is left before the modes go back: the last frame asks nothing.
      {"100 ms each way, the last frame late", Distant(0.1), 0.3, true, false, true},
      {"100 ms each way, the last frame late, the screen still", Distant(0.1), 0.3, false, false,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double now = 0;
    SimulatedLink simulated(c.shape, now);
    RecordingLine line(simulated);
    FrameLink link(line);
    auto takeReplies = [&] {
      for (const auto reply : simulated.TakeReplies()) {
        if (reply == SimulatedLink::Reply::Attributes) {
          link.Answered(1, now);
        } else {
          link.StatusAnswered();
        }
      }
    };
    const double breakAt = 5;
    bool closed = false;
    std::size_t writesBeforeBreak = 0;
    int sent = 0;
    for (; now < breakAt + c.lastAfter; now += TickSeconds) {
      takeReplies();
      if (now >= breakAt && !closed) {
        writesBeforeBreak = line.writes.size();
        link.Closing(now, breakAt + SignalEndSeconds);
        closed = true;
      }
      link.Push(now);
      const int screen = static_cast<int>(now / ScreenChangeSeconds);
      if ((!closed || c.framesAfterBreak) && screen != sent && link.Ready(now)) {
        link.Send(Frame(screen, PaletteFrame), now);
        sent = screen;
      }
    }
    // The cursor, the "^C" and the cursor put back, as the player's last frame is after a break.
    constexpr int Last = 99999;
    link.SendLast(Frame(Last, 49), now, breakAt + SignalEndSeconds);
    while ((!link.Idle() || link.AwaitingLastReply()) && now < breakAt + SignalEndSeconds) {
      now += TickSeconds;
      takeReplies();
      link.Push(now);
    }
    const double exited = now;
    const auto& shown = simulated.shown();
    EXPECT_EQ(!shown.empty() && shown.back().frame == Last && shown.back().at <= exited,
              c.shownAtExit);
    EXPECT_LT(exited, breakAt + SignalEndSeconds);
    for (std::size_t k = writesBeforeBreak; k < line.writes.size() && !c.mayAskAlone; ++k) {
      EXPECT_NE(line.writes[k], "\x1b[5n") << "write " << k;
    }
    // The modes go back: what comes now reaches the shell.
    std::size_t repliesAfterExit = 0;
    for (; now < exited + 60; now += 0.01) repliesAfterExit += simulated.TakeReplies().size();
    EXPECT_EQ(repliesAfterExit, 0u);
    EXPECT_EQ(shown.back().frame, Last);
  }
}

}  // namespace
}  // namespace player::terminal
