// Running another program from a DOS test helper (int 21h 4B00h), and noting its first DOS call:
// the segment it came from (a .COM's PSP) and the timer tick, with the option of ending the
// program there and keeping a copy of its segment.
#pragma once

#include <cstdint>

extern "C" {
// In child_program.cpp.
void child_hook();  // for int 21h while a child runs
std::uint16_t child_exec(const char* program,
                         const std::uint16_t* parameters);  // 0, or DOS's error
extern std::uint32_t child_old_vector;                      // int 21h as it was, called by the hook
extern std::uint8_t child_armed;                            // 1: the first call is still to come
extern std::uint8_t child_stop;  // 1: that call copies the segment and ends the child
extern std::uint16_t child_copy_segment;
extern std::uint16_t child_segment;  // where the first call came from
extern std::uint32_t child_first_call_ticks;
}

namespace helper {

// EXEC's parameter block for a .COM: no environment of its own (DOS copies ours), an empty
// command tail, our FCBs.
struct ChildParameters {
  std::uint16_t words[7];
};

ChildParameters ParametersFromUs();

// Puts child_hook on int 21h; Unhook puts the old vector back.
void HookDos();
void UnhookDos();

}  // namespace helper
