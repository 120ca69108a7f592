# The Debian package: `cpack -G DEB` in the build tree makes dosintro_VERSION_ARCH.deb of what
# `cmake --install` installs, its dependencies worked out from the binary; a cross build's for its
# target.
install(FILES ${PROJECT_SOURCE_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Debian's documentation and man pages are compressed; `cmake --install` leaves them plain.
find_program(INTRO_GZIP gzip REQUIRED)
set(packaged ${CMAKE_BINARY_DIR}/packaged)
add_custom_command(
  OUTPUT ${packaged}/changelog.gz ${packaged}/dosintro.6.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${packaged}
  COMMAND ${INTRO_GZIP} -9nc ${INTRO_CHANGELOG} > ${packaged}/changelog.gz
  COMMAND ${INTRO_GZIP} -9nc ${CMAKE_BINARY_DIR}/dosintro.6 > ${packaged}/dosintro.6.gz
  DEPENDS ${INTRO_CHANGELOG} ${CMAKE_BINARY_DIR}/dosintro.6
  COMMENT "Compressing the package's changelog and man page")
add_custom_target(intro_packaged_docs ALL DEPENDS ${packaged}/changelog.gz ${packaged}/dosintro.6.gz)
install(FILES ${packaged}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT package EXCLUDE_FROM_ALL)
install(FILES ${packaged}/dosintro.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6
        COMPONENT package EXCLUDE_FROM_ALL)

# Debian's name for the machine the package is for: this one's, or a cross build's target's, for
# which dpkg-shlibdeps looks up the libraries of that architecture (DEB_HOST_ARCH, when cpack runs).
find_program(INTRO_DPKG_ARCHITECTURE dpkg-architecture)
find_program(INTRO_DPKG dpkg)
set(INTRO_DEBIAN_ARCHITECTURE "")
if(CMAKE_CROSSCOMPILING AND INTRO_DPKG_ARCHITECTURE AND CMAKE_LIBRARY_ARCHITECTURE)
  execute_process(COMMAND ${INTRO_DPKG_ARCHITECTURE} -t ${CMAKE_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
                  OUTPUT_VARIABLE INTRO_DEBIAN_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET)
elseif(NOT CMAKE_CROSSCOMPILING AND INTRO_DPKG)
  execute_process(COMMAND ${INTRO_DPKG} --print-architecture
                  OUTPUT_VARIABLE INTRO_DEBIAN_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
# Read by cpack when it runs: the architecture, and the file command CPack's Debian generator
# needs, named with its package before CPack fails without it.
set(packaging_settings_lines [[
find_program(INTRO_FILE_COMMAND file)
if(NOT INTRO_FILE_COMMAND)
  message(FATAL_ERROR "dosintro: cpack needs the file command (package file)")
endif()
]])
if(INTRO_DEBIAN_ARCHITECTURE)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${INTRO_DEBIAN_ARCHITECTURE})
  string(APPEND packaging_settings_lines "set(ENV{DEB_HOST_ARCH} ${INTRO_DEBIAN_ARCHITECTURE})\n")
endif()
set(packaging_settings ${CMAKE_BINARY_DIR}/packaging_settings.cmake)
file(CONFIGURE OUTPUT ${packaging_settings} CONTENT "${packaging_settings_lines}")
set(CPACK_PROJECT_CONFIG_FILE ${packaging_settings})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The maintainer is the one who signed the changelog's newest entry.
file(STRINGS ${INTRO_CHANGELOG} signed REGEX "^ -- " LIMIT_COUNT 1)
string(REGEX REPLACE "^ -- (.*>).*$" "\\1" maintainer "${signed}")
set(CPACK_PACKAGE_CONTACT "${maintainer}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "animated title screen in the PC's colour text mode")
set(CPACK_PACKAGE_DESCRIPTION
    "A small DOS program that plays an animated title screen in 80x25 colour text:
a block-graphics picture fades in through the VGA's colour registers, two of
its colours pulse until ESC is pressed, it fades out and a closing message
fades in.

The dosintro command runs it on an emulated PC: in the terminal, in a window or
into a PNG or GIF file. INTRO.COM, the same program for DOS, is included.")
# Everything `cmake --install` installs but the plain man page, and the compressed files.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified package)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The console font captures and the window draw with, and SDL2 for --window when the build has
# the window: both opened at run time, so dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "console-data")
if(TARGET intro_window)
  string(APPEND CPACK_DEBIAN_PACKAGE_RECOMMENDS ", libsdl2-2.0-0 (>= 2.0.12)")
endif()
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
