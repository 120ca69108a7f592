// Every variable of the program that it can write: what loading the image afresh puts back, so
// that a host that runs the program more than once gives each run what DOS loading gives it. The
// program itself never reads this table.
#pragma once

#include <cstddef>

#include "program/display/console_state.h"
#include "program/palette/palette_tables.h"

namespace intro {

struct ReloadableVariable {
  const char* name;  // qualified, as the linker's symbol table names it
  volatile void* address;
  std::size_t size;
};

#define INTRO_RELOADABLE(variable) \
  { #variable, &variable, sizeof variable }

inline constexpr ReloadableVariable ReloadableState[] = {
    INTRO_RELOADABLE(palette::GlowPalette),
    INTRO_RELOADABLE(display::Console),
    INTRO_RELOADABLE(display::PendingBreak),
};

#undef INTRO_RELOADABLE

}  // namespace intro
