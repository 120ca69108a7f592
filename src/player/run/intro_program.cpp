#include "player/run/intro_program.h"

#include <vector>

#include "program/intro/intro.h"
#include "program/intro/reloadable_state.h"

namespace player {

namespace {

using intro::ReloadableState;

volatile std::uint8_t* BytesOf(const intro::ReloadableVariable& variable) {
  return static_cast<volatile std::uint8_t*>(variable.address);
}

// Their bytes as the image holds them, taken before any of the program has run: all of them are
// constant-initialised, so they hold their initial values before any code of the process runs.
const std::vector<std::vector<std::uint8_t>> InitialBytes = [] {
  std::vector<std::vector<std::uint8_t>> image;
  for (const auto& variable : ReloadableState) {
    image.emplace_back(BytesOf(variable), BytesOf(variable) + variable.size);
  }
  return image;
}();

// What loading the image gives a DOS program: every variable at its initial value.
void LoadIntroData() {
  for (std::size_t i = 0; i < std::size(ReloadableState); ++i) {
    volatile std::uint8_t* bytes = BytesOf(ReloadableState[i]);
    for (std::size_t b = 0; b < ReloadableState[i].size; ++b) bytes[b] = InitialBytes[i][b];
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

}  // namespace player
