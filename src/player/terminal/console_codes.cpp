#include "player/terminal/console_codes.h"

namespace player::terminal {

namespace {

constexpr char HexDigits[] = "0123456789abcdef";

void AppendDigit(std::string& out, int value) {
  out.push_back(static_cast<char>('0' + value));
}

}  // namespace

void AppendConsoleForeground(std::string& out, int textColour, std::optional<int> previous) {
  const bool bright = textColour >= 8;
  if (!previous || (*previous >= 8) != bright) out += bright ? "1;" : "22;";
  out.push_back('3');
  AppendDigit(out, ConsoleEntry(textColour & 7));
}

void AppendConsoleBackground(std::string& out, int textColour) {
  out.push_back('4');
  AppendDigit(out, ConsoleEntry(textColour & 7));
}

constinit const ModeQuirks ConsoleQuirks{.appendEntry = AppendConsolePaletteEntry,
                                         .synchronizedUpdates = false,
                                         .brightBackgrounds = false,
                                         .redrawsRedefinedEntries = true,
                                         .resetsAllEntries = ConsolePaletteReset,
                                         .lastFrameInEntries = true};

void AppendConsolePaletteEntry(std::string& out, int textColour, const Rgb8& colour) {
  out += "\x1b]P";
  out.push_back(HexDigits[ConsoleEntry(textColour)]);
  for (const std::uint8_t component : {colour.red, colour.green, colour.blue}) {
    out.push_back(HexDigits[component >> 4]);
    out.push_back(HexDigits[component & 15]);
  }
}

}  // namespace player::terminal
