#include "player/intro_program.h"

#include <vector>

#include "program/display/console_state.h"
#include "program/intro/intro.h"
#include "program/palette/palette_tables.h"

namespace player {

namespace {

struct ProgramVariable {
  const char* name;
  volatile std::uint8_t* bytes;
  std::size_t size;
};

template <typename T>
ProgramVariable Variable(const char* name, T& variable) {
  return {name, static_cast<volatile std::uint8_t*>(static_cast<volatile void*>(&variable)),
          sizeof variable};
}

#define INTRO_PROGRAM_VARIABLE(variable) Variable(#variable, variable)

// Every variable of the program that it can write; program_state_test holds this list to the
// writable symbols of the program library.
const ProgramVariable Variables[] = {
    INTRO_PROGRAM_VARIABLE(palette::GlowPalette),
    INTRO_PROGRAM_VARIABLE(display::Console),
    INTRO_PROGRAM_VARIABLE(display::PendingBreak),
};

#undef INTRO_PROGRAM_VARIABLE

// Their bytes as the image holds them, taken before any of the program has run: all of them are
// constant-initialised, so they hold their initial values before any code of the process runs.
const std::vector<std::vector<std::uint8_t>> InitialBytes = [] {
  std::vector<std::vector<std::uint8_t>> image;
  for (const ProgramVariable& variable : Variables) {
    image.emplace_back(variable.bytes, variable.bytes + variable.size);
  }
  return image;
}();

// What loading the image gives a DOS program: every variable at its initial value.
void LoadIntroData() {
  for (std::size_t i = 0; i < std::size(Variables); ++i) {
    for (std::size_t b = 0; b < Variables[i].size; ++b) Variables[i].bytes[b] = InitialBytes[i][b];
  }
}

void EnterIntro() {
  intro::Main();
}

}  // namespace

const pc::emulated::Program IntroProgram = {LoadIntroData, EnterIntro};

std::uint8_t RunIntro(pc::emulated::Machine& machine) {
  return pc::emulated::RunProgram(machine, IntroProgram);
}

std::vector<ProgramVariableExtent> ProgramVariableExtents() {
  std::vector<ProgramVariableExtent> extents;
  for (const ProgramVariable& variable : Variables)
    extents.push_back({variable.name, variable.size});
  return extents;
}

}  // namespace player
