# A cross build for 64-bit ARM with Debian's cross compiler (g++-aarch64-linux-gnu) and the arm64
# libraries of Debian's multiarch (dpkg --add-architecture arm64); qemu-user runs the tests and
# the tests' discovery. The real-mode programs are built with the build machine's compiler.
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# The arm64 libraries are in the build machine's own folders (/usr/lib/aarch64-linux-gnu), found
# through the compiler's library architecture; its programs are the build machine's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
find_program(INTRO_QEMU_AARCH64 NAMES qemu-aarch64 qemu-aarch64-static)
if(INTRO_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${INTRO_QEMU_AARCH64})
endif()
