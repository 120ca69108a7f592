// SDL2's functions as the window front end calls them, each forwarding to the library opened on
// first use: only --window loads SDL2 and, through it, the display and sound libraries, so the
// terminal and the capture start without them. A function missing here is a link error.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>

#include <string>
#include <type_traits>

namespace {

// SDL2's ABI has kept this name since 2.0.0.
constexpr const char* LibraryName = "libSDL2-2.0.so.0";

std::string& LoadError() {
  static std::string error;
  return error;
}

void* Library() {
  static void* const library = [] {
    void* opened = dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
    if (opened == nullptr) {
      LoadError() = std::string("SDL2 cannot be loaded (") + dlerror() + ")";
    }
    return opened;
  }();
  return library;
}

template <typename Function>
Function* Find(const char* name) {
  void* const library = Library();
  return library == nullptr ? nullptr : reinterpret_cast<Function*>(dlsym(library, name));
}

// What a function gives back when the library is missing: nothing, zero or null.
template <typename Result, typename... Arguments>
Result Missing(Result (*)(Arguments...)) {
  if constexpr (!std::is_void_v<Result>) return Result{};
}

}  // namespace

#define INTRO_SDL_FORWARD(result, name, parameters, arguments) \
  extern "C" result name parameters {                          \
    static const auto function = Find<decltype(name)>(#name);  \
    if (function == nullptr) return Missing(function);         \
    return function arguments;                                 \
  }

// Without the library, SDL_Init fails and SDL_GetError says why.
extern "C" int SDL_Init(Uint32 flags) {
  static const auto function = Find<decltype(SDL_Init)>("SDL_Init");
  return function == nullptr ? -1 : function(flags);
}
extern "C" const char* SDL_GetError(void) {
  static const auto function = Find<decltype(SDL_GetError)>("SDL_GetError");
  return function == nullptr ? LoadError().c_str() : function();
}

INTRO_SDL_FORWARD(SDL_Renderer*, SDL_CreateRenderer, (SDL_Window * window, int index, Uint32 flags),
                  (window, index, flags))
INTRO_SDL_FORWARD(SDL_Texture*, SDL_CreateTexture,
                  (SDL_Renderer * renderer, Uint32 format, int access, int w, int h),
                  (renderer, format, access, w, h))
INTRO_SDL_FORWARD(SDL_Window*, SDL_CreateWindow,
                  (const char* title, int x, int y, int w, int h, Uint32 flags),
                  (title, x, y, w, h, flags))
INTRO_SDL_FORWARD(void, SDL_Delay, (Uint32 ms), (ms))
INTRO_SDL_FORWARD(void, SDL_DestroyRenderer, (SDL_Renderer * renderer), (renderer))
INTRO_SDL_FORWARD(void, SDL_DestroyTexture, (SDL_Texture * texture), (texture))
INTRO_SDL_FORWARD(void, SDL_DestroyWindow, (SDL_Window * window), (window))
INTRO_SDL_FORWARD(const char*, SDL_GetCurrentVideoDriver, (void), ())
INTRO_SDL_FORWARD(int, SDL_GetDisplayUsableBounds, (int displayIndex, SDL_Rect* rect),
                  (displayIndex, rect))
INTRO_SDL_FORWARD(const char*, SDL_GetScancodeName, (SDL_Scancode scancode), (scancode))
INTRO_SDL_FORWARD(SDL_bool, SDL_GetWindowWMInfo, (SDL_Window * window, SDL_SysWMinfo* info),
                  (window, info))
INTRO_SDL_FORWARD(void, SDL_HideWindow, (SDL_Window * window), (window))
INTRO_SDL_FORWARD(int, SDL_LockTexture,
                  (SDL_Texture * texture, const SDL_Rect* rect, void** pixels, int* pitch),
                  (texture, rect, pixels, pitch))
INTRO_SDL_FORWARD(int, SDL_PollEvent, (SDL_Event * event), (event))
INTRO_SDL_FORWARD(void, SDL_PumpEvents, (void), ())
INTRO_SDL_FORWARD(int, SDL_PushEvent, (SDL_Event * event), (event))
INTRO_SDL_FORWARD(void, SDL_Quit, (void), ())
INTRO_SDL_FORWARD(int, SDL_RenderClear, (SDL_Renderer * renderer), (renderer))
INTRO_SDL_FORWARD(int, SDL_RenderCopy,
                  (SDL_Renderer * renderer, SDL_Texture* texture, const SDL_Rect* source,
                   const SDL_Rect* destination),
                  (renderer, texture, source, destination))
INTRO_SDL_FORWARD(void, SDL_RenderPresent, (SDL_Renderer * renderer), (renderer))
INTRO_SDL_FORWARD(int, SDL_RenderSetIntegerScale, (SDL_Renderer * renderer, SDL_bool enable),
                  (renderer, enable))
INTRO_SDL_FORWARD(int, SDL_RenderSetLogicalSize, (SDL_Renderer * renderer, int w, int h),
                  (renderer, w, h))
INTRO_SDL_FORWARD(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))
INTRO_SDL_FORWARD(int, SDL_SetRenderDrawColor,
                  (SDL_Renderer * renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a),
                  (renderer, r, g, b, a))
INTRO_SDL_FORWARD(void, SDL_UnlockTexture, (SDL_Texture * texture), (texture))
INTRO_SDL_FORWARD(int, SDL_WaitEvent, (SDL_Event * event), (event))
INTRO_SDL_FORWARD(Uint32, SDL_WasInit, (Uint32 flags), (flags))
