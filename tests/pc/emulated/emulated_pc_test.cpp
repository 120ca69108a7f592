// The emulated PC behaves as the hardware and BIOS do, so that the program's faults show as they
// would on a real machine.
#include <gtest/gtest.h>

#include "pc/emulated/cursor_emulation.h"
#include "pc/emulated/machine.h"

namespace {

using pc::Registers;
using pc::emulated::CursorRegisters;
using pc::emulated::DacColour;
using pc::emulated::EmulateCursorShape;
using pc::emulated::Machine;

TEST(VgaDac, HoldsTheEgaColoursAfterAModeSet) {
  Machine machine;
  struct Case {
    std::uint8_t index;
    DacColour colour;
  };
  for (const Case c : {Case{0, {0, 0, 0}}, Case{1, {0, 0, 42}}, Case{7, {42, 42, 42}},
                       Case{20, {42, 21, 0}}, Case{56, {21, 21, 21}}, Case{63, {63, 63, 63}},
                       Case{57, {21, 21, 63}}, Case{64, {0, 0, 0}}}) {
    EXPECT_EQ(machine.dac().Register(c.index), c.colour) << int(c.index);
  }
}

TEST(VgaDac, TheGraphicsModeLoadsTheTwoHundredFiftySixColourPalette) {
  Machine machine;
  machine.SetVideoMode(0x13);
  struct Case {
    int index;
    DacColour colour;
  };
  for (const Case c :
       {Case{6, {42, 21, 0}}, Case{8, {21, 21, 21}}, Case{15, {63, 63, 63}}, Case{16, {0, 0, 0}},
        Case{31, {63, 63, 63}}, Case{32, {0, 0, 63}}, Case{36, {63, 0, 63}}, Case{40, {63, 0, 0}},
        Case{44, {63, 63, 0}}, Case{48, {0, 63, 0}}, Case{52, {0, 63, 63}}, Case{55, {0, 16, 63}},
        Case{56, {31, 31, 63}}, Case{104, {0, 0, 28}}, Case{247, {11, 12, 16}},
        Case{248, {0, 0, 0}}}) {
    EXPECT_EQ(machine.dac().Register(static_cast<std::uint8_t>(c.index)), c.colour) << c.index;
  }
  // Back in a text mode, only the first 64 registers are loaded again.
  machine.SetVideoMode(3);
  EXPECT_EQ(machine.dac().Register(8), (DacColour{0, 0, 21}));
  EXPECT_EQ(machine.dac().Register(56), (DacColour{21, 21, 21}));
  EXPECT_EQ(machine.dac().Register(104), (DacColour{0, 0, 28}));
}

TEST(VgaDac, MovesToTheNextRegisterAfterBlue) {
  Machine machine;
  machine.WritePort(0x3C8, 10);
  for (std::uint8_t v : {1, 2, 3, 4, 5, 6, 7}) machine.WritePort(0x3C9, v);
  EXPECT_EQ(machine.dac().Register(10), (DacColour{1, 2, 3}));
  EXPECT_EQ(machine.dac().Register(11), (DacColour{4, 5, 6}));
  // A new index drops the unfinished colour.
  machine.WritePort(0x3C8, 12);
  for (std::uint8_t v : {8, 9, 10}) machine.WritePort(0x3C9, v);
  EXPECT_EQ(machine.dac().Register(11), (DacColour{4, 5, 6}));
  EXPECT_EQ(machine.dac().Register(12), (DacColour{8, 9, 10}));
  machine.WritePort(0x3C7, 10);
  std::vector<int> read;
  for (int i = 0; i < 6; ++i) read.push_back(machine.ReadPort(0x3C9));
  EXPECT_EQ(read, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST(VgaDac, KeepsSixBitsOfEachComponent) {
  Machine machine;
  machine.WritePort(0x3C8, 3);
  for (std::uint8_t v : {64, 0xFF, 63}) machine.WritePort(0x3C9, v);
  EXPECT_EQ(machine.dac().Register(3), (DacColour{0, 63, 63}));
}

Registers Call(Machine& machine, std::uint8_t interrupt, std::uint16_t ax, std::uint16_t cx = 0) {
  Registers r;
  r.ax = ax;
  r.cx = cx;
  machine.Interrupt(interrupt, r);
  return r;
}

TEST(KeyboardBios, HoldsFifteenKeysAndDropsTheRest) {
  Machine machine;
  for (std::uint16_t k = 1; k <= 20; ++k) machine.TypeKey(static_cast<std::uint16_t>(0x1E00 + k));
  ASSERT_EQ(machine.QueuedKeys().size(), 15u);
  EXPECT_EQ(Call(machine, 0x16, 0x0500, 0x1234).ax & 0xFF, 1);  // full
  for (std::uint16_t k = 1; k <= 15; ++k) {
    const Registers ready = Call(machine, 0x16, 0x0100);
    EXPECT_EQ(ready.flags & pc::ZeroFlag, 0);
    EXPECT_EQ(ready.ax, 0x1E00 + k);
    EXPECT_EQ(Call(machine, 0x16, 0x0000).ax, 0x1E00 + k);
  }
  EXPECT_NE(Call(machine, 0x16, 0x0100).flags & pc::ZeroFlag, 0);
  // The buffer wraps around its end.
  for (std::uint16_t k = 1; k <= 15; ++k) {
    EXPECT_EQ(Call(machine, 0x16, 0x0500, k).ax & 0xFF, 0);
  }
  EXPECT_EQ(machine.QueuedKeys().front(), 1);
  EXPECT_EQ(machine.QueuedKeys().back(), 15);
}

TEST(KeyboardBios, OldFunctionsPassOverEnhancedKeys) {
  Machine machine;
  machine.TypeKey(0x8500);  // F11
  machine.TypeKey(0x48E0);  // the grey cursor-up key
  machine.TypeKey(0x8600);  // F12
  const Registers ready = Call(machine, 0x16, 0x0100);
  EXPECT_EQ(ready.flags & pc::ZeroFlag, 0);
  EXPECT_EQ(ready.ax, 0x4800);
  EXPECT_EQ(Call(machine, 0x16, 0x0000).ax, 0x4800);
  EXPECT_NE(Call(machine, 0x16, 0x0100).flags & pc::ZeroFlag, 0);
  EXPECT_TRUE(machine.QueuedKeys().empty());
}

TEST(KeyboardBios, ReadKeyWaitsForAKeyThatArrivesLater) {
  Machine machine;
  machine.ScheduleKey(machine.CycleAtSeconds(0.5), 0x011B);
  EXPECT_EQ(Call(machine, 0x16, 0x0000).ax, 0x011B);
  EXPECT_GE(machine.seconds(), 0.5);
  EXPECT_LT(machine.seconds(), 0.5 + 1.0 / 70 + 0.001);
}

namespace {
int breakHandlerCalls = 0;
void CountBreak() {
  ++breakHandlerCalls;
}
}  // namespace

TEST(CtrlBreak, FlushesTheBufferCallsTheHookAndStoresKeyZero) {
  Machine machine;
  machine.TypeKey(0x1E61);
  machine.PressCtrlBreak();  // the BIOS's own handler: nothing else happens
  EXPECT_EQ(machine.QueuedKeys(), std::vector<std::uint16_t>{0x0000});

  const pc::FarPointer entry = machine.InterruptEntry(CountBreak);
  Registers set;
  set.ax = 0x251B;
  set.ds = entry.segment;
  set.dx = entry.offset;
  machine.Interrupt(0x21, set);
  Registers get;
  get.ax = 0x351B;
  machine.Interrupt(0x21, get);
  EXPECT_EQ(get.es, entry.segment);
  EXPECT_EQ(get.bx, entry.offset);

  breakHandlerCalls = 0;
  machine.TypeKey(0x1E61);
  machine.PressCtrlBreak();
  EXPECT_EQ(breakHandlerCalls, 1);
  EXPECT_EQ(machine.QueuedKeys(), std::vector<std::uint16_t>{0x0000});
}

TEST(VideoBios, ModeSetsAsTheBiosLeavesThem) {
  struct Case {
    std::uint8_t mode;
    std::uint8_t columns;
    std::uint16_t segment;
    bool text;
    std::uint16_t shape;
  };
  for (const Case c : {Case{0, 40, 0xB800, true, 0x0607}, Case{1, 40, 0xB800, true, 0x0607},
                       Case{2, 80, 0xB800, true, 0x0607}, Case{3, 80, 0xB800, true, 0x0607},
                       Case{7, 80, 0xB000, true, 0x0B0C}, Case{0x13, 40, 0xA000, false, 0x0607}}) {
    Machine machine;
    machine.SetCursorPosition(5, 5);
    Call(machine, 0x10, c.mode);
    const Registers mode = Call(machine, 0x10, 0x0F00);
    EXPECT_EQ(mode.ax, pc::Word(c.columns, c.mode));
    EXPECT_EQ(machine.videoMode().segment, c.segment);
    EXPECT_EQ(machine.videoMode().text, c.text);
    EXPECT_EQ(machine.cursorShape(), c.shape);
    EXPECT_EQ(machine.cursorRow(), 0);
    EXPECT_EQ(machine.textRows(), 25);
    if (c.text) {
      EXPECT_EQ(machine.memory().ReadWord(c.segment, 0), 0x0720);
    }
  }
}

TEST(VideoBios, ScrollsAWindowAndReadsTheCellUnderTheCursor) {
  Machine machine;
  for (int row = 0; row < 25; ++row) {
    machine.memory().WriteWord(0xB800, static_cast<std::uint16_t>(row * 160),
                               static_cast<std::uint16_t>(0x0700 + 'A' + row));
  }
  Registers scroll;
  scroll.ax = 0x0602;
  scroll.bx = 0x1E00;
  scroll.cx = 0x0000;
  scroll.dx = 0x184F;
  machine.Interrupt(0x10, scroll);
  EXPECT_EQ(machine.memory().ReadWord(0xB800, 0), 0x0700 + 'C');
  EXPECT_EQ(machine.memory().ReadWord(0xB800, 22 * 160), 0x0700 + 'Y');
  EXPECT_EQ(machine.memory().ReadWord(0xB800, 23 * 160), 0x1E20);
  EXPECT_EQ(machine.memory().ReadWord(0xB800, 24 * 160 + 158), 0x1E20);

  machine.SetCursorPosition(22, 0);
  EXPECT_EQ(Call(machine, 0x10, 0x0800).ax, 0x0700 + 'Y');
  Registers cursor;
  cursor.ax = 0x0200;
  cursor.dx = 0x0305;
  machine.Interrupt(0x10, cursor);
  const Registers where = Call(machine, 0x10, 0x0300);
  EXPECT_EQ(where.dx, 0x0305);
}

TEST(VideoBios, CursorShapeBitFiveHidesTheCursor) {
  Machine machine;
  for (const auto& [shape, visible] : {std::pair{0x0607, true}, std::pair{0x2607, false},
                                       std::pair{0x0506, true}, std::pair{0x0705, false}}) {
    Call(machine, 0x10, 0x0100, static_cast<std::uint16_t>(shape));
    EXPECT_EQ(machine.cursorShape(), shape);
    EXPECT_EQ(machine.cursorVisible(), visible) << std::hex << shape;
  }
}

TEST(VideoBios, MovesAnEightLineCursorShapeToTheCellAndReportsItAsGiven) {
  const struct {
    std::uint16_t shape;
    std::uint8_t cellHeight, start, end;
  } cases[] = {
      {0x0506, 16, 12, 13},   // the intro's exit shape: an underline near the cell's bottom
      {0x0607, 16, 13, 14},   // the mode set's own: as a VGA programs mode 3
      {0x0607, 14, 11, 12},   // and the 350-line modes
      {0x0506, 8, 5, 6},      // 8-line cells take the shape as it is
      {0x0007, 16, 0, 14},    // a block keeps its top
      {0x2607, 16, 0x26, 7},  // hidden stays hidden
      {0x0B0C, 16, 11, 12},   // given for the cell already
      {0x0D0E, 16, 13, 14},
  };
  for (const auto& c : cases) {
    const CursorRegisters crtc = EmulateCursorShape(c.shape, c.cellHeight);
    EXPECT_EQ(crtc.start, c.start)
        << std::hex << c.shape << " in " << std::dec << int{c.cellHeight};
    EXPECT_EQ(crtc.end, c.end) << std::hex << c.shape << " in " << std::dec << int{c.cellHeight};
  }

  Machine machine;
  EXPECT_EQ(machine.cursorStartRegister(), 13) << "after the mode set";
  Call(machine, 0x10, 0x0100, 0x0506);
  EXPECT_EQ(Call(machine, 0x10, 0x0300).cx, 0x0506);
  EXPECT_EQ(machine.cursorStartRegister(), 12);
  EXPECT_EQ(machine.cursorEndRegister(), 13);
}

TEST(Clock, PausesCostCyclesAndTheScreenIsSampledAtSeventyHertz) {
  Machine machine;
  int refreshes = 0;
  machine.SetRefreshObserver([&](Machine&) { ++refreshes; });
  const std::uint64_t before = machine.cycle();
  machine.Count(16, 30000);
  EXPECT_EQ(machine.cycle() - before, 30000u * machine.figures().cyclesPerCount16);
  machine.Count(32, 30000);
  EXPECT_EQ(machine.cycle() - before,
            30000u * (machine.figures().cyclesPerCount16 + machine.figures().cyclesPerCount32));
  EXPECT_EQ(refreshes, static_cast<int>(machine.cycle() * 70 / machine.figures().clockHz));
}

TEST(Clock, AKeyScheduledInsideAPauseArrivesDuringIt) {
  Machine machine;
  machine.ScheduleKey(1000, 0x011B);
  machine.Count(16, 100);  // 2000 cycles
  EXPECT_EQ(machine.QueuedKeys(), std::vector<std::uint16_t>{0x011B});
}

TEST(Clock, StopsAtTheTimeLimit) {
  Machine machine;
  machine.SetTimeLimit(5000);
  EXPECT_THROW(machine.Count(32, 30000), pc::emulated::TimeLimitReached);
  EXPECT_EQ(machine.cycle(), 5000u);
}

}  // namespace
