// What the emulated PC keeps to itself unless asked: no trace by default, and the functions it
// does not have, noted rather than passed over in silence.
#include <gtest/gtest.h>

#include "pc/emulated/machine.h"

namespace {

using pc::Registers;
using pc::emulated::Machine;
using pc::emulated::TraceEvent;

TEST(Tracing, IsOffUntilAskedFor) {
  Machine machine;
  Registers mode;
  mode.ax = 0x0F00;
  machine.WritePort(0x3C8, 1);
  machine.Interrupt(0x10, mode);
  machine.Count(16, 10);
  EXPECT_TRUE(machine.trace().empty());

  machine.SetTracing(true);
  machine.WritePort(0x3C8, 1);
  ASSERT_EQ(machine.trace().size(), 1u);
  EXPECT_EQ(machine.trace()[0].kind, TraceEvent::Kind::PortWrite);
}

TEST(UnimplementedCalls, AreNotedAndReturnWithTheRegistersAsPassed) {
  struct Case {
    std::uint8_t interrupt;
    std::uint16_t ax;
  };
  // Teletype output, shift flags, print string, and an interrupt the PC interface never calls.
  const Case cases[] = {{0x10, 0x0E41}, {0x16, 0x0200}, {0x21, 0x0924}, {0x13, 0x0000}};
  Machine machine;
  std::uint64_t previousCycle = 0;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(::testing::Message()
                 << "interrupt " << std::hex << int(c.interrupt) << " ax " << c.ax);
    Registers r;
    r.ax = c.ax;
    r.bx = 0x1234;
    r.cx = 0x5678;
    r.dx = 0x9ABC;
    r.flags = 0x0202;
    machine.Interrupt(c.interrupt, r);
    EXPECT_EQ(r.ax, c.ax);
    EXPECT_EQ(r.bx, 0x1234);
    EXPECT_EQ(r.cx, 0x5678);
    EXPECT_EQ(r.dx, 0x9ABC);
    EXPECT_EQ(r.flags, 0x0202);
    ASSERT_EQ(machine.unimplementedCalls().size(), i + 1);
    const auto& noted = machine.unimplementedCalls().back();
    EXPECT_EQ(noted.interrupt, c.interrupt);
    EXPECT_EQ(noted.function, c.ax >> 8);
    EXPECT_GT(noted.cycle, previousCycle);  // each call costs time, noted when it was made
    previousCycle = noted.cycle;
  }
}

TEST(UnimplementedCalls, TheFunctionsTheEmulatedPcHasAreNotNoted) {
  Machine machine;
  for (const auto& [interrupt, ax] : {std::pair<std::uint8_t, std::uint16_t>{0x10, 0x0003},
                                      {0x10, 0x0F00},
                                      {0x10, 0x0300},
                                      {0x16, 0x0100},
                                      {0x21, 0x3523},
                                      {0x21, 0x0641}}) {
    Registers r;
    r.ax = ax;
    r.dx = 0x0041;
    machine.Interrupt(interrupt, r);
  }
  EXPECT_TRUE(machine.unimplementedCalls().empty());
}

}  // namespace
