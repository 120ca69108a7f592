#pragma once

#include <cstdint>

namespace display {

// True if a key code can be read without waiting; removes nothing.
bool KeyReady();

// The next key code, waiting for a key if none is there. An extended key gives 0, then its scan
// code on the next call; the key code 0000h that Ctrl-Break leaves gives 3.
std::uint8_t ReadKeyCode();

// Removes every key waiting in the keyboard buffer.
void DropQueuedKeys();

}  // namespace display
