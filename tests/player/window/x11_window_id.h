// The X window behind an SDL window, kept apart from the tests: Xlib's macros clash with
// GoogleTest's names.
#pragma once

#include <SDL2/SDL_video.h>

namespace window_tests {

// 0 when the window is not an X11 one.
unsigned long X11WindowOf(SDL_Window* window);

}  // namespace window_tests
