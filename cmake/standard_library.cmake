# Which C++ standard library this build uses, and which one a prebuilt library was built for.
# Debian builds its C++ libraries (GoogleTest, Google Benchmark) for libstdc++: a build with
# clang's libc++ may link one, but the two libraries' std::string are different types.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles([[
#include <version>
#ifndef _LIBCPP_VERSION
#error not libc++
#endif
int main() {}]] INTRO_USES_LIBCXX)
if(INTRO_USES_LIBCXX)
  set(INTRO_STANDARD_LIBRARY libc++)
else()
  set(INTRO_STANDARD_LIBRARY libstdc++)
endif()

# intro_standard_library_of(<imported target> <variable>): sets <variable> to the standard library
# the target's file was built for (libc++ or libstdc++), as the names in it say: a shared library's
# needed libraries, a static one's symbols. Empty when it names neither.
function(intro_standard_library_of target variable)
  get_target_property(file ${target} LOCATION)
  set(${variable} "" PARENT_SCOPE)
  if(NOT file OR NOT EXISTS ${file})
    return()
  endif()
  file(STRINGS ${file} names REGEX "^libc\\+\\+\\.so|^libstdc\\+\\+\\.so|St7__cxx11|NSt3__1"
       LIMIT_COUNT 1)
  if(names MATCHES "libc\\+\\+|NSt3__1")
    set(${variable} libc++ PARENT_SCOPE)
  elseif(names)
    set(${variable} libstdc++ PARENT_SCOPE)
  endif()
endfunction()
