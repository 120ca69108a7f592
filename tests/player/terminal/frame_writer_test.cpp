#include "player/terminal/frame_writer.h"

#include <gtest/gtest.h>

#include <random>

#include "mode_name.h"
#include "model_terminal.h"
#include "output_census.h"
#include "screen_difference.h"

namespace player::terminal {
namespace {

DisplaySnapshot BlankScreen(int columns = 80, int rows = 25) {
  DisplaySnapshot screen;
  screen.columns = columns;
  screen.rows = rows;
  screen.cells.assign(static_cast<std::size_t>(columns) * rows, ShownCell{' ', 7, 0});
  for (int k = 0; k < 16; ++k) {
    screen.colours[k] = {static_cast<std::uint8_t>(k * 4), static_cast<std::uint8_t>(k * 2),
                         static_cast<std::uint8_t>(63 - k * 4)};
  }
  return screen;
}

// What the model terminal shows is what `screen` shows.
void ExpectShows(const ModelTerminal& terminal, const DisplaySnapshot& screen, DrawingMode mode,
                 const std::string& context) {
  const auto difference = ScreenDifference(terminal, screen, mode);
  ASSERT_FALSE(difference) << context << ": " << *difference;
}

constexpr DrawingMode Modes[] = {DrawingMode::Palette, DrawingMode::TrueColour,
                                 DrawingMode::Colours256, DrawingMode::Console};

// The model of the terminal each mode is for: the console's for its own mode.
ModelTerminal TerminalFor(DrawingMode mode, int columns, int rows) {
  return ModelTerminal(columns, rows, mode == DrawingMode::Console);
}

// Screens changing a few cells, colours and the cursor at a time, as the intro's do, and now and
// then everything: each frame drawn over the last must show exactly the new screen.
TEST(FrameWriter, EachFrameDrawnOverTheLastShowsTheNewScreen) {
  const std::uint8_t glyphs[] = {' ', 0xDB, 0xDC, 0xDF, 0xB0, 0xB1, 'a',
                                 'Z', 0x01, 0xC9, 0x00, 0xFF, 0x82};
  for (const DrawingMode mode : Modes) {
    for (const int terminalColumns : {80, 100}) {
      std::mt19937 random(7);
      ModelTerminal terminal = TerminalFor(mode, terminalColumns, 30);
      FrameWriter writer(mode, terminalColumns, 30);
      DisplaySnapshot screen = BlankScreen();
      for (int frame = 0; frame < 60; ++frame) {
        const int changes = frame % 10 == 0 ? 2000 : static_cast<int>(random() % 40);
        for (int i = 0; i < changes; ++i) {
          ShownCell& cell = screen.cells[random() % screen.cells.size()];
          cell = {glyphs[random() % sizeof glyphs], static_cast<std::uint8_t>(random() % 16),
                  static_cast<std::uint8_t>(random() % 16)};
        }
        if (frame % 3 == 0)
          screen.colours[random() % 16].blue = static_cast<std::uint8_t>(random() % 64);
        screen.cursorVisible = frame % 7 < 2;
        screen.cursorRow = static_cast<int>(random() % 25);
        screen.cursorColumn = static_cast<int>(random() % 80);
        std::string out;
        writer.Draw(screen, out);
        const std::string context = std::string(ModeName(mode)) + " in " +
                                    std::to_string(terminalColumns) + " columns, frame " +
                                    std::to_string(frame);
        const auto error = terminal.Apply(out);
        ASSERT_FALSE(error) << context << ": " << *error;
        ExpectShows(terminal, screen, mode, context);
      }
      std::string last;
      writer.Finish(screen, last);
      ASSERT_FALSE(terminal.Apply(last));
      ExpectShows(terminal, screen, mode == DrawingMode::Palette ? DrawingMode::TrueColour : mode,
                  "after the last frame");
      for (const std::string& entry : terminal.palette()) EXPECT_EQ(entry, "") << "reset";
    }
  }
}

TEST(FrameWriter, AnUnchangedScreenCostsNothing) {
  for (const DrawingMode mode : Modes) {
    FrameWriter writer(mode);
    const DisplaySnapshot screen = BlankScreen();
    std::string out;
    writer.Draw(screen, out);
    EXPECT_FALSE(out.empty());
    out.clear();
    writer.Draw(screen, out);
    EXPECT_EQ(out, "") << ModeName(mode);
  }
}

TEST(FrameWriter, InPaletteModeAColourChangeIsOnePaletteEntry) {
  FrameWriter writer(DrawingMode::Palette);
  DisplaySnapshot screen = BlankScreen();
  for (auto& cell : screen.cells) cell = {0xDB, 1, 0};
  std::string out;
  writer.Draw(screen, out);
  out.clear();
  screen.colours[1] = {5, 5, 40};
  writer.Draw(screen, out);
  EXPECT_EQ(out, "\x1b[?2026h\x1b]4;1;rgb:14/14/a2\a\x1b[?2026l");
}

// On a framebuffer console a new palette entry reaches only what is drawn after it: the cells in
// the changed colour are drawn again, and only those.
TEST(FrameWriter, OnTheConsoleAColourChangeIsItsEntryAndTheCellsInIt) {
  FrameWriter writer(DrawingMode::Console);
  ModelTerminal terminal = TerminalFor(DrawingMode::Console, 80, 25);
  DisplaySnapshot screen = BlankScreen();
  for (int i = 0; i < 2000; ++i)
    screen.cells[i] = {0xDB, static_cast<std::uint8_t>(i % 3 ? 8 : 1), 0};
  std::string out;
  writer.Draw(screen, out);
  ASSERT_FALSE(terminal.Apply(out));
  screen.colours[1] = {5, 5, 40};
  out.clear();
  writer.Draw(screen, out);
  EXPECT_EQ(out.substr(0, 10),
            "\x1b]P4141"
            "4a2")
      << "entry 4 of the console is the PC's colour 1";
  EXPECT_EQ(Census(out).glyphs, 667u);
  ASSERT_FALSE(terminal.Apply(out));
  ExpectShows(terminal, screen, DrawingMode::Console, "after the change");
}

TEST(FrameWriter, CellsOfOneColourShareOneColourSequence) {
  FrameWriter writer(DrawingMode::TrueColour);
  DisplaySnapshot screen = BlankScreen();
  for (auto& cell : screen.cells) cell = {'x', 3, 4};
  std::string out;
  writer.Draw(screen, out);
  const OutputCensus census = Census(out);
  EXPECT_EQ(census.colourSequences, 1u);
  EXPECT_EQ(census.glyphs, 2000u);
  ModelTerminal terminal(80, 25);
  ASSERT_FALSE(terminal.Apply(out));
  ExpectShows(terminal, screen, DrawingMode::TrueColour, "one colour");
}

TEST(FrameWriter, UnchangedCellsAreSkipped) {
  FrameWriter writer(DrawingMode::TrueColour);
  DisplaySnapshot screen = BlankScreen();
  std::string out;
  writer.Draw(screen, out);
  screen.cells[10 * 80 + 5].character = 'a';
  screen.cells[10 * 80 + 60].character = 'b';
  screen.cells[20 * 80 + 0].character = 'c';
  out.clear();
  writer.Draw(screen, out);
  EXPECT_EQ(Census(out).glyphs, 3u);
  EXPECT_LT(out.size(), 100u);
}

TEST(FrameWriter, AGlyphWithoutForegroundPixelsIgnoresForegroundChanges) {
  FrameWriter writer(DrawingMode::TrueColour);
  DisplaySnapshot screen = BlankScreen();
  std::string out;
  writer.Draw(screen, out);
  for (auto& cell : screen.cells) cell.foreground = 9;  // blanks in another colour look the same
  out.clear();
  writer.Draw(screen, out);
  EXPECT_EQ(out, "");
}

// Each index redefined is reset on its own, then set to the colour the terminal said it had where
// it said a colour: one terminal ignores the reset, another resets to a colour it did not start
// with.
TEST(FrameWriter, PaletteRestoreResetsEveryRedefinedIndexThenSetsTheTerminalsOwnColour) {
  FrameWriter writer(DrawingMode::Palette);
  EXPECT_EQ(writer.PaletteRestore(), "");
  TerminalPalette own;
  own[0] = "rgb:0000/0000/0000";
  own[8] = "rgb:50/50/50";
  own[12] = "rgb:5c5c/5c5c/ffff\x1b]4;1;rgb:00/00/00";  // no colour: never sent back
  own[15] = "rgb:f/f/f";
  writer.SetOwnPalette(own);
  std::string out;
  writer.Draw(BlankScreen(), out);
  std::string expected;
  for (int k = 0; k < 16; ++k) {
    expected += "\x1b]104;" + std::to_string(k) + "\a";
    if (k == 0 || k == 8 || k == 15) {
      expected += "\x1b]4;" + std::to_string(k) + ";" + own[k] + "\a";
    }
  }
  EXPECT_EQ(writer.PaletteRestore(), expected);

  FrameWriter console(DrawingMode::Console);
  EXPECT_EQ(console.PaletteRestore(), "");
  console.Draw(BlankScreen(), out);
  EXPECT_EQ(console.PaletteRestore(), "\x1b]R") << "the console resets its 16 in one";
}

// A terminal may show a 24-bit colour equal to a palette entry as that entry: the last frame is
// drawn after the palette is given back, never before, and in one update with it.
TEST(FrameWriter, TheLastFrameInPaletteModeIsDrawnAfterThePaletteIsGivenBack) {
  ModelTerminal terminal(80, 25);
  FrameWriter writer(DrawingMode::Palette);
  TerminalPalette own;
  own[1] = "rgb:cdcd/0000/0000";
  own[8] = "rgb:50/50/50";
  writer.SetOwnPalette(own);
  DisplaySnapshot screen = BlankScreen();
  screen.cells[0] = {0xDB, 1, 0};
  screen.cells[1] = {0xDB, 8, 0};
  std::string out;
  writer.Draw(screen, out);
  ASSERT_FALSE(terminal.Apply(out));
  screen.colours[1] = {40, 0, 0};
  std::string last;
  writer.Finish(screen, last);
  ASSERT_FALSE(terminal.Apply(last));
  ExpectShows(terminal, screen, DrawingMode::TrueColour, "after the last frame");
  EXPECT_EQ(terminal.palette()[1], "cdcd/0000/0000");
  EXPECT_EQ(terminal.palette()[8], "50/50/50");
  for (const int k : {0, 2, 7, 15}) EXPECT_EQ(terminal.palette()[k], "") << k;
  EXPECT_LT(last.rfind("\x1b]"), last.find("\x1b[38;2;")) << "a palette change after the cells";
  EXPECT_EQ(last.find("\x1b[?2026h"), 0u);
  EXPECT_EQ(last.find("\x1b[?2026h", 1), std::string::npos) << "more than one update";
  EXPECT_EQ(writer.PaletteRestore(), "") << "given back twice";
}

// A terminal that keeps 24-bit colours as indices of its own, which run out, gets the last frame
// in 256 colours, after the palette as before.
TEST(FrameWriter, TheLastFrameInPaletteModeIsInTheModeSetForIt) {
  ModelTerminal terminal(80, 25);
  FrameWriter writer(DrawingMode::Palette);
  writer.SetLastFrameMode(DrawingMode::Colours256);
  DisplaySnapshot screen = BlankScreen();
  screen.cells[0] = {0xDB, 1, 0};
  std::string out;
  writer.Draw(screen, out);
  ASSERT_FALSE(terminal.Apply(out));
  std::string last;
  writer.Finish(screen, last);
  ASSERT_FALSE(terminal.Apply(last));
  ExpectShows(terminal, screen, DrawingMode::Colours256, "after the last frame");
  EXPECT_EQ(last.find("\x1b[38;2;"), std::string::npos);
  EXPECT_LT(last.rfind("\x1b]"), last.find("\x1b[38;5;"));
}

// A terminal draws its block cursor in the cell's foreground: blanks left black on black would
// hide it where the PC shows it in the attribute's colour.
TEST(FrameWriter, BlanksHaveTheirAttributesForegroundOnceTheCursorShowsAndAtTheEnd) {
  for (const DrawingMode mode : Modes) {
    for (const bool cursorDuringTheRun : {false, true}) {
      ModelTerminal terminal = TerminalFor(mode, 80, 25);
      FrameWriter writer(mode);
      DisplaySnapshot screen = BlankScreen();
      for (auto& cell : screen.cells) cell = {' ', 1, 0};
      screen.cells[5] = {0x00, 9, 0};
      screen.cells[6] = {0xFF, 14, 2};
      screen.cursorVisible = false;
      std::string out;
      writer.Draw(screen, out);
      const std::string context =
          std::string(ModeName(mode)) + (cursorDuringTheRun ? ", cursor shown" : ", at the end");
      ASSERT_FALSE(terminal.Apply(out)) << context;
      EXPECT_EQ(terminal.At(0, 0).foreground, ExpectedColour(mode, screen, 0))
          << "hidden cursor: " << context;
      out.clear();
      screen.cursorVisible = true;
      const DrawingMode last =
          mode == DrawingMode::Palette && !cursorDuringTheRun ? DrawingMode::TrueColour : mode;
      if (cursorDuringTheRun) {
        writer.Draw(screen, out);
      } else {
        writer.Finish(screen, out);
      }
      ASSERT_FALSE(terminal.Apply(out)) << context;
      for (int r = 0; r < 25; ++r) {
        for (int c = 0; c < 80; ++c) {
          const ShownCell& cell = screen.At(r, c);
          ASSERT_EQ(terminal.At(r, c).foreground, ExpectedColour(last, screen, cell.foreground))
              << context << " at " << r << "," << c;
        }
      }
    }
  }
}

TEST(Nearest256, EveryColourOfTheCubeAndTheGreyRampIsItsOwnNearest) {
  for (int index = 16; index < 256; ++index) {
    EXPECT_EQ(Nearest256(Colour256(static_cast<std::uint8_t>(index))), index);
  }
}

TEST(Nearest256, PicksTheColourThatLooksClosest) {
  const struct {
    Rgb8 colour;
    int index;
    const char* why;
  } cases[] = {
      // The glow's blue at DAC (5, 5, 16), the darkest that any of the 256 shows as a blue; by
      // red-green-blue distance it was the grey #262626 (235).
      {{20, 20, 65}, 17, "the glow's darkest blue"},
      {{20, 20, 162}, 19, "the glow's blue at rest"},
      {{20, 20, 0}, 233, "the glow's blue at its lowest, a near black"},
      {{170, 170, 170}, 248, "light grey"},
      {{128, 128, 128}, 244, "mid grey"},
      {{95, 135, 175}, 67, "a cube colour exactly"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Nearest256(c.colour), c.index) << c.why;
  }
}

}  // namespace
}  // namespace player::terminal
