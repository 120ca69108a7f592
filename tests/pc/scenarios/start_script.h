// The one written form of a scenario's start, as each case of the DOSBox and QEMU tests is given:
// blank-separated words, each a letter and its argument, carried out in order.
//   M<hex>         video mode, 00-FF            R<dec>  43 or 50 text rows
//   C<hex4>        cursor, row in the high byte  A<hex>  attribute of the cell under the cursor
//   K<hex4>        a key stored now              B       Ctrl-Break now
//   T<tick>K<hex4> a key stored at that tick     T<tick>B  Ctrl-Break at that tick
//   L<dec>         QEMU: the tick limit          F<dec>  QEMU: hold still for a screen dump
// A tick is decimal, 1-65535, or a phase of the run in braces, which each machine puts at its own
// tick and the emulated PC at its own pause: {glow}, {fadeOutKey}, {fadeOut}, {lastFadeIn}.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "start_record.h"

namespace scenarios {

enum class Phase : std::uint8_t {
  Glow,        // ESC, or a Ctrl-Break, during the glow
  FadeOutKey,  // a key typed during the fade-out
  FadeOut,     // a Ctrl-Break during the fade-out
  LastFadeIn,  // a Ctrl-Break during the last fade-in
};

// The timer ticks, counted from the program's start, at which a machine is in each phase.
struct PhaseTicks {
  int glow;
  int fadeOutKey;
  int fadeOut;
  int lastFadeIn;
};

struct Step {
  start_record::Command command;
  std::uint16_t tick = 0;  // 0: before the start (and where a phase is named)
  std::optional<Phase> phase;
  std::uint16_t value = 0;
};

// The steps of `description`; throws std::invalid_argument naming the word that breaks the form.
std::vector<Step> ParseStart(std::string_view description);

// The entries the DOS machines read, with each phase at its tick in `ticks`, up to the End entry;
// throws std::invalid_argument where a phase is named and no ticks are given, or for more
// entries than a machine reads.
std::vector<start_record::Entry> StartEntries(const std::vector<Step>& steps,
                                              const PhaseTicks* ticks);

// The entries as the file SETUP.COM and the test mode read.
std::string StartFileBytes(const std::vector<start_record::Entry>& entries);

}  // namespace scenarios
