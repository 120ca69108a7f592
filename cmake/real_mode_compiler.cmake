# Whether this build's C++ compiler makes INTRO.COM's real-mode code, asked at configure time
# rather than met as a failure in the middle of the build. g++ on x86 makes it with -m16 when the
# 32-bit C library's headers are there (the multilib compiler); another machine's compiler makes
# no x86 code at all. Sets INTRO_COMPILER_IS_X86 and INTRO_COMPILER_MAKES_REAL_MODE.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles([[
#if !defined(__x86_64__) && !defined(__i386__)
#error not x86
#endif
int main() {}]] INTRO_COMPILER_IS_X86)
if(INTRO_COMPILER_IS_X86)
  set(CMAKE_REQUIRED_FLAGS "-m16 -march=i386 -ffreestanding")
  set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
  check_cxx_source_compiles([[
#include <cstddef>
#include <cstdint>
std::uint16_t Low(std::size_t n) { return static_cast<std::uint16_t>(n); }]]
    INTRO_COMPILER_MAKES_REAL_MODE)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_TRY_COMPILE_TARGET_TYPE)
endif()
