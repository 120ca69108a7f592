#include <gtest/gtest.h>

#include "program/display/console.h"
#include "program/picture/screen_picture.h"
#include "program/picture/show_picture.h"
#include "scenario.h"

namespace {

using pc::emulated::Machine;

const char* const Line1 = "and god created the earth, saw that it sucked and said 'what the heck,";

// The display a previous program left, and what the closing phase makes of it.
TEST(StartUp, ClosingMessageForEachStartingDisplay) {
  struct Case {
    const char* name;
    std::uint8_t mode;
    std::uint8_t rows;
    std::uint8_t attribute;
    std::uint8_t modeAfter;
    std::uint8_t columnsAfter;
    std::uint8_t messageAttribute;
    std::uint8_t blankAttribute;
    int line3Row;  // row of "beyond cool - kwy'95"
    int cursorRow;
  };
  const Case cases[] = {
      {"80x25 colour, attribute 07h", 3, 25, 0x07, 3, 80, 0x01, 0x07, 3, 4},
      {"background colour 1: blue on blue", 3, 25, 0x17, 3, 80, 0x11, 0x17, 3, 4},
      {"bit 7 set: cleared, never blinks", 3, 25, 0x87, 3, 80, 0x01, 0x07, 3, 4},
      {"40 columns: line 1 wraps", 1, 25, 0x07, 1, 40, 0x01, 0x07, 4, 5},
      {"mode 0 is kept too", 0, 25, 0x1E, 0, 40, 0x11, 0x1E, 4, 5},
      {"50 lines are kept", 3, 50, 0x07, 3, 80, 0x01, 0x07, 3, 4},
      {"43 lines are kept", 3, 43, 0x07, 3, 80, 0x01, 0x07, 3, 4},
      {"monochrome text", 7, 25, 0x07, 7, 80, 0x01, 0x07, 3, 4},
      {"graphics: switched to 80x25 colour", 0x13, 25, 0x00, 3, 80, 0x01, 0x07, 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scenario::Start start;
    start.mode = c.mode;
    start.rows = c.rows;
    start.attribute = c.attribute;
    start.cursorRow = 2;
    start.cursorColumn = 5;
    start.typedAhead = {scenario::Esc};
    const scenario::Outcome run = scenario::Run(start);
    const Machine& m = *run.machine;
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(m.videoMode().number, c.modeAfter);
    EXPECT_EQ(m.textColumns(), c.columnsAfter);
    EXPECT_EQ(m.textRows(), c.rows);
    const int width = c.columnsAfter;
    EXPECT_EQ(run.TextOfRow(0, 0, std::min(width, 70)), std::string(Line1).substr(0, width));
    EXPECT_EQ(run.TextOfRow(c.line3Row, 0, 20), "beyond cool - kwy'95");
    EXPECT_EQ(run.AttributeAt(0, 0), c.messageAttribute);
    EXPECT_EQ(run.AttributeAt(c.line3Row, 19), c.messageAttribute);
    EXPECT_EQ(run.CharacterAt(c.line3Row - 1, 0), ' ');
    EXPECT_EQ(run.AttributeAt(c.line3Row - 1, 0), c.blankAttribute);
    EXPECT_EQ(run.AttributeAt(c.rows - 1, width - 1), c.blankAttribute);
    EXPECT_EQ(m.cursorRow(), c.cursorRow);
    EXPECT_EQ(m.cursorColumn(), 0);
    EXPECT_EQ(m.cursorShape(), 0x0506);
  }
}

TEST(StartUp, FortyColumnsWrapTheFirstLineOntoTheSecondRow) {
  scenario::Start start;
  start.mode = 1;
  start.typedAhead = {scenario::Esc};
  const scenario::Outcome run = scenario::Run(start);
  EXPECT_EQ(run.TextOfRow(0, 0, 40), std::string(Line1).substr(0, 40));
  EXPECT_EQ(run.TextOfRow(1, 0, 30), std::string(Line1).substr(40));
  EXPECT_EQ(run.TextOfRow(2, 0, 30), "let's have some more booze ...");
}

// The picture goes to B800h:0000 whatever the mode: what each display shows of it.
TEST(ShowPicture, CopiesTheCellsWhateverTheMode) {
  struct Case {
    std::uint8_t mode;
    std::uint8_t rows;
  };
  for (const Case c : {Case{3, 25}, Case{3, 50}, Case{1, 25}, Case{7, 25}}) {
    SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << ", " << int(c.rows) << " rows");
    Machine machine;
    machine.SetVideoMode(c.mode);
    if (c.rows != 25) machine.SetTextRows(c.rows);
    machine.memory().Write(machine.videoMode().segment, 1, 0x1E);  // attribute under the cursor
    scenario::RunSteps(machine, [] {
      display::StartConsole();
      picture::ShowPicture();
    });
    const std::uint8_t* cells = picture::ScreenPicture.bytes + picture::PictureHeaderBytes;
    for (std::uint32_t i = 0; i < picture::PictureCellBytes; ++i) {
      ASSERT_EQ(machine.memory().Read(0xB800, static_cast<std::uint16_t>(i)), cells[i]) << i;
    }
    const std::uint16_t segment = machine.videoMode().segment;
    const int columns = machine.textColumns();
    if (c.mode == 7) {
      // The monochrome page is elsewhere: it keeps the clear.
      for (int i = 0; i < 80 * 25; ++i) {
        ASSERT_EQ(machine.memory().ReadWord(segment, static_cast<std::uint16_t>(2 * i)), 0x1E20);
      }
    } else {
      // Rows past the picture's 4000 bytes keep the clear.
      for (int i = picture::PictureCellBytes / 2; i < columns * c.rows; ++i) {
        ASSERT_EQ(machine.memory().ReadWord(segment, static_cast<std::uint16_t>(2 * i)), 0x1E20)
            << "cell " << i;
      }
    }
    EXPECT_EQ(machine.cursorShape(), 0x2607);
    EXPECT_FALSE(machine.cursorVisible());
    EXPECT_EQ(machine.cursorRow(), 0);
    EXPECT_EQ(machine.cursorColumn(), 0);
  }
}

// Lines written at the bottom of the screen scroll it; a full-width line moves down twice.
TEST(WriteLine, WrapsAtTheLastColumnAndScrollsFromTheLastRow) {
  Machine machine;
  machine.SetCursorPosition(23, 0);
  machine.memory().Write(0xB800, 2 * (23 * 80) + 1, 0x2F);
  machine.memory().Write(0xB800, 0, 'X');
  machine.memory().Write(0xB800, 2 * 160, 'Y');
  scenario::RunSteps(machine, [] {
    display::StartConsole();
    display::WriteLine(std::string(80, '8').c_str());  // fills row 23, then row 24 stays empty
    display::WriteLine("last");
  });
  // Row 23 of 24: the 80 characters, the wrap to row 24, the line end scrolls once; "last" on
  // row 24 scrolls again. Everything moved up by two rows.
  EXPECT_EQ(machine.memory().Read(0xB800, 0), 'Y');
  EXPECT_EQ(machine.memory().Read(0xB800, 2 * (21 * 80)), '8');
  EXPECT_EQ(machine.memory().Read(0xB800, 2 * (21 * 80 + 79)), '8');
  EXPECT_EQ(machine.memory().Read(0xB800, 2 * (22 * 80)), ' ');
  EXPECT_EQ(machine.memory().Read(0xB800, 2 * (23 * 80)), 'l');
  EXPECT_EQ(machine.memory().Read(0xB800, 2 * (24 * 80)), ' ');
  EXPECT_EQ(machine.memory().Read(0xB800, 2 * (24 * 80) + 1), 0x2F);  // new row: text attribute
  EXPECT_EQ(machine.cursorRow(), 24);
  EXPECT_EQ(machine.cursorColumn(), 0);
}

TEST(WriteLine, ALineOfEightyCharactersLeavesAnEmptyRow) {
  Machine machine;
  scenario::RunSteps(machine, [] {
    display::StartConsole();
    display::ClearScreen();
    display::WriteLine(std::string(80, '=').c_str());
    display::WriteLine("next");
  });
  EXPECT_EQ(machine.memory().Read(0xB800, 2 * 79), '=');
  EXPECT_EQ(machine.memory().Read(0xB800, 2 * 80), ' ');
  EXPECT_EQ(machine.memory().Read(0xB800, 2 * 160), 'n');
  EXPECT_EQ(machine.cursorRow(), 3);
}

TEST(SetTextForeground, KeepsTheBackgroundAndSetsBlinkFromSixteenUp) {
  struct Case {
    std::uint8_t before;
    std::uint8_t colour;
    std::uint8_t after;
  };
  for (const Case c : {Case{0x07, 1, 0x01}, Case{0x17, 1, 0x11}, Case{0x70, 0x1F, 0xFF},
                       Case{0x4E, 0x23, 0xC3}, Case{0x07, 16, 0x80}, Case{0x07, 15, 0x0F}}) {
    Machine machine;
    machine.memory().Write(0xB800, 1, c.before);  // under the cursor: the console's start
    scenario::RunSteps(machine, [&] {
      display::StartConsole();
      display::SetTextForeground(c.colour);
      display::WriteLine("x");
    });
    EXPECT_EQ(machine.memory().Read(0xB800, 0), 'x');
    EXPECT_EQ(machine.memory().Read(0xB800, 1), c.after)
        << std::hex << int(c.before) << " colour " << int(c.colour);
  }
}

}  // namespace
